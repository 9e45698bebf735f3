#pragma once
// The system folder picker as a run-time command.

#include "base/Text.h"

// Shows the shell's folder picker (rooted at the desktop, with an edit field, no
// preselection), owned by the active window. The program's top-level form windows are
// disabled meanwhile and restored afterwards. Returns the chosen item's file-system path
// exactly as the shell gives it, or the empty text (cancelled, or an item without a path).
Text BrowseForFolder(const Text& prompt, bool includeFiles = false);

#pragma once
// Parts of a file path: the file name and the extension.

#include "base/Text.h"

// The file-name part of `path`, without its extension unless keepExtension; a dot in a
// folder name never counts. Empty for an empty path.
Text GetFileNameFromPath(const Text& path, bool keepExtension = false);
// The extension of `path` from its dot to the end, or the empty text when it has none.
Text GetFileExtension(const Text& path);

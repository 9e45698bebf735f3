#pragma once
// Choosing the installation folder with the browse button.

#include "base/Text.h"

// True exactly when PathIsDirectoryA answers 16 for the path (the empty text goes as null).
bool IsFolder(const Text& path);

// The browse handler's decisions for a picker answer: one final backslash where the
// answer lacks it, and the folder box written only when IsFolder confirms it.
void ApplyBrowseAnswer(Text answer);

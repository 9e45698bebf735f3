#pragma once
// Paths held as GBK texts, where the last character, not the last byte, decides.

#include <cstddef>

#include "base/Text.h"

// True when the path's last character is "\". A double-byte character whose trail byte
// is 0x5C (such as 乗 or 錦) is a character of its own, not a separator.
bool EndsWithBackslash(const Text& path);

// The path with one "\" appended unless its last character already is one; the empty text
// becomes "\".
Text WithTrailingBackslash(const Text& path);

// Byte position of the path's last "\" that is a character of its own, or -1. A lead byte
// at the very end stands for itself.
ptrdiff_t LastBackslash(const char* bytes, size_t length);

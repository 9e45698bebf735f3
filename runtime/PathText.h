#pragma once
// Paths held as GBK texts, where the last character, not the last byte, decides (portable).

#include "runtime/Text.h"

// True when a byte begins a double-byte GBK character (its high bit is set).
inline bool IsLeadByte(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

// True when the path's last character is "\". A double-byte character whose trail byte
// is 0x5C (such as 乗 or 錦) is a character of its own, not a separator.
bool EndsWithBackslash(const Text& path);

// The path with one "\" appended unless its last character already is one; the empty text
// becomes "\".
Text WithTrailingBackslash(const Text& path);

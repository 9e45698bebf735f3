#pragma once
// Stepping over GBK characters: the one lead-byte rule of the program. What happens at the
// end of a text (a lead byte with no trail byte) is each caller's own decision.

#include <cstddef>

// True when a byte begins a double-byte GBK character (its high bit is set).
inline bool IsLeadByte(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

// Bytes of the character at `at` in a text of `length` bytes (at < length): 2 for a lead
// byte with its trail byte, 1 for any other byte, 0 for a lead byte that is the text's last
// byte (a broken character).
inline size_t CharacterLength(const char* bytes, size_t at, size_t length) {
  if (!IsLeadByte(bytes[at])) return 1;
  return at + 1 < length ? 2 : 0;
}

#pragma once
// Conversions between the program's 8-bit texts and UTF-16, with the code page named by the
// caller. No Windows types here.

#include <cstddef>
#include <cstdint>

#include "base/Text.h"

inline constexpr uint32_t kCodePageAnsi = 0;  // the system's ANSI code page
inline constexpr uint32_t kCodePageGbk = 936;
inline constexpr uint32_t kCodePageUtf8 = 65001;

// The `length` bytes in `codePage` as UTF-16 in `out`, followed by a NUL; `capacity` counts the
// NUL. Returns the number of characters (without the NUL), or -1 when they do not fit or, with
// `strict`, when a byte sequence is invalid in that code page (without `strict` the system puts
// a replacement character there). With a null `out` nothing is written and the result is the
// number of characters the bytes make.
int ToWide(const char* bytes, size_t length, uint32_t codePage, bool strict, wchar_t* out, size_t capacity);

// The UTF-16 text up to its NUL in `codePage`; the empty text for a null or empty one.
// Characters the code page lacks become the system's default character.
Text FromWide(const wchar_t* wide, uint32_t codePage);

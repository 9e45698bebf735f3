/*
 * Converts between 8-bit texts and UTF-16 with the system's MultiByteToWideChar and
 * WideCharToMultiByte, adding length checks and NUL handling.
 */
#include "runtime/CodePage.h"

#include <windows.h>

#include <climits>

int ToWide(const char* bytes, size_t length, uint32_t codePage, bool strict, wchar_t* out, size_t capacity) {
  // MultiByteToWideChar takes an int length, so longer input is refused; so is a buffer with no
  // room even for the NUL.
  if (length > INT_MAX || (out != nullptr && capacity == 0)) return -1;
  int count = 0;
  if (length > 0) {
    // A room of 0 would make the call measure instead of convert.
    if (out != nullptr && capacity == 1) return -1;
    // The room excludes the NUL slot; for example, capacity 10 allows at most 9 characters.
    const size_t room = out == nullptr ? 0 : capacity - 1;
    count = MultiByteToWideChar(codePage, strict ? MB_ERR_INVALID_CHARS : 0, bytes, static_cast<int>(length), out,
                                room > INT_MAX ? INT_MAX : static_cast<int>(room));
    // A zero count means failure here, because the input was not empty.
    if (count <= 0) return -1;
  }
  // Empty input with a buffer writes only the NUL and returns 0.
  if (out != nullptr) out[count] = L'\0';
  return count;
}

Text FromWide(const wchar_t* wide, uint32_t codePage) {
  if (wide == nullptr || *wide == L'\0') return Text();
  // The measured size includes the NUL, so the text is prefilled with size - 1 bytes and converted
  // in place.
  const int size = WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return Text();
  Text text = Text::Filled(static_cast<size_t>(size - 1), ' ');
  WideCharToMultiByte(codePage, 0, wide, -1, text.Buffer(), size, nullptr, nullptr);
  text.TrimAtNul();
  return text;
}

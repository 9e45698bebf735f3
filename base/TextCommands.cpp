/*
 * Byte-based text commands. SplitText and FindInText advance one GBK character at a time through
 * CharacterLength, so a separator or sought text matches only where a character begins, never at a
 * trail byte. Positions and lengths are counted in bytes.
 */
#include "base/TextCommands.h"

#include <climits>
#include <cstring>

#include "base/Gbk.h"

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(const char* at, const char* sought, bool ignoreCase) {
  for (; *sought != '\0'; ++at, ++sought) {
    // The text's NUL never equals a sought byte, so the loop stops at the text's end.
    if (ignoreCase ? FoldAscii(*at) != FoldAscii(*sought) : *at != *sought) return false;
  }
  return true;
}

}  // namespace

Text TakeLeft(const Text& text, int32_t count) {
  if (count <= 0) return Text();
  size_t length = text.Length();
  size_t take = static_cast<size_t>(count) < length ? static_cast<size_t>(count) : length;
  return Text(text.Get(), take);
}

TextArray SplitText(const Text& text, const Text& separator, int32_t maximumCount) {
  TextArray pieces;
  const bool limited = maximumCount != kNoLimit;
  int32_t remaining = maximumCount < 0 ? 0 : maximumCount;
  const char* bytes = text.c_str();
  const size_t length = text.Length();
  // A limit of 0, or a negative limit turned into 0, gives no pieces at all.
  if (length == 0 || (limited && remaining == 0)) return pieces;

  const size_t separatorLength = separator.Length();
  if (separatorLength == 0) {
    pieces.Append(text);
    return pieces;
  }

  size_t cut = 0;
  size_t pos = 0;
  bool usedUp = false;
  // Tracing "a,,b" with "," gives "a", then an empty piece stored as null, then "b".
  while (length - pos >= separatorLength) {
    if (std::memcmp(bytes + pos, separator.c_str(), separatorLength) == 0) {
      pieces.Append(Text(bytes + cut, pos - cut));
      pos += separatorLength;
      cut = pos;
      if (limited && --remaining == 0) {
        usedUp = true;
        break;
      }
      continue;
    }
    const size_t step = CharacterLength(bytes, pos, length);
    // With a lead byte as the last byte the scan stops, and that byte ends up in the final piece.
    if (step == 0) break;
    pos += step;
  }
  // A trailing separator adds no empty piece, so "a," gives only "a". Once the limit is used up
  // the rest is dropped: "a,b,c" with a limit of 2 gives "a" and "b".
  if (!usedUp && cut < length) pieces.Append(Text(bytes + cut, length - cut));
  return pieces;
}

int32_t FindInText(const Text& text, const Text& sought, int32_t start, bool ignoreCase) {
  int32_t length = GetTextLength(text);
  // An empty sought text gives 1 for any non-empty text, whatever start is.
  if (sought.IsEmpty()) return length > 0 ? 1 : -1;
  if (start < 1) start = 1;
  if (start > length) return -1;
  const char* bytes = text.c_str();
  // For example, "ab\c" searched for "\" tests positions 0, 1 and 2 and returns 3.
  for (int32_t i = start - 1; i < length;) {
    // ignoreCase folds only A to Z, so a GBK byte compares as it is.
    if (MatchesAt(bytes + i, sought.c_str(), ignoreCase)) return i + 1;
    const size_t step = CharacterLength(bytes, static_cast<size_t>(i), static_cast<size_t>(length));
    if (step == 0) return -1;
    i += static_cast<int32_t>(step);
  }
  return -1;
}

int32_t GetTextLength(const Text& text) {
  size_t length = text.Length();
  // Clamped so that the byte count always fits the int32_t positions used above.
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

Text MakeBlankText(int32_t n) { return n <= 0 ? Text() : Text::Filled(static_cast<size_t>(n), ' '); }

Text ToText(int32_t value) {
  char digits[12];  // "-2147483648" and its NUL
  char* end = digits + sizeof digits;
  char* p = end;
  // Unsigned so that INT32_MIN negates without overflow.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // Digits are written backwards from the end. For -42, the magnitude 42 writes '2', then '4',
  // then '-', giving "-42".
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return Text(p, static_cast<size_t>(end - p));
}

// The text commands and path texts over any bytes. Input: one byte of switches (bit 0 ignore
// case, bit 1 no limit for SplitText), a 32-bit number (count, start, maximum), then the text,
// a NUL, and the separator or sought text. Each result is held to a rule stated apart from
// the code: a prefix of the right length, pieces that join back into the text, a position
// where the sought text stands, the decimal form printf gives.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "base/PathText.h"
#include "base/TextCommands.h"

namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void CheckTakeLeft(const std::string& text, int32_t count) {
  const size_t expected = count <= 0 ? 0 : std::min(static_cast<size_t>(count), text.size());
  FUZZ_CHECK(std::string(TakeLeft(text.c_str(), count).c_str()) == text.substr(0, expected), "TakeLeft");
}

void CheckSplitText(const std::string& text, const std::string& separator, int32_t maximum) {
  TextArray pieces = SplitText(text.c_str(), separator.c_str(), maximum);
  if (maximum != kNoLimit) FUZZ_CHECK(pieces.Count() <= static_cast<uint32_t>(maximum < 0 ? 0 : maximum), "too many pieces");
  std::string joined;
  for (uint32_t i = 0; i < pieces.Count(); ++i) {
    const char* piece = pieces.At(i);
    FUZZ_CHECK(piece == nullptr || *piece != '\0', "an empty piece not held as null");
    if (i > 0) joined += separator;
    if (piece != nullptr) joined += piece;
  }
  FUZZ_CHECK(text.compare(0, joined.size(), joined) == 0, "pieces do not join into the text");
}

void CheckFindInText(const std::string& text, const std::string& sought, int32_t start, bool ignoreCase) {
  const int32_t found = FindInText(text.c_str(), sought.c_str(), start, ignoreCase);
  if (sought.empty()) {
    FUZZ_CHECK(found == (text.empty() ? -1 : 1), "FindInText of the empty text");
    return;
  }
  if (found == -1) return;
  FUZZ_CHECK(found >= 1 && found >= start && static_cast<size_t>(found) - 1 + sought.size() <= text.size(),
             "FindInText outside the text");
  for (size_t i = 0; i < sought.size(); ++i) {
    const char a = text[found - 1 + i], b = sought[i];
    FUZZ_CHECK(ignoreCase ? Fold(a) == Fold(b) : a == b, "FindInText where the text does not stand");
  }
}

// Walked from the first byte, the last byte is a lead byte with no trail byte.
bool EndsInLoneLeadByte(const std::string& text) {
  size_t i = 0;
  while (i + 1 < text.size()) i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
  return i + 1 == text.size() && static_cast<unsigned char>(text[i]) >= 0x80;
}

void CheckPath(const std::string& path) {
  const Text with = WithTrailingBackslash(path.c_str());
  const std::string result = with.c_str();
  FUZZ_CHECK(result.compare(0, path.size(), path) == 0, "WithTrailingBackslash changes the path");
  FUZZ_CHECK(result.size() == path.size() || result == path + "\\", "WithTrailingBackslash adds more than \\");
  // A lead byte left without its trail byte pairs with the added "\" into one character.
  FUZZ_CHECK(EndsWithBackslash(with) || EndsInLoneLeadByte(path), "WithTrailingBackslash gives no final backslash");
  if (EndsWithBackslash(path.c_str())) FUZZ_CHECK(result == path && path.back() == '\\', "a final \\ that is none");
}

void CheckToText(int32_t value) {
  char expected[16];
  std::snprintf(expected, sizeof expected, "%d", value);
  FUZZ_CHECK(std::strcmp(ToText(value).c_str(), expected) == 0, "ToText");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const bool ignoreCase = data[0] & 1, unlimited = data[0] & 2;
  int32_t number;
  std::memcpy(&number, data + 1, 4);
  const char* rest = reinterpret_cast<const char*>(data + 5);
  const size_t restSize = size - 5;
  const size_t textSize = strnlen(rest, restSize);
  const std::string text(rest, textSize);
  const std::string other =
      textSize < restSize ? std::string(rest + textSize + 1, strnlen(rest + textSize + 1, restSize - textSize - 1)) : "";

  FUZZ_CHECK(GetTextLength(text.c_str()) == static_cast<int32_t>(text.size()), "GetTextLength");
  CheckTakeLeft(text, number);
  CheckSplitText(text, other, unlimited ? kNoLimit : number);
  CheckFindInText(text, other, number, ignoreCase);
  CheckPath(text);
  CheckToText(number);
  return 0;
}

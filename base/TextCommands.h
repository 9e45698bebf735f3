#pragma once
// Text commands of the run time. Lengths, positions and counts are in bytes; a byte with its
// high bit set starts a double-byte GBK character where a command says so.

#include <cstdint>

#include "base/Text.h"
#include "base/TextArray.h"

// First `count` bytes (all when longer); empty for count <= 0 or an empty text.
Text TakeLeft(const Text& text, int32_t count);
// Pieces between separators; separator defaults to ","; maximumCount < 0 counts as 0,
// and "no limit" is kNoLimit. A lead byte at the text's end ends the scan.
inline constexpr int32_t kNoLimit = INT32_MIN;
TextArray SplitText(const Text& text, const Text& separator = ",", int32_t maximumCount = kNoLimit);
// 1-based byte position of `sought` in `text`, or -1. start 1 = first byte. A lead byte at
// the text's end ends the search with -1.
int32_t FindInText(const Text& text, const Text& sought, int32_t start = 1, bool ignoreCase = false);
int32_t GetTextLength(const Text& text);
// n spaces; empty for n <= 0.
Text MakeBlankText(int32_t n);
// Decimal form as wsprintfA "%d" writes it.
Text ToText(int32_t value);

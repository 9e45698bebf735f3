#pragma once
// Text commands of the run time (portable). Lengths, positions and counts are in bytes;
// a byte with its high bit set starts a double-byte GBK character where a command says so.

#include <cstdint>

#include "runtime/Text.h"

// Result of SplitText: one block {u32 1, u32 count, count text pointers}; a null pointer is
// an empty text. Owns every text and the block.
class TextArray {
 public:
  TextArray() = default;
  TextArray(TextArray&& other) noexcept;
  TextArray& operator=(TextArray&& other) noexcept;
  TextArray(const TextArray&) = delete;
  TextArray& operator=(const TextArray&) = delete;
  ~TextArray();

  uint32_t Count() const;
  const char* At(uint32_t index) const;  // null for an empty piece; index must be < Count()
  void Append(Text piece);
  const void* Block() const { return block_; }  // the observable layout

 private:
  void* block_ = nullptr;
};

// Last `count` bytes (all when shorter); empty for count <= 0 or an empty text.
Text TakeRight(const Text& text, int32_t count);
// First `count` bytes (all when longer); empty for count <= 0 or an empty text.
Text TakeLeft(const Text& text, int32_t count);
// Pieces between separators; separator defaults to ","; maximumCount < 0 counts as 0,
// and "no limit" is kNoLimit.
inline constexpr int32_t kNoLimit = INT32_MIN;
TextArray SplitText(const Text& text, const Text& separator = ",", int32_t maximumCount = kNoLimit);
// 1-based byte position of `sought` in `text`, or -1. start 1 = first byte.
int32_t FindInText(const Text& text, const Text& sought, int32_t start = 1, bool ignoreCase = false);
int32_t GetTextLength(const Text& text);
// n spaces; empty for n <= 0.
Text MakeBlankText(int32_t n);
// Decimal form as wsprintfA "%d" writes it.
Text ToText(int32_t value);

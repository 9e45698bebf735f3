#pragma once
// TextArray: the run time's array of texts, as SplitText gives it.

#include <cstdint>

#include "base/Text.h"

// One block {u32 1, u32 count, count text pointers}; a null pointer is an empty text. Owns
// every text and the block.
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

 private:
  void* block_ = nullptr;
};

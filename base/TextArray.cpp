/*
 * Keeps a TextArray as one heap block: a header, then pointer slots, each slot owning its own copy
 * of an appended piece. Append creates the block on first use and moves the slots into a block
 * twice the size whenever they are full. The destructor and move assignment free every piece and
 * then the block.
 */
#include "base/TextArray.h"

#include <cstring>

#include "base/Memory.h"

// Block of a TextArray:
//   u32 dimensions (always 1)
//   u32 count
//   count × char*   (null = empty piece; otherwise owned, from AllocateOrDie)
// Room for pointers grows in powers of two; the capacity follows from the count alone.

namespace {

struct ArrayHeader {
  uint32_t dimensions;
  uint32_t count;
};

// Rounds the 8-byte header up to pointer alignment, which gives 8 whether pointers take 4 or 8
// bytes.
constexpr size_t kPointersOffset = (sizeof(ArrayHeader) + alignof(char*) - 1) / alignof(char*) * alignof(char*);

char** Pointers(void* block) { return reinterpret_cast<char**>(static_cast<uint8_t*>(block) + kPointersOffset); }
const char* const* Pointers(const void* block) {
  return reinterpret_cast<const char* const*>(static_cast<const uint8_t*>(block) + kPointersOffset);
}

// Smallest power of two from 4 that holds count. For example, 3 gives 4, 5 gives 8 and 9 gives 16.
uint32_t CapacityFor(uint32_t count) {
  uint32_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return capacity;
}

void* NewBlock(uint32_t capacity) {
  void* block = AllocateOrDie(kPointersOffset + sizeof(char*) * capacity);
  auto* header = static_cast<ArrayHeader*>(block);
  header->dimensions = 1;
  header->count = 0;
  return block;
}

void FreeBlock(void* block) {
  if (block == nullptr) return;
  uint32_t count = static_cast<ArrayHeader*>(block)->count;
  char** pointers = Pointers(block);
  for (uint32_t i = 0; i < count; ++i) FreeMemory(pointers[i]);
  FreeMemory(block);
}

}  // namespace

TextArray::TextArray(TextArray&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }

TextArray& TextArray::operator=(TextArray&& other) noexcept {
  if (this != &other) {
    FreeBlock(block_);
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

TextArray::~TextArray() { FreeBlock(block_); }

uint32_t TextArray::Count() const { return block_ ? static_cast<const ArrayHeader*>(block_)->count : 0; }

const char* TextArray::At(uint32_t index) const {
  // An index out of range also gives null, the same as an empty piece.
  return index < Count() ? Pointers(static_cast<const void*>(block_))[index] : nullptr;
}

void TextArray::Append(Text piece) {
  if (block_ == nullptr) block_ = NewBlock(CapacityFor(1));
  auto* header = static_cast<ArrayHeader*>(block_);
  uint32_t count = header->count;
  // The count equals its capacity only at 4, 8, 16 and so on, which means the current block is
  // full. At count 4 the slots are moved into a block of 8.
  if (count == CapacityFor(count) && count >= 4) {
    void* grown = NewBlock(count * 2);
    std::memcpy(Pointers(grown), Pointers(block_), sizeof(char*) * count);
    // Only the old block is freed, because its piece pointers now live in the grown block.
    FreeMemory(block_);
    block_ = grown;
    header = static_cast<ArrayHeader*>(block_);
  }
  char* copy = nullptr;
  // An empty piece is stored as a null slot. A non-empty one is copied together with its NUL.
  if (size_t length = piece.Length()) {
    copy = static_cast<char*>(AllocateOrDie(length + 1));
    std::memcpy(copy, piece.c_str(), length + 1);
  }
  Pointers(block_)[count] = copy;
  header->count = count + 1;
}

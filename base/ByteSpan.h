#pragma once
// ByteSpan: a non-owning view of bytes held elsewhere (pointer and length).

#include <cstddef>
#include <cstdint>

struct ByteSpan {
  const uint8_t* data = nullptr;
  size_t size = 0;

  bool IsEmpty() const { return size == 0; }
};

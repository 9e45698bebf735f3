#pragma once
// ByteView: a non-owning view of bytes (pointer + 32-bit length). Portable.

#include <cstdint>

struct ByteView {
  const uint8_t* data = nullptr;
  uint32_t length = 0;

  bool IsEmpty() const { return length == 0; }
};

#pragma once
// The run time's byte block as it lies in memory:
//   u32 1        (one dimension)
//   u32 length
//   length bytes

#include <cstddef>
#include <cstdint>

#include "base/ByteSpan.h"

// The block's bytes, found in the `size` bytes at `block`; an empty span when the block is
// missing, shorter than 8 bytes, its first word is not 1, or the length exceeds what remains.
ByteSpan BlockData(const uint8_t* block, size_t size);

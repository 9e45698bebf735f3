/*
 * Tests BlockData over a little-endian header of a 32-bit dimension count and a 32-bit length,
 * followed by the bytes. Data is given only for one dimension and a length that fits what follows.
 * A length of 0xFFFFFFFF must not wrap into fitting.
 */
#include "base/ByteBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ByteBlock, DataIsTheCountedBytesOfAOneDimensionBlock) {
  struct Row {
    const char* what;
    std::vector<uint8_t> block;
    size_t size;  // of the data found; 0 for none
  } rows[] = {
      {"three bytes", {1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}, 3},
      {"room to spare", {1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 'c'}, 2},
      {"no bytes", {1, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"length beyond the block", {1, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c'}, 0},
      {"huge length", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 0},
      {"two dimensions", {2, 0, 0, 0, 1, 0, 0, 0, 'a'}, 0},
      {"header cut", {1, 0, 0, 0, 1, 0, 0}, 0},
      {"nothing", {}, 0},
  };
  for (const Row& row : rows) {
    ByteSpan data = BlockData(row.block.data(), row.block.size());
    EXPECT_EQ(data.size, row.size) << row.what;
    // A found block's data starts right after the 8-byte header.
    if (row.size != 0) {
      EXPECT_EQ(data.data, row.block.data() + 8) << row.what;
    }
  }
  // A null pointer gives nothing even with a nonzero size.
  EXPECT_TRUE(BlockData(nullptr, 12).IsEmpty());
}

}  // namespace

/*
 * Tests ByteReader: sequential little-endian reads, the failure latch, count checks and empty
 * input.
 */
#include "base/ByteReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ByteReader, ReadsLittleEndianNumbersTextsAndPrefixedBytes) {
  // Traced: 01 gives U8; 34 12 gives 0x1234; 78 56 34 12 gives 0x12345678; four FF give -1; "ab"
  // then NUL; a 32-bit length of 2, then the bytes 7 and 8.
  const std::vector<uint8_t> bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF,
                                      'a',  'b',  0,    2,    0,    0,    0,    7,    8};
  ByteReader in(bytes.data(), bytes.size());
  EXPECT_EQ(in.U8(), 0x01);
  EXPECT_EQ(in.U16(), 0x1234);
  EXPECT_EQ(in.U32(), 0x12345678u);
  EXPECT_EQ(in.I32(), -1);
  EXPECT_EQ(in.CString(), Text("ab"));
  ByteSpan span = in.LengthPrefixed();
  ASSERT_EQ(span.size, 2u);
  EXPECT_EQ(span.data[1], 8);
  EXPECT_TRUE(in.Ok());
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(in.Offset(), bytes.size());
}

// Each read that does not fit reads nothing, and every later read fails too.
TEST(ByteReader, AReadThatDoesNotFitFailsAndLatches) {
  const std::vector<uint8_t> three = {1, 2, 3};
  struct Row {
    const char* what;
    void (*read)(ByteReader&);
  } rows[] = {
      {"u32 over three bytes", [](ByteReader& in) { in.U32(); }},
      {"u64 over three bytes", [](ByteReader& in) { in.U64(); }},
      {"text without NUL", [](ByteReader& in) { in.CString(); }},
      {"four bytes", [](ByteReader& in) { in.Take(4); }},
      {"prefix beyond the end", [](ByteReader& in) { in.LengthPrefixed(); }},
      {"seek past the end", [](ByteReader& in) { in.Seek(4); }},
  };
  for (const Row& row : rows) {
    ByteReader in(three.data(), three.size());
    row.read(in);
    EXPECT_FALSE(in.Ok()) << row.what;
    // A failed read leaves the position at 0, so all three bytes still count as remaining.
    EXPECT_EQ(in.Remaining(), 3u) << row.what;
    EXPECT_EQ(in.U8(), 0) << row.what;
    // Once failed, even Take(0), which would fit, gives null.
    EXPECT_EQ(in.Take(0), nullptr) << row.what;
  }
  ByteReader in(three.data(), three.size());
  // Seeking to exactly the end is allowed, and seeking back resumes reading: bytes 2 and 3 give
  // 0x0302.
  in.Seek(3);
  EXPECT_TRUE(in.Ok());
  in.Seek(1);
  EXPECT_EQ(in.U16(), 0x0302);
}

// Count reads a 32-bit count and accepts it only if count × itemSize fits in what follows. Of the
// 12 bytes, 8 remain, so 2×4 and 8×1 fit while 3×4 and 9×1 do not. 0x40000001×4 wraps to 4 in 32
// bits and must still be refused. A refused count gives 0 and latches failure.
TEST(ByteReader, ACountMustFitWhatRemains) {
  struct Row {
    uint32_t count;
    size_t itemSize;
    bool fits;
  } rows[] = {{2, 4, true}, {3, 4, false}, {0, 8, true}, {0x40000001u, 4, false}, {8, 1, true}, {9, 1, false}};
  for (const Row& row : rows) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(row.count), static_cast<uint8_t>(row.count >> 8),
                                  static_cast<uint8_t>(row.count >> 16), static_cast<uint8_t>(row.count >> 24)};
    bytes.resize(12);
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_EQ(in.Count(row.itemSize), row.fits ? row.count : 0u) << row.count << " x " << row.itemSize;
    EXPECT_EQ(in.Ok(), row.fits) << row.count << " x " << row.itemSize;
  }
}

TEST(ByteReader, NoBytesAtAllReadNothing) {
  ByteReader in(nullptr, 0);
  EXPECT_EQ(in.U16(), 0);
  EXPECT_FALSE(in.Ok());
  ByteReader text(nullptr, 0);
  EXPECT_TRUE(text.CString().IsEmpty());
  EXPECT_FALSE(text.Ok());
}

}  // namespace

/*
 * Tests TakeRight, SplitText and TextArray: counting in bytes, null for empty results and pieces,
 * the separator and limit rules including double-byte trail bytes, and the array's memory block.
 * The block holds a dimension count, then the piece count, then the piece pointers from byte 8.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/TextCommands.h"

namespace {

// Pieces as strings; an empty piece must be held as null and shows as "<null>".
std::vector<std::string> Pieces(const TextArray& array) {
  // Empty pieces are stored as null, so they are mapped to "<null>" to be compared as strings.
  std::vector<std::string> out;
  for (uint32_t i = 0; i < array.Count(); ++i) out.push_back(array.At(i) ? array.At(i) : "<null>");
  return out;
}

using V = std::vector<std::string>;

}  // namespace

// Counts of zero or less give empty text and counts beyond the length give the whole text; because
// counting is in bytes, a double-byte character can be cut in two.
TEST(TakeRight, LastBytesOrAllOrEmpty) {
  struct Row {
    const char* text;
    int32_t count;
    const char* expected;
  } rows[] = {
      {"", 1, ""},       {"abc", 0, ""},    {"abc", -3, ""},     {"abc", 2, "bc"}, {"abc", 3, "abc"},
      {"abc", 9, "abc"}, {"D:\\", 1, "\\"}, {"安装", 1, "\xB0"},  // counts bytes: cuts the last double-byte character
                                                                  // in two
  };
  for (const Row& row : rows) {
    EXPECT_STREQ(TakeRight(row.text, row.count).c_str(), row.expected) << row.text << " " << row.count;
  }
  // An empty result holds no buffer at all.
  EXPECT_EQ(TakeRight("abc", 0).Get(), nullptr);
}

// A trailing separator adds no piece and a leading one adds a null piece. An empty separator or
// one longer than the text leaves the text whole, and a maximum of zero or less gives no pieces.
TEST(SplitText, PiecesFollowSeparatorsAndLimits) {
  struct Row {
    const char* text;
    const char* separator;
    int32_t maximum;
    V expected;
  } rows[] = {
      {"确定", ",", kNoLimit, {"确定"}},
      {"a,,b", ",", kNoLimit, {"a", "<null>", "b"}},
      {"a,b,", ",", kNoLimit, {"a", "b"}},
      {",a", ",", kNoLimit, {"<null>", "a"}},
      {",", ",", kNoLimit, {"<null>"}},
      {"a::b::c", "::", kNoLimit, {"a", "b", "c"}},
      {"a,b,c", ",", 2, {"a", "b"}},
      {"a,b,c", ",", 1, {"a"}},
      {"a,b", ",", 5, {"a", "b"}},
      {"a,b", ",", 0, {}},
      {"a,b", ",", -4, {}},
      {"", ",", kNoLimit, {}},
      {"a,b", "", kNoLimit, {"a,b"}},
      {"ab", "abc", kNoLimit, {"ab"}},
      // 0x5C as the trail byte of a double-byte character is no separator.
      {"\x95\\x\\y", "\\", kNoLimit, {"\x95\\x", "y"}},
      // A lead byte at the very end ends the scan; it stays in the last piece.
      {"a,\x95", ",", kNoLimit, {"a", "\x95"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Pieces(SplitText(row.text, row.separator, row.maximum)), row.expected)
        << row.text << " | " << row.separator << " | " << row.maximum;
  }
}

TEST(SplitText, SeparatorDefaultsToComma) { EXPECT_EQ(Pieces(SplitText("x,y")), (V{"x", "y"})); }

// For "a,,bc" the block starts with 1 and 3, and the empty middle piece is a null pointer.
TEST(TextArray, BlockHoldsDimensionCountAndPointers) {
  TextArray array = SplitText("a,,bc");
  const auto* words = static_cast<const uint32_t*>(array.Block());
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[0], 1u);
  EXPECT_EQ(words[1], 3u);
  const char* const* pointers = reinterpret_cast<const char* const*>(static_cast<const uint8_t*>(array.Block()) + 8);
  EXPECT_STREQ(pointers[0], "a");
  EXPECT_EQ(pointers[1], nullptr);
  EXPECT_STREQ(pointers[2], "bc");
}

TEST(TextArray, GrowsAndMovesWithoutLosingPieces) {
  TextArray array;
  // A hundred appends force the array to grow more than once.
  for (int i = 0; i < 100; ++i) array.Append(Text(std::to_string(i).c_str()));
  TextArray moved = std::move(array);
  // The moved-from array is left with no pieces, and At past the last piece gives null.
  EXPECT_EQ(array.Count(), 0u);
  ASSERT_EQ(moved.Count(), 100u);
  EXPECT_STREQ(moved.At(0), "0");
  EXPECT_STREQ(moved.At(99), "99");
  EXPECT_EQ(moved.At(100), nullptr);
}

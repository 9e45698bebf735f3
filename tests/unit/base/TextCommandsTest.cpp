#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/TextCommands.h"

namespace {

// Pieces as strings; an empty piece must be held as null and shows as "<null>".
std::vector<std::string> Pieces(const TextArray& array) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < array.Count(); ++i) out.push_back(array.At(i) ? array.At(i) : "<null>");
  return out;
}

using V = std::vector<std::string>;

}  // namespace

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

TEST(TextArray, GrowsAndMovesWithoutLosingPieces) {
  TextArray array;
  for (int i = 0; i < 100; ++i) array.Append(Text(std::to_string(i).c_str()));
  TextArray moved = std::move(array);
  EXPECT_EQ(array.Count(), 0u);
  ASSERT_EQ(moved.Count(), 100u);
  EXPECT_STREQ(moved.At(0), "0");
  EXPECT_STREQ(moved.At(99), "99");
  EXPECT_EQ(moved.At(100), nullptr);
}

/*
 * Tests the byte-based helpers TakeLeft, GetTextLength, FindInText, MakeBlankText and ToText.
 * Counts and positions are in bytes, so a double-byte character counts as two. FindInText gives
 * 1-based positions, or -1 when nothing matches, and steps over each double-byte character so it
 * never matches at a trail byte. Empty results are expected to be a null Text.
 */
#include <climits>

#include <gtest/gtest.h>

#include "base/TextCommands.h"

// A zero or negative count gives empty text, and a count past the end gives the whole text. A
// count of 1 on a double-byte text keeps just the lead byte.
TEST(TakeLeft, CountsBytesAndClampsToTheText) {
  struct Case {
    const char* text;
    int32_t count;
    const char* expected;
  } cases[] = {
      {"b.txt", 1, "b"},  {"b.txt", 0, ""},     {"b.txt", -3, ""}, {"b.txt", 99, "b.txt"},
      {"b.txt", 5, "b.txt"}, {"", 2, ""},
      {"安装", 1, "\xB0"},  // bytes, not characters
  };
  for (const Case& c : cases) {
    Text taken = TakeLeft(c.text, c.count);
    EXPECT_STREQ(taken.c_str(), c.expected) << c.text << " " << c.count;
    // An empty result must hold no buffer at all, not an empty string.
    if (c.expected[0] == '\0') {
      EXPECT_EQ(taken.Get(), nullptr);
    }
  }
}

TEST(TakeLeft, LeavesItsSourceUnchanged) {
  Text source("C:\\a\\b.txt");
  Text taken = TakeLeft(source, 4);
  EXPECT_STREQ(source.c_str(), "C:\\a\\b.txt");
  EXPECT_STREQ(taken.c_str(), "C:\\a");
}

TEST(GetTextLength, CountsBytesOfDoubleByteCharacters) {
  EXPECT_EQ(GetTextLength(""), 0);
  EXPECT_EQ(GetTextLength(Text()), 0);
  EXPECT_EQ(GetTextLength("安装"), 4);
  EXPECT_EQ(GetTextLength("C:\\a"), 4);
}

// The start is 1-based, and values below 1 act as 1. An empty sought text matches at position 1 of
// a non-empty text, but an empty text never matches.
TEST(FindInText, GivesOneBasedBytePositionOrMinusOne) {
  struct Case {
    const char* text;
    const char* sought;
    int32_t start;
    bool ignoreCase;
    int32_t expected;
  } cases[] = {
      {"C:\\a\\b", "\\", 1, false, 3},
      {"C:\\a\\b", "\\", 4, false, 5},
      {"C:\\a\\b", "\\", 6, false, -1},
      {"C:\\a\\b", "\\", 99, false, -1},
      {"C:\\a\\b", "\\", 0, false, 3},  // a start before the text starts at its first byte
      {"Vorrel", "\\", 1, false, -1},
      {"Vorrel.LNK", ".lnk", 1, false, -1},
      {"Vorrel.LNK", ".lnk", 1, true, 7},
      {"a.LnK.old", ".lnk", 1, true, 2},
      {"abc", "abcd", 1, false, -1},  // sought longer than the rest of the text
      {"安装\\x", "\\", 1, false, 5},
      {"安装", "装", 1, false, 3},
      {"abc", "", 1, false, 1},
      {"", "", 1, false, -1},
      {"", "a", 1, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindInText(c.text, c.sought, c.start, c.ignoreCase), c.expected)
        << "'" << c.text << "' '" << c.sought << "' " << c.start << " " << c.ignoreCase;
  }
}

TEST(FindInText, NeverMatchesAtTheTrailByteOfADoubleByteCharacter) {
  // 0x95 0x5C is one double-byte character whose second byte is a backslash.
  EXPECT_EQ(FindInText("My\x95\x5CTool", "\\"), -1);
  // M is byte 1, y is byte 2, the character 0x95 0x5C takes bytes 3-4, so the separate backslash
  // is byte 5.
  EXPECT_EQ(FindInText("My\x95\x5C\\Tool", "\\"), 5);
  // "\xB0\xB2" is found where it begins a character, not across two characters.
  EXPECT_EQ(FindInText("\xA1\xB0\xB2\xC3", "\xB0\xB2"), -1);
}

// The lone lead byte at position 3 is still compared before the scan tries to step over it.
// Stepping past the end ends the search without a match.
TEST(FindInText, LeadByteBeforeTheEndStopsTheSearch) {
  EXPECT_EQ(FindInText("ab\xB0", "x"), -1);
  EXPECT_EQ(FindInText("ab\xB0", "\xB0"), 3);  // compared before it is stepped over
  EXPECT_EQ(FindInText("ab\xB0", "b"), 2);
}

// Only A-Z and a-z are folded, so bytes that differ by 0x20 outside ASCII stay distinct.
TEST(FindInText, IgnoreCaseFoldsAsciiLettersOnly) {
  EXPECT_EQ(FindInText("ABC", "abc", 1, true), 1);
  EXPECT_EQ(FindInText("ABC", "abc", 1, false), -1);
  // 0xC1 and 0xE1 differ by 0x20 like letters do, but they are no ASCII letters.
  EXPECT_EQ(FindInText("x\xC1\xC1", "\xE1\xE1", 1, true), -1);
}

// 260 spaces end with a null at index 260. A count of zero or below gives a null Text.
TEST(MakeBlankText, GivesThatManySpaces) {
  Text blank = MakeBlankText(260);
  ASSERT_EQ(blank.Length(), 260u);
  EXPECT_EQ(blank.c_str()[0], ' ');
  EXPECT_EQ(blank.c_str()[259], ' ');
  EXPECT_EQ(blank.c_str()[260], '\0');
  EXPECT_STREQ(MakeBlankText(3).c_str(), "   ");
  EXPECT_EQ(MakeBlankText(0).Get(), nullptr);
  EXPECT_EQ(MakeBlankText(-5).Get(), nullptr);
}

// INT32_MIN has no positive counterpart in int32_t, so writing its digits by first negating it
// would overflow.
TEST(ToText, WritesDecimalLikePercentD) {
  struct Case {
    int32_t value;
    const char* expected;
  } cases[] = {
      {0, "0"}, {4, "4"}, {96, "96"}, {100, "100"}, {-1, "-1"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ToText(c.value).c_str(), c.expected) << c.value;
}

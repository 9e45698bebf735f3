/*
 * Checks Text: null and "" compare equal, hold no pointer and read as ""; + copies bytes with no
 * separator and keeps its left side; copies own separate buffers, and a move empties its source.
 */
#include "runtime/Text.h"

#include <gtest/gtest.h>

TEST(Text, NullAndEmptyAreTheSameText) {
  Text null;
  Text empty("");
  EXPECT_TRUE(null == empty);
  EXPECT_EQ(empty.Get(), nullptr);
  EXPECT_STREQ(null.c_str(), "");
  EXPECT_EQ(empty.Length(), 0u);
}

TEST(Text, JoinCopiesBytesWithNothingBetween) {
  Text folder("D:\\安装\\");
  Text joined = folder + "Vorrel.exe";
  EXPECT_STREQ(joined.c_str(), "D:\\安装\\Vorrel.exe");
  // Length counts bytes: 3 for D:\, 4 for the two double-byte characters, 1 for the backslash and
  // 10 for the name.
  EXPECT_EQ(joined.Length(), 3u + 4u + 1u + 10u);
  EXPECT_STREQ(folder.c_str(), "D:\\安装\\");
  EXPECT_TRUE(Text() + Text() == Text());
}

TEST(Text, LastByteSeesTrailBytesAsThemselves) {
  // 0x95 0x5C is one double-byte GBK character whose second byte is a backslash.
  Text t("C:\\\x95\x5C");
  EXPECT_EQ(t.LastByte(), '\\');
  EXPECT_EQ(Text().LastByte(), '\0');
}

TEST(Text, CopiesAndMovesOwnTheirBytes) {
  Text a("abc");
  Text b = a;
  Text c = static_cast<Text&&>(a);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_STREQ(b.c_str(), "abc");
  EXPECT_NE(b.Get(), c.Get());
  b = b;
  EXPECT_STREQ(b.c_str(), "abc");
}

/*
 * Tests Text, a byte string that holds empty as a null pointer. Joining, copying and moving must
 * each leave every Text with its own bytes.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <utility>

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
  // 3 bytes for the drive and backslash, 4 for the two double-byte characters, 1 for the backslash
  // and 10 for the file name.
  EXPECT_EQ(joined.Length(), 3u + 4u + 1u + 10u);
  EXPECT_STREQ(folder.c_str(), "D:\\安装\\");
  EXPECT_TRUE(Text() + Text() == Text());
}

TEST(Text, CopiesAndMovesOwnTheirBytes) {
  Text a("abc");
  Text b = a;
  Text c = std::move(a);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_STREQ(b.c_str(), "abc");
  EXPECT_NE(b.Get(), c.Get());
  b = b;
  EXPECT_STREQ(b.c_str(), "abc");
}

#include "base/PathText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* path;
  bool endsWithBackslash;
  const char* withBackslash;
};

// 0x95 0x5C is 昞 and 0xE5 0x5C is 錦: double-byte characters whose trail byte has the value
// of a backslash.
const Case kCases[] = {
    {"", false, "\\"},
    {"\\", true, "\\"},
    {"C:\\", true, "C:\\"},
    {"C:\\Windows", false, "C:\\Windows\\"},
    {"C:\\users\\root\\Temp\\", true, "C:\\users\\root\\Temp\\"},
    {"C:\\安装", false, "C:\\安装\\"},
    {"C:\\\x95\x5C", false, "C:\\\x95\x5C\\"},
    {"D:\\\xE5\x5C\\", true, "D:\\\xE5\x5C\\"},
    {"\x95\x5C\x95\x5C", false, "\x95\x5C\x95\x5C\\"},
    // A lead byte with nothing after it is a byte of its own.
    {"C:\\a\x95", false, "C:\\a\x95\\"},
};

TEST(PathText, TheLastCharacterNotTheLastByteDecidesTheSeparator) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(EndsWithBackslash(c.path), c.endsWithBackslash);
    EXPECT_STREQ(WithTrailingBackslash(c.path).c_str(), c.withBackslash);
  }
}

}  // namespace

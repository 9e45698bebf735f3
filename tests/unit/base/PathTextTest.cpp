#include "base/PathText.h"

#include <gtest/gtest.h>

#include <cstring>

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

// The split of a registry path into key and value name, and the executable's folder, cut there.
TEST(PathText, LastBackslashIsTheLastOneThatIsACharacterOfItsOwn) {
  struct Row {
    const char* path;
    ptrdiff_t last;
  } rows[] = {
      {"", -1},
      {"Vorrel", -1},
      {"C:\\a\\b.exe", 4},
      {"SOFTWARE\\Kestrava\\DisplayName", 17},
      {"My\x95\x5CTool", -1},            // 0x95 0x5C is one character
      {"a\\My\x95\x5CTool", 1},
      {"C:\\安装\\Vorrel.exe", 7},
      {"a\\\x95", 1},                    // a lead byte at the end is a byte of its own
      {"\x95\\", -1},                    // a lead byte takes the next byte, even a "\"
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LastBackslash(row.path, std::strlen(row.path)), row.last) << row.path;
  }
}

}  // namespace

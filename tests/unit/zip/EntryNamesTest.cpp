/*
 * Checks IsSafeEntryName on a table of names, where only relative names that stay inside the
 * destination pass and null is refused. Also checks EntryPath, which joins a folder and a name
 * with one backslash and turns slashes into backslashes.
 */
#include <gtest/gtest.h>

#include "zip/EntryNames.h"

TEST(EntryNames, OnlyNamesThatStayInsideTheDestinationAreSafe) {
  struct Row {
    const char* name;
    bool safe;
  } rows[] = {
      {"Vorrel.exe", true}, {"UI/ICO.ico", true}, {"Help/", true},       {"a/./b", true},
      {"a..b/c", true},     {"\x95\x5C..", true},  // 0x5C here is a trail byte, not a separator: one name "?.."
      {"", false},          {"../x", false},      {"a/../../x", false},  {"a\\..\\x", false},
      {"..", false},        {". ./x", false},     {".../x", false},      {"/x", false},
      {"\\x", false},       {"C:x", false},       {"a/b:stream", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsSafeEntryName(row.name), row.safe) << row.name;
  }
  EXPECT_FALSE(IsSafeEntryName(nullptr));
}

TEST(EntryNames, PathJoinsWithOneBackslashAndTurnsSlashes) {
  EXPECT_STREQ(EntryPath("C:\\dest", "UI/ICO.ico").c_str(), "C:\\dest\\UI\\ICO.ico");
  EXPECT_STREQ(EntryPath("C:\\dest\\", "Help/").c_str(), "C:\\dest\\Help\\");
  // An empty folder still gets the backslash.
  EXPECT_STREQ(EntryPath("", "a").c_str(), "\\a");
}

#include "installer/PathHelpers.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
  const char* path;  // null: a path held as null
  const char* name;
  const char* nameWithExtension;
  const char* extension;
};

const PathCase kPathCases[] = {
    {"C:\\a\\b.txt", "b", "b.txt", ".txt"},
    {"C:\\a\\readme", "readme", "readme", ""},
    {"b.txt", "b", "b.txt", ".txt"},
    {"C:\\my.files\\readme", "readme", "readme", ""},
    {"C:\\安装\\安装.txt", "安装", "安装.txt", ".txt"},
    // 昞 (95 5C) and 錦 (E5 5C) end in the byte of a backslash but are characters of their own.
    {"C:\\a\\\x95\x5C" ".txt", "\x95\x5C", "\x95\x5C" ".txt", ".txt"},
    {"C:\\a\\\xE5\x5C" "cd.txt", "\xE5\x5C" "cd", "\xE5\x5C" "cd.txt", ".txt"},
    {"C:\\\x95\x5C\\b.txt", "b", "b.txt", ".txt"},
    {"C:\\a\\.txt", "", ".txt", ".txt"},  // the extension starts at the name's first byte
    {"C:\\a\\b.tar.gz", "b.tar", "b.tar.gz", ".gz"},
    {"", "", "", ""},
    {nullptr, "", "", ""},
};

}  // namespace

TEST(PathHelpers, FileNameDropsOnlyTheNamesOwnExtension) {
  for (const PathCase& c : kPathCases) {
    Text path(c.path);
    const char* label = c.path ? c.path : "(null)";
    EXPECT_STREQ(GetFileNameFromPath(path).c_str(), c.name) << label;
    EXPECT_STREQ(GetFileNameFromPath(path, false).c_str(), c.name) << label;
    EXPECT_STREQ(GetFileNameFromPath(path, true).c_str(), c.nameWithExtension) << label;
    EXPECT_STREQ(GetFileExtension(path).c_str(), c.extension) << label;
  }
}

TEST(PathHelpers, DoubleByteNameIsCutWholeBeforeTheDot) {
  Text name = GetFileNameFromPath("C:\\安装\\安装.txt");
  EXPECT_EQ(name.Length(), 4u);
}

TEST(PathHelpers, ResultIsASeparateTextAndThePathStaysUnchanged) {
  Text path("C:\\a\\b.txt");
  const char* before = path.Get();
  Text name = GetFileNameFromPath(path, true);
  Text extension = GetFileExtension(path);
  EXPECT_EQ(path.Get(), before);
  EXPECT_STREQ(path.c_str(), "C:\\a\\b.txt");
  EXPECT_NE(name.Get(), path.Get() + 5);
  EXPECT_NE(extension.Get(), path.Get() + 6);
  // The caller may replace its path by the result, as the shortcut does with its name.
  path = GetFileNameFromPath(path);
  EXPECT_STREQ(path.c_str(), "b");
}

#include "installer/SpecialFolders.h"

#include <windows.h>

#include <climits>
#include <cstring>

#include <gtest/gtest.h>

namespace {

bool EndsWithOneBackslash(const Text& path) {
  size_t n = path.Length();
  return n >= 1 && path.c_str()[n - 1] == '\\' && (n < 2 || path.c_str()[n - 2] != '\\');
}

}  // namespace

TEST(SpecialFolders, OmittedAndZeroGiveTheDesktopDirectory) {
  Text desktop = GetSpecialFolder(3);
  ASSERT_FALSE(desktop.IsEmpty());
  EXPECT_TRUE(EndsWithOneBackslash(desktop)) << desktop.c_str();
  EXPECT_TRUE(GetSpecialFolder() == desktop);
  EXPECT_TRUE(GetSpecialFolder(0) == desktop);
}

TEST(SpecialFolders, WindowsSystemAndTemporaryFoldersEndInOneBackslash) {
  char expected[MAX_PATH + 1];
  UINT n = GetWindowsDirectoryA(expected, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::strcat(expected, "\\");
  EXPECT_STREQ(GetSpecialFolder(9).c_str(), expected);

  n = GetSystemDirectoryA(expected, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::strcat(expected, "\\");
  EXPECT_STREQ(GetSpecialFolder(10).c_str(), expected);

  // The temporary path already ends in a backslash and gets no second one.
  n = GetTempPathA(MAX_PATH, expected);
  ASSERT_GT(n, 0u);
  ASSERT_EQ(expected[n - 1], '\\');
  EXPECT_STREQ(GetSpecialFolder(11).c_str(), expected);
}

TEST(SpecialFolders, EveryShellFolderIsAPathWithOneBackslashOrEmpty) {
  for (int32_t number = 1; number <= 12; ++number) {
    Text folder = GetSpecialFolder(number);
    if (!folder.IsEmpty()) {
      EXPECT_TRUE(EndsWithOneBackslash(folder)) << number << " " << folder.c_str();
    }
  }
  // These exist in every user profile.
  EXPECT_FALSE(GetSpecialFolder(1).IsEmpty());
  EXPECT_FALSE(GetSpecialFolder(8).IsEmpty());
}

TEST(SpecialFolders, NumbersOutsideTheTableGiveTheEmptyText) {
  for (int32_t number : {-1, 13, 100, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(GetSpecialFolder(number).Get(), nullptr) << number;
  }
}


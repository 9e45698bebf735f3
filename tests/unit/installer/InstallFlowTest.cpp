#include "installer/InstallFlow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"

namespace {

TEST(EnsureFolderExists, MakesTheWholeTreeWithOrWithoutFinalBackslash) {
  std::string root = TempFolder() + "VorrelEnsureTest";
  for (const std::string& path : {root + "\\a\\b\\c\\", root + "\\x\\y"}) {
    EXPECT_NE(EnsureFolderExists(Text(path.c_str())), 0) << path;
  }
  DWORD a = GetFileAttributesA((root + "\\a\\b\\c").c_str());
  DWORD y = GetFileAttributesA((root + "\\x\\y").c_str());
  ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(y, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY);
  // Without a final backslash the last component is still a folder, not a file name.
  EXPECT_TRUE(y & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_NE(EnsureFolderExists(Text((root + "\\a\\b\\c\\").c_str())), 0) << "existing tree";
}

TEST(EnsureFolderExists, ReportsZeroOnADriveThatDoesNotExist) {
  // Wine maps only C: and Z: in a fresh prefix; find a free letter anyway.
  DWORD drives = GetLogicalDrives();
  char letter = 0;
  for (char c = 'Q'; c <= 'Y'; ++c) {
    if (!(drives & (1u << (c - 'A')))) {
      letter = c;
      break;
    }
  }
  ASSERT_NE(letter, 0);
  std::string path = std::string(1, letter) + ":\\Program Files\\Pellora\\";
  EXPECT_EQ(EnsureFolderExists(Text(path.c_str())), 0);
}

TEST(PayloadArchive, IsNotEmbeddedInTestPrograms) {
  // Only the installer carries the archive; elsewhere the view is empty, never garbage.
  EXPECT_TRUE(PayloadArchive().IsEmpty());
}

}  // namespace

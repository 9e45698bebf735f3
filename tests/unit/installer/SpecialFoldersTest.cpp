#include "installer/SpecialFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ReplacedFunctions.h"

namespace {

// The folder as the shell reports it, asked directly, with one backslash added.
std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::string();
  return std::string(path) + "\\";
}

}  // namespace

TEST(SpecialFolders, EachNumberGivesItsOwnShellFolder) {
  const struct {
    int32_t number;
    int csidl;
  } cases[] = {
      {0, CSIDL_DESKTOPDIRECTORY}, {1, CSIDL_PERSONAL}, {2, CSIDL_FAVORITES},
      {3, CSIDL_DESKTOPDIRECTORY}, {4, CSIDL_FONTS},    {5, CSIDL_STARTMENU},
      {6, CSIDL_PROGRAMS},         {7, CSIDL_STARTUP},  {8, CSIDL_APPDATA},
      {12, CSIDL_INTERNET_CACHE},
  };
  for (const auto& c : cases) {
    std::string expected = ShellFolder(c.csidl);
    // Every one exists in the test prefix, so a swap of two numbers cannot hide behind an empty text.
    ASSERT_FALSE(expected.empty()) << c.number;
    EXPECT_STREQ(GetSpecialFolder(c.number).c_str(), expected.c_str()) << c.number;
  }
  EXPECT_STREQ(GetSpecialFolder().c_str(), ShellFolder(CSIDL_DESKTOPDIRECTORY).c_str());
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

TEST(SpecialFolders, MissingShellFolderGivesTheEmptyTextAndIsNotCreated) {
  // The Internet cache: nothing else in the tests or the program uses it, so it can be away
  // for a moment.
  std::string cache = ShellFolder(CSIDL_INTERNET_CACHE);
  ASSERT_FALSE(cache.empty());
  cache.pop_back();
  const std::string away = cache + ".vorrel-away";
  ASSERT_TRUE(MoveFileA(cache.c_str(), away.c_str()));

  Text found = GetSpecialFolder(12);
  DWORD attributes = GetFileAttributesA(cache.c_str());

  RemoveDirectoryA(cache.c_str());
  ASSERT_TRUE(MoveFileA(away.c_str(), cache.c_str()));
  EXPECT_EQ(found.Get(), nullptr) << found.c_str();
  EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES) << "the missing folder was created";
}

namespace {

const char* shellAnswer = nullptr;  // what the replaced SHGetSpecialFolderPathA writes
int windowsFunctionCalls = 0;

BOOL WINAPI AnswerShellFolder(HWND, LPSTR buffer, int, BOOL) {
  ++windowsFunctionCalls;
  lstrcpyA(buffer, shellAnswer);
  return TRUE;
}
UINT WINAPI CountedDirectory(LPSTR, UINT) {
  ++windowsFunctionCalls;
  return 0;
}
DWORD WINAPI CountedTempPath(DWORD, LPSTR) {
  ++windowsFunctionCalls;
  return 0;
}

}  // namespace

TEST(SpecialFolders, FinalBackslashIsDecidedByTheLastCharacter) {
  ReplacedFunctions replaced;
  replaced.Replace("SHGetSpecialFolderPathA", &AnswerShellFolder);
  const struct {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"C:\\Users\\Fav", "C:\\Users\\Fav\\"},
      {"D:\\", "D:\\"},                                    // a drive's root keeps its one backslash
      {"C:\\Fav\x95\x5C", "C:\\Fav\x95\x5C\\"},            // 昞 ends in the byte 0x5C but is no backslash
      {"C:\\\xE5\x5C\\", "C:\\\xE5\x5C\\"},                // 錦 then a real backslash
  };
  for (const auto& c : cases) {
    shellAnswer = c.answer;
    EXPECT_STREQ(GetSpecialFolder(2).c_str(), c.expected) << c.answer;
  }
}

TEST(SpecialFolders, NumbersOutsideTheTableGiveTheEmptyTextWithoutAskingWindows) {
  ReplacedFunctions replaced;
  shellAnswer = "C:\\Unexpected";
  replaced.Replace("SHGetSpecialFolderPathA", &AnswerShellFolder);
  replaced.Replace("GetWindowsDirectoryA", &CountedDirectory);
  replaced.Replace("GetSystemDirectoryA", &CountedDirectory);
  replaced.Replace("GetTempPathA", &CountedTempPath);
  windowsFunctionCalls = 0;
  for (int32_t number : {-1, 13, 100, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(GetSpecialFolder(number).Get(), nullptr) << number;
  }
  EXPECT_EQ(windowsFunctionCalls, 0);
}

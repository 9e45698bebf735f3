#include "installer/FolderSelection.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "ReplacedFunctions.h"
#include "StartWindowFixture.h"
#include "installer/Handlers.h"

namespace {

constexpr char kBefore[] = "D:\\Before\\";

// The directory test the handler asked, and what it answers.
std::string askedPath;
bool askedNull = false;
int directoryAnswer = 0;

BOOL WINAPI StubDirectoryTest(LPCSTR path) {
  askedNull = path == nullptr;
  askedPath = path ? path : "";
  return directoryAnswer;
}

struct AnswerCase {
  const char* name;
  const char* answer;   // what the picker gave
  int directoryAnswer;  // what PathIsDirectoryA says
  const char* tested;   // the path handed to the directory test (null: none given)
  const char* box;      // the folder box afterwards
};

class BrowseAnswer : public testing::TestWithParam<AnswerCase> {
 protected:
  void SetUp() override {
    LoadRealStartWindowOnce();
    SetFolderBox(kBefore);
  }
};

TEST_P(BrowseAnswer, DecidesWhatTheFolderBoxShows) {
  const AnswerCase& c = GetParam();
  directoryAnswer = c.directoryAnswer;
  askedNull = false;
  askedPath = "<not asked>";
  ReplacedFunctions replaced;
  replaced.Replace("PathIsDirectoryA", &StubDirectoryTest);
  ApplyBrowseAnswer(Text(c.answer));
  if (c.tested) {
    EXPECT_FALSE(askedNull);
    EXPECT_EQ(askedPath, c.tested);
  } else {
    EXPECT_TRUE(askedNull);
  }
  EXPECT_STREQ(ReadFolderBox().c_str(), c.box);
}

// 0x95 0x5C (昞) is one GBK character whose second byte has the value of a backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseAnswer,
    testing::Values(
        AnswerCase{"Cancelled", "", 0, nullptr, kBefore},
        AnswerCase{"FolderGetsOneBackslash", "C:\\Games", 16, "C:\\Games\\", "C:\\Games\\"},
        AnswerCase{"DriveRootKeepsItsBackslash", "C:\\", 16, "C:\\", "C:\\"},
        AnswerCase{"TrailByteIsNoBackslash", "C:\\\x95\x5C", 16, "C:\\\x95\x5C\\", "C:\\\x95\x5C\\"},
        AnswerCase{"FileIsRejected", "C:\\a.txt", 0, "C:\\a.txt\\", kBefore},
        AnswerCase{"MissingPathIsRejected", "C:\\nowhere", 0, "C:\\nowhere\\", kBefore},
        AnswerCase{"OnlySixteenCounts", "\\\\server\\share", 1, "\\\\server\\share\\", kBefore}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(IsFolder, TrueOnlyForAnExistingDirectory) {
  char temp[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
  std::string dir = std::string(temp) + "VorrelIsFolderTest";
  CreateDirectoryA(dir.c_str(), nullptr);
  std::string file = dir + "\\file.txt";
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  EXPECT_TRUE(IsFolder(Text(dir.c_str())));
  EXPECT_TRUE(IsFolder(Text((dir + "\\").c_str())));
  EXPECT_FALSE(IsFolder(Text(file.c_str())));
  EXPECT_FALSE(IsFolder(Text((dir + "\\missing").c_str())));
  EXPECT_FALSE(IsFolder(Text()));

  DeleteFileA(file.c_str());
  RemoveDirectoryA(dir.c_str());
}

TEST(IsFolder, OnlyTheAnswerSixteenCounts) {
  ReplacedFunctions replaced;
  replaced.Replace("PathIsDirectoryA", &StubDirectoryTest);
  for (int answer : {16, 0, 1, 17, 48}) {
    directoryAnswer = answer;
    EXPECT_EQ(IsFolder(Text("C:\\Games")), answer == 16) << answer;
  }
  directoryAnswer = 0;
  EXPECT_FALSE(IsFolder(Text()));
  EXPECT_TRUE(askedNull) << "the empty text goes as a null pointer";
}

// The real picker, driven from inside its own modal loop by a timer of the test's thread:
// it selects `pickedFolder` (or cancels when it is empty) once the dialog is there.
std::string pickedFolder;
std::string promptShown;
bool pickerSeen = false;

HWND OpenPicker() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        char name[16] = {};
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void CALLBACK DrivePicker(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND picker = OpenPicker();
  if (picker == nullptr) return;
  KillTimer(nullptr, timer);
  pickerSeen = true;
  EnumChildWindows(
      picker,
      [](HWND child, LPARAM) -> BOOL {
        char text[64] = {};
        GetWindowTextA(child, text, sizeof text);
        if (std::string(text) == "请选择安装位置") promptShown = text;
        return TRUE;
      },
      0);
  if (!pickedFolder.empty()) SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(pickedFolder.c_str()));
  PostMessageA(picker, WM_COMMAND, pickedFolder.empty() ? IDCANCEL : IDOK, 0);
}

TEST(BrowseClicked, PlainFolderChosenInThePickerGetsOneBackslash) {
  LoadRealStartWindowOnce();
  // Wine's picker selects by path only a folder right under a drive's root; any plain folder
  // comes back without a final backslash.
  const std::string folder = "C:\\windows";
  const struct {
    std::string pick;  // empty: cancel
    std::string box;
  } cases[] = {
      {folder, folder + "\\"},  // the picker gives a plain folder without a final backslash
      {"", kBefore},
  };
  for (const auto& c : cases) {
    SetFolderBox(kBefore);
    pickedFolder = c.pick;
    promptShown.clear();
    pickerSeen = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, DrivePicker);
    OnBrowseClicked();
    KillTimer(nullptr, timer);
    ASSERT_TRUE(pickerSeen);
    EXPECT_EQ(promptShown, "请选择安装位置");
    EXPECT_STREQ(ReadFolderBox().c_str(), c.box.c_str()) << c.pick;
  }
}

}  // namespace

#include "installer/FolderSelection.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "StartWindowFixture.h"

namespace {

constexpr char kBefore[] = "D:\\Before\\";

// The directory test the handler asked, and what it answers.
std::string askedPath;
bool askedNull = false;
int directoryAnswer = 0;

int StubDirectoryTest(const char* path) {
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
  ApplyBrowseAnswer(Text(c.answer), StubDirectoryTest);
  if (c.tested) {
    EXPECT_FALSE(askedNull);
    EXPECT_EQ(askedPath, c.tested);
  } else {
    EXPECT_TRUE(askedNull);
  }
  EXPECT_STREQ(ReadFolderBox().c_str(), c.box);
}

// 0x95 0x5C (乗) is one GBK character whose second byte has the value of a backslash.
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

}  // namespace

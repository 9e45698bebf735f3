#include "runtime/Com.h"

#include <windows.h>
#include <ole2.h>

#include <utility>

#include <gtest/gtest.h>

namespace {

class Com : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }
};

Text SystemFile(const char* name) {
  char folder[MAX_PATH];
  UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  return Text(folder, n) + "\\" + name;
}

}  // namespace

TEST_F(Com, ClassIsFoundInATypeLibraryOrByProgId) {
  struct Case {
    const char* className;
    Text library;
  } cases[] = {
      {"WshShell", "wshom.ocx"},
      {"WshShell", SystemFile("wshom.ocx")},
      {"WScript.Shell", {}},
      {"{72C24DD5-D70A-438B-8A42-98424B88AFB8}", "wshom.ocx"},  // WshShell's class id
  };
  for (const Case& c : cases) {
    ComObject holder;
    EXPECT_TRUE(CreateComObject(holder, c.className, c.library)) << c.className;
    EXPECT_FALSE(IsComObjectEmpty(holder)) << c.className;
  }
}

TEST_F(Com, FailedCreationLeavesTheHolderAsItWas) {
  ComObject holder;
  ASSERT_TRUE(CreateComObject(holder, "WScript.Shell", {}));
  IUnknown* before = holder.Get();
  EXPECT_FALSE(CreateComObject(holder, "NoSuchClass", "wshom.ocx"));
  EXPECT_FALSE(CreateComObject(holder, "No.Such.ProgId", {}));
  EXPECT_FALSE(CreateComObject(holder, "", "wshom.ocx"));
  EXPECT_FALSE(CreateComObject(holder, "WshShell", "no-such-library.ocx"));  // no ProgID "WshShell" either
  EXPECT_EQ(holder.Get(), before);
}

TEST_F(Com, BareLibraryNameIsTakenFromTheSystemDirectoryOnly) {
  // A copy beside the program would be found by the library search; it must not be used.
  char here[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  Text planted = Text(here) + "\\vorrel-planted-wshom.ocx";
  ASSERT_TRUE(CopyFileA(SystemFile("wshom.ocx").c_str(), planted.c_str(), FALSE));
  ComObject holder;
  EXPECT_FALSE(CreateComObject(holder, "WshShell", "vorrel-planted-wshom.ocx"));
  EXPECT_TRUE(CreateComObject(holder, "WshShell", planted));  // a full path is used as given
  holder.Release();
  DeleteFileA(planted.c_str());
}

TEST_F(Com, MethodReturningAnObjectGivesANewHolder) {
  ComObject shell;
  ASSERT_TRUE(CreateComObject(shell, "WshShell", "wshom.ocx"));
  ComObject shortcut = CallComMethod(shell, "CreateShortcut", {"C:\\vorrel-com-test.lnk"});
  ASSERT_FALSE(IsComObjectEmpty(shortcut));
  EXPECT_TRUE(SetComProperty(shortcut, "Description", "By:Trennick"));
  EXPECT_TRUE(SetComProperty(shortcut, "WindowStyle", 1));
  EXPECT_FALSE(SetComProperty(shortcut, "NoSuchProperty", "x"));
  EXPECT_FALSE(SetComProperty(shortcut, "Description", ComArgument()));
  // A method that returns no object, and one that does not exist, give an empty holder.
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(shell, "ExpandEnvironmentStrings", {"%TEMP%"})));
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(shell, "NoSuchMethod", {})));
  // A call without its required argument fails.
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(shell, "CreateShortcut", {ComArgument()})));
}

TEST_F(Com, EmptyHolderCallsNothingAndReleaseEmpties) {
  ComObject empty;
  EXPECT_TRUE(IsComObjectEmpty(empty));
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(empty, "Save", {})));
  EXPECT_FALSE(SetComProperty(empty, "TargetPath", "C:\\x.exe"));
  ReleaseComObject(empty);
  EXPECT_TRUE(IsComObjectEmpty(empty));

  ComObject holder;
  ASSERT_TRUE(CreateComObject(holder, "WScript.Shell", {}));
  ComObject moved = std::move(holder);
  EXPECT_TRUE(IsComObjectEmpty(holder));  // NOLINT(bugprone-use-after-move): moving empties
  EXPECT_FALSE(IsComObjectEmpty(moved));
  ReleaseComObject(moved);
  EXPECT_TRUE(IsComObjectEmpty(moved));
}

/*
 * Checks start-up, fatal errors, exit routines and clean-up by running child processes. Each
 * ChildRun names a case and may give a marker file, an executable and a starting folder;
 * RunChildCases returns, for each run, the exit code and any message box that was shown. Markers
 * that the child writes, read back with TakeMarker, show the order in which clean-up steps ran.
 * Every fatal case here expects kFatalExit and an error box whose text FatalText builds.
 */
#include "runtime/Lifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "runtime/Declared.h"
#include "runtime/TestProgram.h"

namespace {

// All bits set, which is -1 read as a signed exit code.
constexpr DWORD kFatalExit = 0xFFFFFFFF;

std::string FatalText(const std::string& message) {
  // The box text of a fatal error is a fixed heading, then the message, with CRLF line ends.
  return "运行时出错!\r\n\r\n错误信息：" + message + "\r\n";
}

TEST(FatalError, ShowsTheErrorBoxAndEndsWithMinusOne) {
  struct FatalCase {
    const char* name;
    std::string text;
  };
  const FatalCase cases[] = {
      {"unreadable-description", FatalText("载入窗口模板数据段出错!")},
      {"handler-outside-table", FatalText("载入窗口模板数据段出错!")},
      {"unknown-start-window", FatalText("载入启动窗口失败")},
      {"control-not-made", FatalText("载入启动窗口失败")},
      {"property-without-description", FatalText("未载入欲访问窗口组件所在的窗口")},
      {"property-after-close", FatalText("指定窗口尚未载入")},
      {"event-unknown-window", FatalText("未找到引发事件的窗口")},
      {"event-unknown-control", FatalText("未找到引发事件的窗口组件")},
      {"event-from-silent-class", FatalText("引发事件的窗口组件无效")},
  };
  // All cases run as one batch, and the outcomes come back in the order of the runs.
  std::vector<ChildRun> runs;
  for (const auto& c : cases) runs.push_back({c.name});
  std::vector<ChildOutcome> outcomes = RunChildCases(runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(outcomes[i].exitCode, kFatalExit) << cases[i].name;
    EXPECT_EQ(outcomes[i].boxTitle, "错误") << cases[i].name;
    EXPECT_EQ(outcomes[i].boxText, cases[i].text) << cases[i].name;
  }
}

TEST(FatalError, BoxHasNoOwnerTheErrorIconAndOnlyAnOkButton) {
  std::string marker = MarkerFile("box");
  ChildRun run{"fatal-box-look", marker};
  run.closeBox = false;  // the child closes it once it has looked
  ChildOutcome outcome = RunChildCases({run})[0];
  EXPECT_EQ(outcome.exitCode, kFatalExit);
  // The child records the box's owner, icon and buttons; the clean-up's libraries entry follows.
  EXPECT_EQ(TakeMarker(marker), "owner=none icon=error buttons=" + std::to_string(IDOK) + " libraries(ole=1) ");
}

TEST(FatalError, NoHandlerRunsWhileTheBoxIsOpen) {
  std::string marker = MarkerFile("held");
  ChildOutcome outcome = RunChildCase("fatal-holds-events", marker);
  EXPECT_EQ(outcome.exitCode, kFatalExit);
  EXPECT_TRUE(outcome.boxShown);
  // Only the clean-up's entry appears, so no handler wrote to the marker while the box was open.
  EXPECT_EQ(TakeMarker(marker), "libraries(ole=1) ");
}

TEST(ExitRoutines, RegisteredTwiceRunOnceInOrderBeforeTheExit) {
  std::string marker = MarkerFile("exit");
  ChildOutcome outcome = RunChildCase("exit-routines", marker);
  EXPECT_EQ(outcome.exitCode, 7u);
  EXPECT_FALSE(outcome.boxShown);
  // A and B each appear once, in order, before the clean-up's entry.
  EXPECT_EQ(TakeMarker(marker), "ABlibraries(ole=1) ");
}

TEST(ExitRoutines, FatalErrorDropsThemUnrun) {
  std::string marker = MarkerFile("fatal");
  ChildOutcome outcome = RunChildCase("fatal-drops-exit-routines", marker);
  EXPECT_EQ(outcome.exitCode, kFatalExit);
  EXPECT_EQ(TakeMarker(marker), "libraries(ole=1) ");  // the clean-up still runs
}

// The test controls raise a click when their windows are destroyed; during the clean-up
// no handler may see it.
TEST(CleanUp, HoldsEventsThenReleasesWindowsThenRunsExitRoutinesAndEndsOleLast) {
  std::string marker = MarkerFile("clean-up");
  ChildOutcome outcome = RunChildCase("clean-up-order", marker);
  EXPECT_EQ(outcome.exitCode, 7u);
  EXPECT_FALSE(outcome.boxShown);
  // The routine sees window and description at 0 and OLE still at 1, so windows are released
  // before the routines run and OLE ends after them.
  EXPECT_EQ(TakeMarker(marker), "routine(window=0,description=0,ole=1) libraries(ole=1) ");
}

TEST(MessageLoop, ProcessEndsWithTheCodeOfTheQuitMessage) {
  std::string closed = MarkerFile("closed");
  std::vector<ChildOutcome> outcomes =
      RunChildCases({{"program-closed", closed}, {"program-quit-code"}});
  EXPECT_EQ(outcomes[0].exitCode, 0u);
  // After the window is closed, the loop returns and the process ends with 0. The second case ends
  // with the code its quit message carried.
  EXPECT_EQ(TakeMarker(closed), "loop-returned window-gone libraries(ole=1) ");
  EXPECT_EQ(outcomes[1].exitCode, 5u);
}

TEST(MessageLoop, QuitIsPostedOnlyOnceTheLoopWasEnteredAndAnEmptyLoopReturnsAtOnce) {
  std::string marker = MarkerFile("loop");
  ChildOutcome outcome = RunChildCase("quit-follows-loop-entered", marker);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(TakeMarker(marker), "no-quit-before-loop loop-returned-at-once quit-after-loop ");
}

// Everything before the last backslash. With no backslash, rfind gives npos and the whole path is
// kept.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// The standard library's error hooks of the shipped program: each ends on the fatal path with
// a message that says what went wrong.
TEST(FatalError, StandardLibraryHooksEachShowTheirOwnMessage) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string child = FolderOf(self) + "\\runtime_hooks_child.exe";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"pure-virtual", FatalText("纯虚函数调用")},
      {"out-of-range", FatalText("下标越界")},
      {"out-of-memory", FatalText("内存不足")},
  };
  std::vector<ChildRun> runs;
  // No marker is used here; only the exit code and the box are checked.
  for (const auto& c : cases) runs.push_back({c.name, "", child});
  std::vector<ChildOutcome> outcomes = RunChildCases(runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(outcomes[i].exitCode, kFatalExit) << cases[i].name;
    EXPECT_EQ(outcomes[i].boxText, cases[i].text) << cases[i].name;
  }
}

// The child starts in the temporary folder and reports where the start-up moved it.
TEST(StartUp, CurrentDirectoryIsTheExecutablesFolder) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string temp = TempFolder();
  // TempFolder ends in a backslash, so FolderOf only strips it, which gives the temporary folder
  // itself as the starting folder.
  const std::string start = FolderOf(temp);
  const std::string drive = temp.substr(0, 2);
  // 0x95 0x5C is one GBK character whose second byte has the value of a backslash; it ends
  // the folder's name and stands in the file's.
  const std::string trailFolder = temp + "vorrel runtime \x95\x5C";
  const std::string trailExe = trailFolder + "\\a\x95\x5C.exe";
  // "X:" alone keeps the drive's current directory, so a root folder leaves the child where
  // it started; "X:\" would move it to the root.
  const std::string rootExe = drive + "\\vorrel-runtime-root-" + std::to_string(GetCurrentProcessId()) + ".exe";
  CreateDirectoryA(trailFolder.c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(self, trailExe.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(self, rootExe.c_str(), FALSE));

  struct Row {
    std::string exe, expected;
  } rows[] = {{self, FolderOf(self)}, {trailExe, trailFolder}, {rootExe, start}};
  std::vector<ChildRun> runs;
  std::vector<std::string> markers;
  for (const Row& row : rows) {
    // Numbered markers, one per row, so the outcomes of the batched runs do not overwrite each
    // other.
    markers.push_back(MarkerFile("directory-" + std::to_string(markers.size())));
    runs.push_back({"report-directory", markers.back(), row.exe, start});
  }
  std::vector<ChildOutcome> outcomes = RunChildCases(runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(outcomes[i].exitCode, 0u) << rows[i].exe;
    EXPECT_EQ(TakeMarker(markers[i]), rows[i].expected) << rows[i].exe;
  }
  DeleteFileA(trailExe.c_str());
  RemoveDirectoryA(trailFolder.c_str());
  DeleteFileA(rootExe.c_str());
}

TEST(DeclaredFunctions, BindOnFirstCallIncludingTheSearchedOne) {
  char buffer[MAX_PATH] = {};
  // Each call goes through its declared wrapper. The folder filled in by GetTempPathA is then
  // checked with PathIsDirectoryA.
  EXPECT_GT(declared::GetTempPathA(MAX_PATH, buffer), 0u);
  char desktop[MAX_PATH] = {};
  EXPECT_NE(declared::SHGetSpecialFolderPathA(nullptr, desktop, 0x0010, 0), 0);  // CSIDL_DESKTOPDIRECTORY
  EXPECT_NE(declared::PathIsDirectoryA(buffer), 0);
  EXPECT_STREQ(declared::PathFindExtensionA("a\\b.txt"), ".txt");
}

}  // namespace

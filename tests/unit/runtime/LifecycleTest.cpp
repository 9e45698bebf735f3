#include "runtime/Lifecycle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestFiles.h"
#include "runtime/Declared.h"
#include "runtime/TestProgram.h"

namespace {

constexpr DWORD kFatalExit = 0xFFFFFFFF;

std::string FatalText(const std::string& message) {
  return "运行时出错!\r\n\r\n错误信息：" + message + "\r\n";
}

struct FatalCase {
  const char* name;
  const char* message;
};

TEST(FatalError, ShowsTheErrorBoxAndEndsWithMinusOne) {
  const FatalCase cases[] = {
      {"unreadable-description", "载入窗口模板数据段出错!"},
      {"handler-outside-table", "载入窗口模板数据段出错!"},
      {"unknown-start-window", "载入启动窗口失败"},
      {"control-not-made", "载入启动窗口失败"},
      {"property-without-description", "未载入欲访问窗口组件所在的窗口"},
      {"property-after-close", "指定窗口尚未载入"},
      {"event-unknown-window", "未找到引发事件的窗口"},
      {"event-unknown-control", "未找到引发事件的窗口组件"},
      {"event-from-silent-class", "引发事件的窗口组件无效"},
  };
  for (const auto& c : cases) {
    ChildOutcome outcome = RunChildCase(c.name);
    EXPECT_EQ(outcome.exitCode, kFatalExit) << c.name;
    EXPECT_EQ(outcome.boxTitle, "错误") << c.name;
    EXPECT_EQ(outcome.boxText, FatalText(c.message)) << c.name;
  }
}

TEST(FatalError, CodeLineComesBeforeTheMessage) {
  ChildOutcome outcome = RunChildCase("fatal-with-code");
  EXPECT_EQ(outcome.exitCode, kFatalExit);
  EXPECT_EQ(outcome.boxText, "运行时出错!\r\n\r\n错误代码：42\r\n\r\n错误信息：消息\r\n");
}

std::string MarkerFile(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  std::string path = std::string(dir) + "vorrel-runtime-" + name + "-" + std::to_string(GetCurrentProcessId());
  DeleteFileA(path.c_str());
  return path;
}

std::string ReadFile(const std::string& path) {
  std::string content = ReadWholeFile(path);
  DeleteFileA(path.c_str());
  return content;
}

TEST(ExitRoutines, RegisteredTwiceRunOnceInOrderBeforeTheExit) {
  std::string marker = MarkerFile("exit");
  ChildOutcome outcome = RunChildCase("exit-routines", marker);
  EXPECT_EQ(outcome.exitCode, 7u);
  EXPECT_FALSE(outcome.boxShown);
  EXPECT_EQ(ReadFile(marker), "AB");
}

TEST(ExitRoutines, FatalErrorDropsThemUnrun) {
  std::string marker = MarkerFile("fatal");
  ChildOutcome outcome = RunChildCase("fatal-drops-exit-routines", marker);
  EXPECT_EQ(outcome.exitCode, kFatalExit);
  EXPECT_EQ(ReadFile(marker), "");
}

TEST(MessageLoop, ClosingTheLastFormWindowEndsTheLoop) {
  EXPECT_EQ(RunChildCase("close-ends-loop").exitCode, 3u);
}

TEST(DeclaredFunctions, BindOnFirstCallIncludingTheSearchedOne) {
  char buffer[MAX_PATH] = {};
  EXPECT_GT(declared::GetTempPathA(MAX_PATH, buffer), 0u);
  char desktop[MAX_PATH] = {};
  EXPECT_NE(declared::SHGetSpecialFolderPathA(nullptr, desktop, 0x0010, 0), 0);  // CSIDL_DESKTOPDIRECTORY
  EXPECT_NE(declared::PathIsDirectoryA(buffer), 0);
  EXPECT_STREQ(declared::PathFindExtensionA("a\\b.txt"), ".txt");
}

}  // namespace

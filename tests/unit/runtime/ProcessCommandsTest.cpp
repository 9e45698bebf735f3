/*
 * Tests DelayWithEvents and RunProgram. RecordingWindow makes a message-only window whose
 * procedure counts posted pings and records the time of each timer tick in the global seen, which
 * its constructor resets. This lets each delay test tell what the wait dispatched. RunProgramTest
 * makes a scratch folder holding a marker file that the child command writes, and restores the
 * current directory afterwards.
 */
#include "runtime/ProcessCommands.h"

#include "TestFiles.h"
#include "runtime/MessagePumps.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT kPing = WM_APP + 1;

struct Seen {
  std::vector<ULONGLONG> timerTicks;
  int pings = 0;
};
// Shared between RecordingProc and the tests, since a window procedure has no other place to put
// what it saw.
Seen seen;

LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kPing) {
    ++seen.pings;
    return 0;
  }
  if (m == WM_TIMER) {
    seen.timerTicks.push_back(GetTickCount64());
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

// A message-only window whose procedure notes what reaches it.
class RecordingWindow {
 public:
  RecordingWindow() {
    WNDCLASSA c = {};
    c.lpfnWndProc = RecordingProc;
    c.lpszClassName = "VorrelDelayTest";
    // In a later test the class already exists, so this registration fails, but the window is
    // still made from the first one.
    RegisterClassA(&c);
    window_ = CreateWindowExA(0, "VorrelDelayTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Reset so each test counts from zero.
    seen = Seen();
  }
  ~RecordingWindow() { DestroyWindow(window_); }
  HWND Get() const { return window_; }

 private:
  HWND window_;
};

bool TakeQuit(WPARAM* code) {
  MSG m;
  // Only WM_QUIT is looked at and removed; other messages stay queued.
  if (!PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  *code = m.wParam;
  return true;
}

std::string ReadFile(const std::string& path) {
  std::string text = ReadWholeFile(path);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

TEST(DelayWithEvents, ZeroOrLessReturnsAtOnceAndDispatchesNothing) {
  RecordingWindow window;
  // Zero, a negative value and the lowest int all count as no wait.
  for (int32_t ms : {0, -1, INT32_MIN}) {
    PostMessageA(window.Get(), kPing, 0, 0);
    ULONGLONG start = GetTickCount64();
    DelayWithEvents(ms);
    EXPECT_LT(GetTickCount64() - start, 50u) << ms;
    EXPECT_EQ(seen.pings, 0) << ms;
    MSG m;
    // The ping is still queued, so the delay pumped nothing.
    EXPECT_TRUE(PeekMessageA(&m, window.Get(), kPing, kPing, PM_REMOVE)) << "still queued after " << ms;
  }
}

TEST(DelayWithEvents, WaitsLongerThanAskedAndDispatchesWhatArrivesMeanwhile) {
  RecordingWindow window;
  PostMessageA(window.Get(), kPing, 0, 0);
  // A 60 ms timer, so a 300 ms wait should see several ticks.
  SetTimer(window.Get(), 1, 60, nullptr);
  ULONGLONG start = GetTickCount64();
  DelayWithEvents(300);
  ULONGLONG elapsed = GetTickCount64() - start;
  KillTimer(window.Get(), 1);
  EXPECT_GT(elapsed, 300u);
  EXPECT_LT(elapsed, 2000u);
  EXPECT_EQ(seen.pings, 1);
  // Timer messages only come into being during the wait, so the wait kept dispatching.
  ASSERT_GE(seen.timerTicks.size(), 2u);
  // The last tick came at least 120 ms in, two periods, which only happens if the wait kept
  // dispatching as time passed.
  EXPECT_GE(seen.timerTicks.back() - start, 120u);
}

TEST(DelayWithEvents, QuitRequestStaysQueuedAndDoesNotShortenTheWait) {
  RecordingWindow window;
  // The quit is queued before the wait; afterwards it is still there with code 5, and the wait ran
  // its full length.
  PostQuitMessage(5);
  PostMessageA(window.Get(), kPing, 0, 0);
  ULONGLONG start = GetTickCount64();
  DelayWithEvents(200);
  EXPECT_GT(GetTickCount64() - start, 200u);
  EXPECT_EQ(seen.pings, 1);
  WPARAM code = 0;
  ASSERT_TRUE(TakeQuit(&code));
  EXPECT_EQ(code, 5u);
}

class RunProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    GetCurrentDirectoryA(MAX_PATH, savedDirectory_);
    folder_ = TempFolder() + "vorrel run program";
    CreateDirectoryA(folder_.c_str(), nullptr);
    marker_ = folder_ + "\\marker.txt";
    DeleteFileA(marker_.c_str());
  }
  void TearDown() override {
    SetCurrentDirectoryA(savedDirectory_);
    DeleteFileA(marker_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  char savedDirectory_[MAX_PATH] = {};
  std::string folder_, marker_;
};

TEST_F(RunProgramTest, RunsTheCommandLineAsGivenInTheCallersDirectoryAndWaitsForTheEnd) {
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
  // Quotes and the double space reach the child untouched: nothing is re-quoted or split.
  std::string command = "cmd /c echo \"a  b\" %CD%>\"" + marker_ + "\"";
  ASSERT_TRUE(RunProgram(Text(command.c_str()), true));
  // With wait, the child has ended and its output is complete on return.
  EXPECT_EQ(ReadFile(marker_), "\"a  b\" " + folder_);
}

TEST_F(RunProgramTest, WithoutWaitStillStartsTheProgram) {
  std::string command = "cmd /c echo started>\"" + marker_ + "\"";
  ASSERT_TRUE(RunProgram(Text(command.c_str()), false));
  // Without waiting, the output may come later, so the test polls up to 100 times at 50 ms each.
  for (int i = 0; i < 100 && ReadFile(marker_).empty(); ++i) Sleep(50);
  EXPECT_EQ(ReadFile(marker_), "started");
}

TEST(RunProgram, MissingProgramIsFalse) {
  // A quoted path to a program that does not exist fails whether or not the call waits.
  EXPECT_FALSE(RunProgram("\"C:\\no such folder\\no such program.exe\"", true));
  EXPECT_FALSE(RunProgram("\"C:\\no such folder\\no such program.exe\"", false));
}

}  // namespace

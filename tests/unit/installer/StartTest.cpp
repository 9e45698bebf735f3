// The start routine with the real start window (run in a child process, since it loads the
// run time and runs the message loop), and the window-creation handler.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BuiltControls.h"
#include "TestFiles.h"
#include "installer/Handlers.h"
#include "installer/StartInstaller.h"
#include "installer/StartWindowFixture.h"
#include "runtime/Controls.h"

namespace {

// The argument prefix that turns a run of this program into the child. Subtracting one from sizeof
// gives its length without the NUL.
constexpr char kCaseFlag[] = "--start-case=";
constexpr uint32_t kWindowRecord = 0x06010000;  // the start window's own record
// The child's exit code after StartInstaller returns; it lets the parent tell a normal return from
// a timeout or a failed start.
constexpr UINT kCaseReturned = 3;

std::string report;

// The file is opened, appended to and closed for every note, so all that is written outlasts the
// ExitProcess that ends the child.
void Note(const std::string& text) {
  if (FILE* f = std::fopen(report.c_str(), "ab")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

std::string ProgramFolder() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string path = exe;
  return path.substr(0, path.rfind('\\'));
}

// Fires inside the message loop: looks at the shown window, then closes it as the user would.
void CALLBACK LookThenClose(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer is killed first, so the loop does not call this again while the window is closing.
  KillTimer(nullptr, timer);
  Control* form = FindControl(kInstallerWindow, kWindowRecord);
  HWND window = form ? form->Window() : nullptr;
  // With no start window, the loop keeps running and the parent's 60-second wait ends the child.
  if (window == nullptr) {
    Note("no-window ");
    return;
  }
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  int32_t restriction =
      ReadControlProperty(kInstallerWindow, kFolderBox, kEditboxInputRestriction, kWholeProperty).integer;
  Note(std::string(IsWindowVisible(window) ? "shown" : "hidden") + " restricted=" + std::to_string(restriction) +
       (lstrcmpiA(directory, ProgramFolder().c_str()) == 0 ? " in-program-folder " : " elsewhere "));
  // Posted, so that the close passes through StartInstaller's own message loop and lets the call
  // return.
  PostMessageA(window, WM_CLOSE, 0, 0);
}

// Child side: `--start-case=run <report file>`.
void RunStartCase(const std::string& name, const std::string& reportPath) {
  if (name != "run") ExitProcess(2);
  report = reportPath;
  // The timer is set before the call because StartInstaller returns only once the window closes;
  // the timer fires from inside that loop.
  SetTimer(nullptr, 0, 10, &LookThenClose);
  int32_t result = StartInstaller();
  Note("returned=" + std::to_string(result) + " ");
  ExitProcess(kCaseReturned);
}

class StartCaseEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // Stops one short of the end because the report path follows the flag. RunStartCase never
    // returns.
    for (int i = 1; i + 1 < __argc; ++i) {
      if (std::strncmp(__argv[i], kCaseFlag, sizeof kCaseFlag - 1) == 0) {
        RunStartCase(__argv[i] + sizeof kCaseFlag - 1, __argv[i + 1]);
      }
    }
  }
};
// Registered during static initialisation, so SetUp runs before any test in every process of this
// program.
testing::Environment* const startCase = testing::AddGlobalTestEnvironment(new StartCaseEnvironment);

// Started in `directory`, so that a move to the program's folder shows.
DWORD RunChild(const std::string& arguments, const std::string& directory) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = "\"" + std::string(exe) + "\" " + arguments;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &si, &pi)) {
    return 0xDEAD;
  }
  // Waits a minute and then ends the child by force; the second wait lets the termination finish
  // before the exit code is read.
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 0xBAD);
  WaitForSingleObject(pi.hProcess, 5000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// The temporary folder differs from the program's folder, so "in-program-folder" proves that
// StartInstaller changed the current directory.
TEST(StartInstaller, ShowsTheRestrictedWindowRunsTheLoopUntilItClosesAndReturnsZero) {
  const std::string temp = TempFolder();
  const std::string reportPath = temp + "vorrel-start-" + std::to_string(GetCurrentProcessId()) + ".txt";
  DeleteFileA(reportPath.c_str());
  EXPECT_EQ(RunChild(std::string(kCaseFlag) + "run \"" + reportPath + "\"", temp), kCaseReturned);
  EXPECT_EQ(ReadWholeFile(reportPath), "shown restricted=1 in-program-folder returned=0 ");
  DeleteFileA(reportPath.c_str());
}

// The restriction is reset to 0 first, so a 1 afterwards can only come from OnWindowCreated.
TEST(OnWindowCreated, MakesTheFolderBoxReadOnlyForTheUserOnly) {
  LoadRealStartWindowOnce();
  WriteControlProperty(kInstallerWindow, kFolderBox, kEditboxInputRestriction, kWholeProperty,
                       PropertyValue::OfInteger(0));
  SetFolderBox("D:\\Before\\");
  OnWindowCreated();
  EXPECT_EQ(ReadControlProperty(kInstallerWindow, kFolderBox, kEditboxInputRestriction, kWholeProperty).integer, 1);

  HWND box = FindControl(kInstallerWindow, kFolderBox)->Window();
  SendMessageW(box, EM_SETSEL, 0, -1);
  SendMessageW(box, WM_CHAR, 'x', 0);
  EXPECT_STREQ(ReadFolderBox().c_str(), "D:\\Before\\");
  SetFolderBox("D:\\After\\");
  EXPECT_STREQ(ReadFolderBox().c_str(), "D:\\After\\");
}

}  // namespace

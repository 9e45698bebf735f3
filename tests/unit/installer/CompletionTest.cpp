// The extraction-progress handler with the real start window: every caption the payload's
// extraction writes, and the completion that ends the process (run in a child process).

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "installer/Handlers.h"
#include "installer/StartWindowFixture.h"
#include "runtime/Controls.h"
#include "zip/ZipComponent.h"

namespace {

constexpr char kCaseFlag[] = "--completion-case=";
constexpr DWORD kCaseReturned = 3;  // the case came back, so nothing ended the process

std::string captionLog;
WNDPROC buttonProc = nullptr;

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();
  return out;
}

// Appended one line at a time: the process may end inside the very next call.
LRESULT CALLBACK LoggingButtonProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SETTEXT && lp != 0) {
    const std::string line = (IsWindowUnicode(w) ? Utf8(reinterpret_cast<const wchar_t*>(lp))
                                                 : std::string(reinterpret_cast<const char*>(lp))) +
                             "\n";
    if (FILE* f = std::fopen(captionLog.c_str(), "ab")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    }
  }
  return CallWindowProcW(buttonProc, w, m, wp, lp);
}

void LogInstallButtonCaptions(const std::string& logPath) {
  captionLog = logPath;
  HWND button = FindControl(kInstallerWindow, kInstallButton)->Window();
  buttonProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingButtonProc)));
}

std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Child side: `--completion-case=install <caption log> <destination folder>`.
void RunCompletionCase(const std::string& name, int argc, char** argv) {
  if (name != "install" || argc < 4) ExitProcess(2);
  InitializeRuntime();
  LoadStartWindow(kInstallerWindow);
  SetFolderBox(argv[3]);
  LogInstallButtonCaptions(argv[2]);
  ExtractArchive(kInstallerWindow, kZipComponent, Text(WindowsPath(VORREL_TEST_PAYLOAD).c_str()), Text(argv[3]));
  ExitProcess(kCaseReturned);
}

// The case runs once static initialisation is over and before any test, then ends the process.
class CompletionCaseEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    for (int i = 1; i < __argc; ++i) {
      if (std::strncmp(__argv[i], kCaseFlag, sizeof kCaseFlag - 1) == 0) {
        RunCompletionCase(__argv[i] + sizeof kCaseFlag - 1, __argc - i + 1, __argv + i - 1);
      }
    }
  }
};
testing::Environment* const completionCase = testing::AddGlobalTestEnvironment(new CompletionCaseEnvironment);

DWORD RunChild(const std::string& arguments) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = "\"" + std::string(exe) + "\" " + arguments;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0xDEAD;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 0xBAD);
  WaitForSingleObject(pi.hProcess, 5000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

std::string DesktopShortcutPath() {
  char desktop[MAX_PATH] = {};
  SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
  return std::string(desktop) + "\\Vorrel.lnk";
}

void CloseStartedProduct() {
  for (int i = 0; i < 50; ++i) {
    if (HWND product = FindWindowA("VorrelProduct", nullptr)) {
      PostMessageA(product, WM_CLOSE, 0, 0);
      return;
    }
    Sleep(100);
  }
}

std::string ExeFolder() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string folder = exe;
  return folder.substr(0, folder.rfind('\\'));
}

bool SameFolder(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

TEST(Completion, PayloadExtractionShowsEveryPercentageThenStartsTheProductAndExitsZero) {
  const std::string temp = TempFolder();
  const std::string log = temp + "vorrel-captions.txt";
  // A space in the folder: the started command line must keep it whole.
  const std::string destination = temp + "vorrel completion\\";
  const std::string started = temp + "vorrel-started.txt";
  const std::string shortcut = DesktopShortcutPath();
  for (const std::string& stale : {log, started, shortcut}) DeleteFileA(stale.c_str());

  // The final backslash is doubled so that the C run time does not read it as an escaped quote.
  EXPECT_EQ(RunChild(std::string(kCaseFlag) + "install \"" + log + "\" \"" + destination + "\\\""), 0u);

  std::vector<std::string> expected;
  for (int i = 0; i < 25; ++i) expected.push_back(std::to_string(i * 100 / 25) + "%");
  expected.push_back("100%");
  EXPECT_EQ(Lines(ReadWholeFile(log)), expected);

  for (int i = 0; i < 50 && GetFileAttributesA(started.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  std::vector<std::string> marker = Lines(ReadWholeFile(started));
  CloseStartedProduct();
  ASSERT_EQ(marker.size(), 2u) << "the installed Vorrel.exe did not start";
  EXPECT_EQ(marker[0], "\"" + destination + "Vorrel.exe\"");
  // The product inherits the installer's directory (its own executable's), not the install folder.
  EXPECT_TRUE(SameFolder(marker[1], ExeFolder())) << marker[1];
  EXPECT_NE(GetFileAttributesA(shortcut.c_str()), INVALID_FILE_ATTRIBUTES) << shortcut;
  DeleteFileA(shortcut.c_str());
  DeleteFileA(started.c_str());
  DeleteFileA(log.c_str());
}

TEST(Completion, PercentagesOtherThanHundredOnlyChangeTheCaption) {
  LoadRealStartWindowOnce();
  const std::string shortcut = DesktopShortcutPath();
  DeleteFileA(shortcut.c_str());
  for (int32_t percentage : {7, 101, -1, 0, 99}) {
    ULONGLONG start = GetTickCount64();
    OnExtractProgress(percentage);
    EXPECT_LT(GetTickCount64() - start, 500u) << "no wait below or above 100";
    EXPECT_EQ(ReadControlText(kInstallerWindow, kInstallButton, kButtonCaption),
              Text((std::to_string(percentage) + "%").c_str()));
  }
  EXPECT_EQ(GetFileAttributesA(shortcut.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

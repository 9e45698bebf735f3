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

#include "BuiltControls.h"
#include "TestFiles.h"
#include "installer/Handlers.h"
#include "installer/StartWindowFixture.h"
#include "runtime/Com.h"
#include "runtime/Controls.h"
#include "runtime/Startup.h"
#include "zip/ZipComponent.h"

namespace {

constexpr char kCaseFlag[] = "--completion-case=";
constexpr DWORD kCaseReturned = 3;  // the case came back, so nothing ended the process

// Child side: one line per thing the completion does, "<tick> <what>", appended at once since
// the process may end inside the very next call.
std::string journal;
std::string extractedFolder;
std::string chosenFolder;
WNDPROC buttonProc = nullptr;
WNDPROC folderBoxProc = nullptr;

void Note(const std::string& what) {
  const std::string line = std::to_string(GetTickCount64()) + " " + what + "\n";
  if (FILE* f = std::fopen(journal.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

std::string Narrow(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();
  return out;
}

std::string StartMarker() { return TempFolder() + "vorrel-started.txt"; }

// The program that a command line without quotes would start in place of the one in the
// chosen folder, whose name holds a space: the folder's text up to the space, plus ".exe".
std::string Decoy(const std::string& folder) { return folder.substr(0, folder.find(' ')) + ".exe"; }

// A folder chosen while the completion waits: the product is put there too, so that its start
// shows which folder the command line named, and beside it as the decoy.
void CALLBACK ChooseAnotherFolder(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  CopyFileA((extractedFolder + "Vorrel.exe").c_str(), (chosenFolder + "Vorrel.exe").c_str(), FALSE);
  CopyFileA((extractedFolder + "Vorrel.exe").c_str(), Decoy(chosenFolder).c_str(), FALSE);
  SetFolderBox(chosenFolder.c_str());
  Note("chosen");
}

LRESULT CALLBACK LoggingButtonProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SETTEXT && lp != 0) {
    const std::string caption = IsWindowUnicode(w) ? Narrow(reinterpret_cast<const wchar_t*>(lp))
                                                   : std::string(reinterpret_cast<const char*>(lp));
    Note("caption " + caption);
    if (caption == "100%") SetTimer(nullptr, 0, USER_TIMER_MINIMUM, ChooseAnotherFolder);
  }
  return CallWindowProcW(buttonProc, w, m, wp, lp);
}

LRESULT CALLBACK LoggingFolderBoxProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_GETTEXT) Note("read");
  return CallWindowProcW(folderBoxProc, w, m, wp, lp);
}

void NotePropertySet(const Text& name, const ComArgument& value) {
  if (std::string(name.c_str()) == "TargetPath" && GetFileAttributesA(StartMarker().c_str()) != INVALID_FILE_ATTRIBUTES) {
    Note("started");
  }
  Note("set " + std::string(name.c_str()) + " " +
       (value.GetKind() == ComArgument::Kind::kInteger ? std::to_string(value.GetInteger())
                                                        : "\"" + std::string(value.GetText().c_str()) + "\""));
}

// The program is started without waiting for it to end; give it time to write its marker.
void NoteExit() {
  for (int i = 0; i < 50 && GetFileAttributesA(StartMarker().c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  if (GetFileAttributesA(StartMarker().c_str()) != INVALID_FILE_ATTRIBUTES) Note("started");
  Note("exit");
}

WNDPROC Subclass(uint32_t control, WNDPROC proc) {
  HWND window = FindControl(kInstallerWindow, control)->Window();
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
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

// Child side: `--completion-case=install <journal> <destination folder> <folder chosen later>`.
void RunCompletionCase(const std::string& name, int argc, char** argv) {
  if (name != "install" || argc < 5) ExitProcess(2);
  journal = argv[2];
  extractedFolder = argv[3];
  chosenFolder = argv[4];
  InitializeRuntime();
  RegisterExitRoutine(NoteExit);
  LoadStartWindow(kInstallerWindow);
  SetFolderBox(argv[3]);
  buttonProc = Subclass(kInstallButton, LoggingButtonProc);
  folderBoxProc = Subclass(kFolderBox, LoggingFolderBoxProc);
  com_testing::ObservePropertySets(NotePropertySet);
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

TEST(Completion, PayloadExtractionShowsEveryPercentageThenCompletesWithTheFolderChosenDuringTheWait) {
  const std::string temp = TempFolder();
  const std::string log = temp + "vorrel-completion.txt";
  // Spaces in the folders: the started command line must keep them whole, or the decoy starts.
  const std::string destination = temp + "vorrel completion\\";
  const std::string chosen = temp + "vorrel chosen\\";
  const std::string started = StartMarker();
  const std::string shortcut = DesktopShortcutPath();
  for (const std::string& stale : {log, started, shortcut, chosen + "Vorrel.exe", Decoy(chosen)}) DeleteFileA(stale.c_str());
  CreateDirectoryA(chosen.c_str(), nullptr);

  // Final backslashes are doubled so that the C run time does not read them as escaped quotes.
  EXPECT_EQ(RunChild(std::string(kCaseFlag) + "install \"" + log + "\" \"" + destination + "\\\" \"" + chosen + "\\\""),
            0u);

  std::vector<std::string> captions, completion;
  uint64_t hundredAt = 0, firstReadAt = 0;
  for (const std::string& line : Lines(ReadWholeFile(log))) {
    const size_t space = line.find(' ');
    const uint64_t tick = std::strtoull(line.c_str(), nullptr, 10);
    const std::string what = line.substr(space + 1);
    if (what.rfind("caption ", 0) == 0) {
      captions.push_back(what.substr(8));
      if (what == "caption 100%") hundredAt = tick;
      continue;
    }
    if (what == "read" && firstReadAt == 0) firstReadAt = tick;
    completion.push_back(what);
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 25; ++i) expected.push_back(std::to_string(i * 100 / 25) + "%");
  expected.push_back("100%");
  EXPECT_EQ(captions, expected);

  // After the caption, a wait of one second in which window events are handled; then every
  // read of the folder box sees the folder chosen meanwhile; the shortcut comes before the
  // program, and the program before the end.
  const std::vector<std::string> steps = {
      "chosen",
      "read",
      "read",
      "set TargetPath \"" + chosen + "Vorrel.exe\"",
      "set WorkingDirectory \"" + chosen + "\"",
      "set IconLocation \"" + chosen + "UI\\ICO.ico\"",
      "set WindowStyle 1",
      "set Description \"By:Trennick\"",
      "set Arguments \"\"",
      "set Hotkey \"\"",
      "read",
      "started",
      "exit",
  };
  EXPECT_EQ(completion, steps);
  ASSERT_NE(hundredAt, 0u);
  ASSERT_NE(firstReadAt, 0u);
  EXPECT_GE(firstReadAt - hundredAt, 1000u) << "the wait is shorter than one second";
  EXPECT_LT(firstReadAt - hundredAt, 3000u) << "the wait is far longer than one second";

  for (int i = 0; i < 50 && GetFileAttributesA(started.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  std::vector<std::string> marker = Lines(ReadWholeFile(started));
  CloseStartedProduct();
  ASSERT_EQ(marker.size(), 2u) << "the installed Vorrel.exe did not start";
  EXPECT_EQ(marker[0], "\"" + chosen + "Vorrel.exe\"");
  // The product inherits the installer's directory (its own executable's), not the install folder.
  EXPECT_TRUE(SameFolder(marker[1], ExeFolder())) << marker[1];
  // The file name as stored: the file system would find it in any letter case.
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(shortcut.c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << shortcut;
  FindClose(search);
  EXPECT_STREQ(found.cFileName, "Vorrel.lnk");
  DeleteFileA(shortcut.c_str());
  DeleteFileA(started.c_str());
  DeleteFileA(log.c_str());
  // The product lets go of its file once it has ended.
  for (int i = 0; i < 50 && !DeleteFileA((chosen + "Vorrel.exe").c_str()); ++i) Sleep(100);
  DeleteFileA(Decoy(chosen).c_str());
  RemoveDirectoryA(chosen.c_str());
}

// A completion run by mistake would end this test program with exit code 0, which reads as
// success; the exit routine turns that end into a failure.
void CompletionEndedTheTests() {
  std::fputs("the completion ran and ended the test program\n", stderr);
  ExitProcess(1);
}

TEST(Completion, PercentagesOtherThanHundredOnlyChangeTheCaption) {
  LoadRealStartWindowOnce();
  RegisterExitRoutine(CompletionEndedTheTests);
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

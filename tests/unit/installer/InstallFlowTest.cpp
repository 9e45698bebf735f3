#include "installer/InstallFlow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "installer/Handlers.h"
#include "installer/StartWindowFixture.h"

namespace {

TEST(EnsureFolderExists, MakesTheWholeTreeWithOrWithoutFinalBackslash) {
  std::string root = TempFolder() + "VorrelEnsureTest";
  for (const std::string& path : {root + "\\a\\b\\c\\", root + "\\x\\y"}) {
    EXPECT_NE(EnsureFolderExists(Text(path.c_str())), 0) << path;
  }
  DWORD a = GetFileAttributesA((root + "\\a\\b\\c").c_str());
  DWORD y = GetFileAttributesA((root + "\\x\\y").c_str());
  ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(y, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY);
  // Without a final backslash the last component is still a folder, not a file name.
  EXPECT_TRUE(y & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_NE(EnsureFolderExists(Text((root + "\\a\\b\\c\\").c_str())), 0) << "existing tree";
}

TEST(EnsureFolderExists, ReportsZeroOnADriveThatDoesNotExist) {
  // Wine maps only C: and Z: in a fresh prefix; find a free letter anyway.
  DWORD drives = GetLogicalDrives();
  char letter = 0;
  for (char c = 'Q'; c <= 'Y'; ++c) {
    if (!(drives & (1u << (c - 'A')))) {
      letter = c;
      break;
    }
  }
  ASSERT_NE(letter, 0);
  std::string path = std::string(1, letter) + ":\\Program Files\\Pellora\\";
  EXPECT_EQ(EnsureFolderExists(Text(path.c_str())), 0);
}

TEST(PayloadArchive, IsNotEmbeddedInTestPrograms) {
  // Only the installer carries the archive; elsewhere the view is empty, never garbage.
  EXPECT_TRUE(PayloadArchive().IsEmpty());
}

// -- the install button's click, with the real start window ------------------------------
// Test programs embed no payload: the archive written is empty, so the extraction fails
// before its first entry, with one progress event of 0.

constexpr wchar_t kBoxClass[] = L"VorrelKitMessageBox";
constexpr UINT kDuringPendingEvents = WM_APP + 7;

struct BoxSeen {
  bool shown = false;
  std::wstring title;
  std::vector<std::wstring> texts;  // its children, in creation order
};
BoxSeen box;

std::wstring WideText(HWND w) {
  wchar_t buffer[256] = {};
  GetWindowTextW(w, buffer, 256);
  return buffer;
}

BOOL CALLBACK CollectText(HWND child, LPARAM) {
  box.texts.push_back(WideText(child));
  return TRUE;
}

BOOL CALLBACK FindBox(HWND w, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(w, name, 32);
  if (lstrcmpW(name, kBoxClass) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

// Notes the failure box and presses its button; the box's own loop runs this timer. Only
// this thread's box counts: other test programs in the prefix may show theirs meanwhile.
void CALLBACK CloseFailureBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&found));
  if (!found) return;
  KillTimer(nullptr, id);
  box.shown = true;
  box.title = WideText(found);
  EnumChildWindows(found, CollectText, 0);
  PostMessageW(found, WM_KEYDOWN, VK_RETURN, 0);
}

// Runs inside the flow's one pass over pending events, right before the extraction.
void (*duringPendingEvents)() = nullptr;

LRESULT CALLBACK HelperProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kDuringPendingEvents) {
    if (duringPendingEvents) duringPendingEvents();
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

HWND HelperWindow() {
  static HWND helper = [] {
    WNDCLASSW c = {};
    c.lpfnWndProc = HelperProc;
    c.lpszClassName = L"VorrelInstallFlowTestHelper";
    RegisterClassW(&c);
    return CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }();
  return helper;
}

std::string ShareError(const std::string& path, DWORD access) {
  HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
  CloseHandle(h);
  return "opened";
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestrava";
constexpr char kStandInKey[] = "Software\\VorrelInstallFlowTest";

// Each test has folders of its own, its own temporary folder (TMP) and, instead of
// HKEY_LOCAL_MACHINE, a key under HKEY_CURRENT_USER, so nothing reaches the shared prefix.
class InstallClick : public testing::Test {
 protected:
  void SetUp() override {
    LoadRealStartWindowOnce();
    root_ = TempFolder() + "VorrelInstallFlowTest\\" + testing::UnitTest::GetInstance()->current_test_info()->name() +
            "\\";
    CreateDirectoryA((TempFolder() + "VorrelInstallFlowTest").c_str(), nullptr);
    CreateDirectoryA(root_.c_str(), nullptr);
    temp_ = root_ + "temp\\";
    CreateDirectoryA(temp_.c_str(), nullptr);
    archive_ = temp_ + "Pellora.zip";
    DeleteFileA(archive_.c_str());
    destination_ = root_ + "installed\\";

    char tmp[1024] = {};
    hadTmp_ = GetEnvironmentVariableA("TMP", tmp, sizeof tmp) > 0;
    oldTmp_ = tmp;
    SetEnvironmentVariableA("TMP", temp_.c_str());
    GetCurrentDirectoryA(sizeof tmp, tmp);
    oldDirectory_ = tmp;

    RegDeleteTreeA(HKEY_CURRENT_USER, kStandInKey);
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kStandInKey, &standIn_), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, standIn_), ERROR_SUCCESS);

    SetFolderBox(destination_.c_str());
    WriteControlProperty(kInstallerWindow, kInstallButton, kButtonCaption, kWholeProperty,
                         PropertyValue::OfText("安装"));
    WriteControlProperty(kInstallerWindow, kInstallButton, kButtonDisabled, kWholeProperty,
                         PropertyValue::OfLogical(false));
    box = BoxSeen();
    duringPendingEvents = nullptr;
  }

  void TearDown() override {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (standIn_) RegCloseKey(standIn_);
    RegDeleteTreeA(HKEY_CURRENT_USER, kStandInKey);
    SetEnvironmentVariableA("TMP", hadTmp_ ? oldTmp_.c_str() : nullptr);
    SetCurrentDirectoryA(oldDirectory_.c_str());
    duringPendingEvents = nullptr;
  }

  // Clicks "安装" with a message waiting for the pass over pending events.
  void ClickInstall() {
    PostMessageW(HelperWindow(), kDuringPendingEvents, 0, 0);
    UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseFailureBox);
    OnInstallClicked();
    KillTimer(nullptr, timer);
    MSG m;
    while (PeekMessageW(&m, HelperWindow(), kDuringPendingEvents, kDuringPendingEvents, PM_REMOVE)) {
    }
  }

  static Text Caption() { return ReadControlText(kInstallerWindow, kInstallButton, kButtonCaption); }
  static bool ButtonDisabled() {
    return ReadControlProperty(kInstallerWindow, kInstallButton, kButtonDisabled, kWholeProperty).integer != 0;
  }
  static void ExpectTheFailureBox() {
    EXPECT_TRUE(box.shown) << "no failure box";
    EXPECT_EQ(box.title, L"\u544A\u8B66 :");
    EXPECT_EQ(box.texts, (std::vector<std::wstring>{L"\u5B89\u88C5\u5931\u8D25\uFF01", L"\u786E\u5B9A"}));
  }

  std::string root_, temp_, archive_, destination_;

 private:
  bool hadTmp_ = false;
  std::string oldTmp_, oldDirectory_;
  HKEY standIn_ = nullptr;
};

std::string heldWhilePending;
std::string archiveSeenWhilePending;

TEST_F(InstallClick, ExtractionThatFailsEarlyShowsTheFailureBoxAndLeavesTheButtonDisabled) {
  archiveSeenWhilePending = archive_;
  heldWhilePending = "not asked";
  duringPendingEvents = [] { heldWhilePending = ShareError(archiveSeenWhilePending, GENERIC_WRITE); };
  ClickInstall();

  ExpectTheFailureBox();
  EXPECT_STREQ(Caption().c_str(), "0%");
  EXPECT_TRUE(ButtonDisabled());
  // Kept from being replaced from the write until the extraction has ended.
  EXPECT_EQ(heldWhilePending, "error " + std::to_string(ERROR_SHARING_VIOLATION));
  // Let go once the extraction has ended; nothing is undone: the archive file and the
  // registry values stay.
  EXPECT_EQ(ShareError(archive_, GENERIC_WRITE), "opened");
  char value[MAX_PATH] = {};
  DWORD size = sizeof value;
  EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayIcon", RRF_RT_REG_SZ, nullptr, value, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::string(value), destination_ + "Vorrel.exe");
}

TEST_F(InstallClick, ArchiveFileThatCannotBeWrittenIsNeverExtracted) {
  // A file planted at the archive's path and held open elsewhere, readable but not writable.
  {
    HANDLE f = CreateFileA(archive_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, "planted", 7, &written, nullptr);
    CloseHandle(f);
  }
  HANDLE holder = CreateFileA(archive_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  ClickInstall();
  CloseHandle(holder);

  ExpectTheFailureBox();
  EXPECT_STREQ(Caption().c_str(), "安装") << "an extraction event came";
  EXPECT_TRUE(ButtonDisabled());
  EXPECT_EQ(ReadWholeFile(archive_), "planted");
}

std::string movedDestination;

TEST_F(InstallClick, WithoutATemporaryFolderTheArchiveIsPelloraZipInTheCurrentFolder) {
  // A TMP longer than a path may be: the temporary folder cannot be found.
  SetEnvironmentVariableA("TMP", ("C:\\" + std::string(300, 'x')).c_str());
  const std::string current = root_ + "current\\";
  CreateDirectoryA(current.c_str(), nullptr);
  DeleteFileA((current + "Pellora.zip").c_str());
  ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
  // A new folder chosen while events are handled: the extraction makes it only when it
  // found its archive file.
  movedDestination = root_ + "chosen meanwhile\\";
  RemoveDirectoryA(movedDestination.c_str());
  duringPendingEvents = [] { SetFolderBox(movedDestination.c_str()); };
  ClickInstall();

  ExpectTheFailureBox();
  EXPECT_STREQ(Caption().c_str(), "0%");
  EXPECT_NE(GetFileAttributesA((current + "Pellora.zip").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(IsDirectory(movedDestination)) << "the extraction did not find Pellora.zip in the current folder";
}

}  // namespace

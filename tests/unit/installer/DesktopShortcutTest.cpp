/*
 * Tests CreateDesktopShortcut in two ways. The DesktopShortcut fixture runs it against the real
 * shell, records each property set through ObservePropertySets, and reads the saved file back with
 * ReadShortcut. ShortcutWithFakeShell routes object creation to a FakeShell that journals calls,
 * fails chosen members and counts references. That checks, for each failing step, the result, the
 * calls still made and that every object is released. Both fixtures check that the name argument
 * is rewritten in place to the shortcut path.
 */
#include "installer/DesktopShortcut.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeShell.h"
#include "ReplacedFunctions.h"
#include "base/TextCommands.h"
#include "installer/SpecialFolders.h"
#include "runtime/Com.h"
#include "runtime/FileCommands.h"

namespace {

// One observed property assignment. Text and integer are both captured whatever the kind, and the
// tests read the field that matches kind.
struct PropertySet {
  std::string name;
  ComArgument::Kind kind;
  std::string text;
  int32_t integer;
};

// Kept in call order by RecordPropertySet. It is cleared in SetUp, and again before each case that
// looks up a single property.
std::vector<PropertySet> propertySets;

void RecordPropertySet(const Text& name, const ComArgument& value) {
  propertySets.push_back({name.c_str(), value.GetKind(), value.GetText().c_str(), value.GetInteger()});
}

// Returns the first set with that name, or null when the property was never set.
const PropertySet* FindSet(const char* name) {
  for (const PropertySet& set : propertySets) {
    if (set.name == name) return &set;
  }
  return nullptr;
}

// What a saved shortcut holds, read back through the shell's own link object so the check
// does not go through the script host object that wrote it.
struct SavedShortcut {
  // False when the link object could not be made or the file would not load. The other fields then
  // stay empty.
  bool loaded = false;
  std::string target, workingDirectory, description, arguments, iconPath;
  int iconIndex = -1;
};

// Converts the path from the ANSI code page to wide characters for IPersistFile::Load. Each field
// is assigned only if its getter succeeds.
SavedShortcut ReadShortcut(const Text& path) {
  SavedShortcut saved;
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link)))) {
    return saved;
  }
  IPersistFile* file = nullptr;
  wchar_t widePath[MAX_PATH];
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH) > 0 &&
      SUCCEEDED(file->Load(widePath, STGM_READ))) {
    saved.loaded = true;
    char buffer[MAX_PATH] = {};
    // SLGP_RAWPATH asks for the stored target without expanding environment strings.
    if (SUCCEEDED(link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH))) saved.target = buffer;
    buffer[0] = '\0';
    if (SUCCEEDED(link->GetWorkingDirectory(buffer, MAX_PATH))) saved.workingDirectory = buffer;
    buffer[0] = '\0';
    if (SUCCEEDED(link->GetDescription(buffer, MAX_PATH))) saved.description = buffer;
    buffer[0] = '\0';
    if (SUCCEEDED(link->GetArguments(buffer, MAX_PATH))) saved.arguments = buffer;
    buffer[0] = '\0';
    if (SUCCEEDED(link->GetIconLocation(buffer, MAX_PATH, &saved.iconIndex))) saved.iconPath = buffer;
  }
  // file is null when QueryInterface failed. link is always held here, because the function
  // returned early if it could not be made.
  if (file) file->Release();
  link->Release();
  return saved;
}

// Opens with no sharing and CREATE_ALWAYS, so an existing file is truncated. It retries up to 50
// times, 100 ms apart, about five seconds in all.
void WriteTestFile(const Text& path, const char* bytes) {
  // Wine's menu builder, started by each saved shortcut, may still be reading a shortcut or its
  // target for a moment.
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 50 && file == INVALID_HANDLE_VALUE; ++i) {
    file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Sleep(100);
  }
  // ASSERT in a void helper returns only from the helper; the calling test goes on.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path.c_str();
  DWORD written = 0;
  // Writes strlen bytes, so an empty string leaves an empty file.
  WriteFile(file, bytes, static_cast<DWORD>(strlen(bytes)), &written, nullptr);
  CloseHandle(file);
}

// Makes a test folder holding a two-byte Vorrel.exe, a Tool without an extension and an empty
// icon, and observes property sets for the whole test.
class DesktopShortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paired with OleUninitialize in TearDown.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    propertySets.clear();
    com_testing::ObservePropertySets(RecordPropertySet);
    desktop_ = GetSpecialFolder(3);
    // Every expected shortcut path is built from desktop_, so an empty one would make the checks
    // meaningless.
    ASSERT_FALSE(desktop_.IsEmpty());
    folder_ = GetSpecialFolder(11) + "VorrelShortcutTest\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA((folder_ + "UI").c_str(), nullptr);
    CreateDirectoryA((folder_ + "Sub").c_str(), nullptr);
    WriteTestFile(folder_ + "Vorrel.exe", "MZ");
    WriteTestFile(folder_ + "Tool", "MZ");
    WriteTestFile(folder_ + "UI\\ICO.ico", "");
  }

  void TearDown() override {
    com_testing::ObservePropertySets(nullptr);
    // Each name passed to Create is removed, whether the shortcut was made or not, because Create
    // records the rewritten name either way.
    for (const Text& path : made_) RemoveFile(path);
    OleUninitialize();
  }

  // Calls with the given name and remembers the shortcut path for clean-up.
  bool Create(Text& name, const Text& target, const std::optional<Text>& icon = std::nullopt, int32_t style = 0,
              const Text& description = {}) {
    // The name is rewritten in place even when creation fails, which is why it is recorded after
    // the call.
    bool made = CreateDesktopShortcut(name, target, {}, icon, style, description);
    made_.push_back(name);
    return made;
  }

  Text desktop_;
  Text folder_;
  std::vector<Text> made_;
};

}  // namespace

TEST_F(DesktopShortcut, InstallersOwnCallSavesVorrelLnkOnTheDesktop) {
  Text name("Vorrel");
  Text target = folder_ + "Vorrel.exe";
  ASSERT_TRUE(Create(name, target, folder_ + "UI\\ICO.ico", 1, "By:Trennick"));
  EXPECT_STREQ(name.c_str(), (desktop_ + "Vorrel.lnk").c_str());
  EXPECT_TRUE(FileExists(name));

  SavedShortcut saved = ReadShortcut(name);
  ASSERT_TRUE(saved.loaded);
  EXPECT_EQ(saved.target, target.c_str());
  EXPECT_EQ(saved.workingDirectory, folder_.c_str());
  EXPECT_EQ(saved.description, "By:Trennick");
  EXPECT_EQ(saved.arguments, "");

  // Wine's shortcut object refuses an icon location without ",index" (Windows takes it) and
  // saves show-command 0 for window style 1, so these are checked as passed, not as saved.
  const char* order[] = {"TargetPath", "WorkingDirectory", "IconLocation", "WindowStyle",
                         "Description", "Arguments", "Hotkey"};
  // Exactly seven properties, in this order. Window style goes as an integer, and the empty
  // arguments and hotkey go as text.
  ASSERT_EQ(propertySets.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(propertySets[i].name, order[i]);
  EXPECT_EQ(propertySets[2].text, (folder_ + "UI\\ICO.ico").c_str());
  EXPECT_EQ(propertySets[3].kind, ComArgument::Kind::kInteger);
  EXPECT_EQ(propertySets[3].integer, 1);
  EXPECT_EQ(propertySets[5].kind, ComArgument::Kind::kText);
  EXPECT_EQ(propertySets[5].text, "");
  EXPECT_EQ(propertySets[6].text, "");
}

// The shortcut is saved over a file that is not a shortcut, and the result loads as a link.
TEST_F(DesktopShortcut, OlderFileAtTheShortcutPathIsReplaced) {
  WriteTestFile(desktop_ + "Vorrel.lnk", "not a shortcut");
  Text name("Vorrel");
  ASSERT_TRUE(Create(name, folder_ + "Vorrel.exe"));
  EXPECT_TRUE(ReadShortcut(name).loaded);
}

TEST_F(DesktopShortcut, NameBecomesTheShortcutPathOnTheDesktop) {
  struct Case {
    Text name;
    const char* file;  // expected file name in the desktop directory
  } cases[] = {
      {folder_ + "My Tool.exe", "My Tool.lnk"},  // a path: its file name without extension
      {"Vorrel Test.LNK", "Vorrel Test.LNK"},    // ".lnk" in any case: nothing appended
      {"Vorrel.lnk.old", "Vorrel.lnk.old"},      // ... at any place
      // 昞 (95 5C) holds no backslash: the name is kept whole, its extension included.
      {"My\x95\x5C" "Tool.exe", "My\x95\x5C" "Tool.exe.lnk"},
  };
  for (Case& c : cases) {
    bool made = Create(c.name, folder_ + "Vorrel.exe");
    EXPECT_STREQ(c.name.c_str(), (desktop_ + c.file).c_str());
    // Windows' script host only saves names ending in .lnk or .url.
    Text file(c.file);
    // FindInText is 1-based, so '.lnk' ends the name exactly when it is found at length minus 3.
    // For 'Vorrel Test.LNK' (15 bytes) that is position 12, but 'Vorrel.lnk.old' finds it at 7,
    // not 11, and is not checked for a saved file.
    if (FindInText(file, ".lnk", 1, true) == static_cast<int32_t>(file.Length()) - 3) {
      EXPECT_TRUE(made) << c.file;
      EXPECT_TRUE(FileExists(c.name)) << c.file;
    }
  }
}

// For each target, the older file at the shortcut path is deleted, then the call fails before any
// property is set. The name is still rewritten.
TEST_F(DesktopShortcut, TargetWithoutAFolderFailsAfterDeletingTheOlderFile) {
  for (const char* target : {"Vorrel.exe", "", "C:\\", "Vorrel\\"}) {
    Text path = desktop_ + "VorrelNoFolder.lnk";
    WriteTestFile(path, "old");
    Text name("VorrelNoFolder");
    EXPECT_FALSE(Create(name, target)) << target;
    EXPECT_STREQ(name.c_str(), path.c_str());
    EXPECT_FALSE(FileExists(path)) << target;
    EXPECT_TRUE(propertySets.empty()) << target;
  }
}

// The working directory is the target cut after its last separator that has something after it.
// folder_ + 'Sub\\' gives folder_, and a UNC path keeps its server and share.
TEST_F(DesktopShortcut, WorkingDirectoryIsEveryPieceButTheLast) {
  struct Case {
    Text target;
    Text workingDirectory;
  } cases[] = {
      {folder_ + "Vorrel.exe", folder_},
      {folder_ + "Sub\\", folder_},  // no empty last piece: the parent of Sub
      {"\\\\server\\share\\app.exe", "\\\\server\\share\\"},
  };
  for (const Case& c : cases) {
    propertySets.clear();
    Text name("VorrelWorkingDirectory");
    Create(name, c.target);
    const PropertySet* set = FindSet("WorkingDirectory");
    ASSERT_NE(set, nullptr) << c.target.c_str();
    EXPECT_EQ(set->text, c.workingDirectory.c_str());
  }
}

TEST_F(DesktopShortcut, OmittedIconDefaultsByTheTargetsExtension) {
  struct Case {
    Text target;
    std::optional<Text> icon;
    Text expected;
  } cases[] = {
      {folder_ + "Vorrel.exe", std::nullopt, folder_ + "Vorrel.exe,0"},
      {folder_ + "Tool", std::nullopt, "SHELL32.dll,4"},
      {folder_ + "Vorrel.exe", Text(""), ""},  // supplied empty: no default
  };
  for (const Case& c : cases) {
    propertySets.clear();
    Text name("VorrelIcon");
    ASSERT_TRUE(Create(name, c.target, c.icon)) << c.target.c_str();
    const PropertySet* set = FindSet("IconLocation");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->text, c.expected.c_str());
    const PropertySet* style = FindSet("WindowStyle");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->integer, 0);
  }
  // With an index the icon location reaches the saved file under Wine too.
  Text name("VorrelIcon");
  ASSERT_TRUE(Create(name, folder_ + "Vorrel.exe"));
  SavedShortcut saved = ReadShortcut(name);
  ASSERT_TRUE(saved.loaded);
  EXPECT_EQ(saved.iconPath, (folder_ + "Vorrel.exe").c_str());
  EXPECT_EQ(saved.iconIndex, 0);
}

namespace {

// The fake shell object that CreateComObject hands out; null: no object can be made.
FakeShell* fakeShell = nullptr;
// Class name and type-library file of the last object requested, checked so the code asks for the
// expected shell class.
std::string askedClass;
std::string askedLibrary;

// Records the request, then returns fakeShell through its IDispatch interface with one reference
// added for the caller. It returns null when no fake is set, so creation fails.
IUnknown* MakeFakeShell(const Text& className, const Text& typeLibraryFile) {
  askedClass = className.c_str();
  askedLibrary = typeLibraryFile.c_str();
  if (fakeShell == nullptr) return nullptr;
  fakeShell->AddRef();
  return static_cast<IDispatch*>(fakeShell);
}

// Replacement for SHGetSpecialFolderPathA that always fails, which leaves GetSpecialFolder empty.
BOOL WINAPI NoSpecialFolder(HWND, LPSTR, int, BOOL) { return FALSE; }

struct StepCase {
  const char* label;
  bool shellMade;
  bool shortcutGiven;  // "CreateShortcut" gives an object back
  const char* failing;  // the member that returns an error, or null
  bool result;
  // Length of the expected prefix of everyCall; 9 is the whole sequence through Save().
  size_t calls;  // how many of the full sequence of calls are made
};

// Each test sends object creation to MakeFakeShell. TearDown restores normal creation and clears
// fakeShell, so no later test reaches a FakeShell that has left scope.
class ShortcutWithFakeShell : public testing::TestWithParam<StepCase> {
 protected:
  void SetUp() override {
    journal_.clear();
    askedClass.clear();
    askedLibrary.clear();
    com_testing::CreateObjectsWith(MakeFakeShell);
  }
  void TearDown() override {
    com_testing::CreateObjectsWith(nullptr);
    fakeShell = nullptr;
  }

  std::vector<std::string> journal_;
};

TEST_P(ShortcutWithFakeShell, EachStepsFailureGivesItsResultAndReleasesEverything) {
  const StepCase& c = GetParam();
  FakeShell shell(journal_);
  shell.givesShortcut = c.shortcutGiven;
  if (c.failing) {
    shell.failing.insert(c.failing);
    // The member name goes to both objects, so whichever object owns that member fails it.
    shell.Shortcut().failing.insert(c.failing);
  }
  fakeShell = c.shellMade ? &shell : nullptr;
  const Text desktop = GetSpecialFolder(3);
  const std::string folder = "D:\\Program Files\\Pellora\\";

  Text name("Vorrel");
  bool made = CreateDesktopShortcut(name, (folder + "Vorrel.exe").c_str(), "/quiet",
                                    Text((folder + "UI\\ICO.ico").c_str()), 1, "By:Trennick", "CTRL+ALT+V");

  EXPECT_EQ(made, c.result);
  EXPECT_STREQ(name.c_str(), (desktop + "Vorrel.lnk").c_str());
  EXPECT_EQ(askedClass, "WshShell");
  EXPECT_EQ(askedLibrary, "wshom.ocx");
  const std::vector<std::string> everyCall = {
      "CreateShortcut(\"" + std::string(desktop.c_str()) + "Vorrel.lnk\")",
      "TargetPath = \"" + folder + "Vorrel.exe\"",
      "WorkingDirectory = \"" + folder + "\"",
      "IconLocation = \"" + folder + "UI\\ICO.ico\"",
      "WindowStyle = 1",
      "Description = \"By:Trennick\"",
      "Arguments = \"/quiet\"",
      "Hotkey = \"CTRL+ALT+V\"",
      "Save()",
  };
  // Only the first c.calls entries are expected: a failure that stops the sequence leaves the
  // later calls out.
  EXPECT_EQ(journal_, std::vector<std::string>(everyCall.begin(), everyCall.begin() + c.calls));
  // Checked on failing paths too: every reference taken must be given back.
  EXPECT_EQ(shell.HeldByProgram(), 0u) << "the shell object is still held";
  EXPECT_EQ(shell.Shortcut().HeldByProgram(), 0u) << "the shortcut object is still held";
  EXPECT_EQ(shell.Shortcut().makerHeldWhileUsed, 0u) << "the shell object was kept while the shortcut was set";
}

// A missing shell, or a failing or empty CreateShortcut, fails the call. A refused TargetPath
// stops after two calls and fails. A refused IconLocation or Save still makes all nine calls and
// reports true.
INSTANTIATE_TEST_SUITE_P(
    Steps, ShortcutWithFakeShell,
    testing::Values(StepCase{"NothingFails", true, true, nullptr, true, 9},
                    StepCase{"NoShellObject", false, true, nullptr, false, 0},
                    StepCase{"CreateShortcutFails", true, true, "CreateShortcut", false, 1},
                    StepCase{"CreateShortcutGivesNoObject", true, false, nullptr, false, 1},
                    StepCase{"TargetRefusedSavesNothing", true, true, "TargetPath", false, 2},
                    StepCase{"LaterPropertyRefused", true, true, "IconLocation", true, 9},
                    StepCase{"SaveFailsUnreported", true, true, "Save", true, 9}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.label); });

// With the special-folder lookup made to fail, the shortcut path is just the name plus .lnk, and
// creation still goes ahead.
TEST_F(ShortcutWithFakeShell, WithoutADesktopFolderThePathIsTheNameAlone) {
  FakeShell shell(journal_);
  fakeShell = &shell;
  ReplacedFunctions replaced;
  replaced.Replace("SHGetSpecialFolderPathA", &NoSpecialFolder);
  ASSERT_TRUE(GetSpecialFolder(3).IsEmpty());

  Text name("Vorrel");
  EXPECT_TRUE(CreateDesktopShortcut(name, "D:\\Pellora\\Vorrel.exe"));
  EXPECT_STREQ(name.c_str(), "Vorrel.lnk");
  ASSERT_FALSE(journal_.empty());
  EXPECT_EQ(journal_[0], "CreateShortcut(\"Vorrel.lnk\")");
}

}  // namespace

#include "installer/InstallFlow.h"

#include <utility>

#include "base/PathText.h"
#include "base/TextCommands.h"
#include "installer/Handlers.h"
#include "installer/InstallerWindow.h"
#include "kit/MessageBox.h"
#include "runtime/Declared.h"
#include "runtime/EmbeddedData.h"
#include "runtime/FileCommands.h"
#include "runtime/MessagePumps.h"
#include "runtime/Properties.h"
#include "runtime/SystemCommands.h"
#include "zip/ZipComponent.h"

namespace {

constexpr int32_t kLocalMachine = 4;
constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestrava\\";
constexpr char kArchiveName[] = "Pellora.zip";
constexpr int32_t kTemporaryFolder = 11;

void WriteUninstallValue(const char* name, Text data) {
  WriteRegistryValue(kLocalMachine, Text(kUninstallKey) + name,
                     RegistryData::OfText(std::move(data)));
}

void ShowInstallFailed() {
  TextArray buttons = SplitText("确定");
  MessageBoxArgs args;
  args.title = Text("告警 :");
  args.message = Text("安装失败！");
  args.buttons = &buttons;
  ShowMessageBox(args);
}

}  // namespace

ByteSpan PayloadArchive() { return EmbeddedBlock("PAYLOAD"); }

int32_t EnsureFolderExists(const Text& path) {
  Text working = WithTrailingBackslash(path);
  return declared::MakeSureDirectoryPathExists(working.c_str());
}

void OnInstallClicked() {
  if (EnsureFolderExists(ReadFolderBox()) == 0) {
    ShowInstallFailed();
    return;
  }
  WriteControlProperty(kInstallerWindow, kInstallButton, kButtonDisabled, kWholeProperty,
                       PropertyValue::OfLogical(true));
  // The box is read afresh for each value: a folder chosen meanwhile is what counts.
  WriteUninstallValue("DisplayIcon", ReadFolderBox() + "Vorrel.exe");
  WriteUninstallValue("DisplayName", "Vorrel");
  WriteUninstallValue("DisplayVersion", "V1.0");
  WriteUninstallValue("UninstallString", Text("\"") + ReadFolderBox() + "Uninstall.exe\"");
  WriteUninstallValue("Publisher", "Trennick");
  Text archive = GetStandardFolder(kTemporaryFolder) + kArchiveName;
  // Held until the extraction has ended: what is extracted is what was written here, never a
  // file left or planted at that path, nor one swapped in meanwhile.
  HeldFile written = WriteBytesToHeldFile(archive, PayloadArchive());
  if (!written.IsHeld()) {
    ShowInstallFailed();
    return;
  }
  ProcessPendingEvents();
  Text destination = ReadFolderBox();
  ExtractArchive(kInstallerWindow, kZipComponent, archive, destination);
  // A whole extraction ends the program inside its last progress event, so coming back here
  // means the installation failed.
  written.Release();
  ShowInstallFailed();
}

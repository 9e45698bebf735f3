#include "base/TextCommands.h"
#include "installer/DesktopShortcut.h"
#include "installer/Handlers.h"
#include "installer/InstallerWindow.h"
#include "runtime/Lifecycle.h"
#include "runtime/MessagePumps.h"
#include "runtime/ProcessCommands.h"
#include "runtime/Properties.h"

namespace {

constexpr int32_t kComplete = 100;
constexpr int32_t kSettleMilliseconds = 1000;
constexpr int32_t kShortcutWindowStyle = 1;

}  // namespace

void OnExtractProgress(int32_t percentage) {
  WriteControlProperty(kInstallerWindow, kInstallButton, kButtonCaption, kWholeProperty,
                       PropertyValue::OfText(ToText(percentage) + "%"));
  if (percentage != kComplete) return;

  DelayWithEvents(kSettleMilliseconds);
  // The braces end each text's life right after its last use: ExitProgram never returns, so a
  // text still in scope there would never be released.
  {
    // Each read after the wait: a folder chosen during it is the one used.
    Text target = ReadFolderBox() + "Vorrel.exe";
    Text icon = ReadFolderBox() + "UI\\ICO.ico";
    Text name = "Vorrel";
    CreateDesktopShortcut(name, target, Text(), icon, kShortcutWindowStyle, "By:Trennick", Text());
  }
  {
    Text commandLine = Text("\"") + ReadFolderBox() + "Vorrel.exe\"";
    RunProgram(commandLine, false);
  }
  ExitProgram(0);
}

#include "installer/FolderSelection.h"

#include "base/PathText.h"
#include "base/TextCommands.h"
#include "installer/Handlers.h"
#include "installer/InstallerWindow.h"
#include "runtime/Declared.h"
#include "runtime/FolderPicker.h"
#include "runtime/Properties.h"

namespace {

int SystemDirectoryTest(const char* path) { return declared::PathIsDirectoryA(path); }

}  // namespace

bool IsFolder(const Text& path) { return declared::PathIsDirectoryA(path.Get()) == 16; }

void ApplyBrowseAnswer(Text answer, int (*directoryTest)(const char*)) {
  if (!answer.IsEmpty()) answer = WithTrailingBackslash(answer);
  if (directoryTest(answer.Get()) == 16) {
    WriteControlProperty(kInstallerWindow, kFolderBox, kEditboxContent, -1,
                         PropertyValue::OfText(answer));
  }
}

void OnBrowseClicked() { ApplyBrowseAnswer(BrowseForFolder("请选择安装位置"), SystemDirectoryTest); }

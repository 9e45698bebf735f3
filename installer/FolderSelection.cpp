/*
 * Handles the browse button: the picker's answer gets a trailing backslash and is written to the
 * folder box only once it is confirmed as a directory.
 */
#include "installer/FolderSelection.h"

#include "base/PathText.h"
#include "base/TextCommands.h"
#include "installer/Handlers.h"
#include "installer/InstallerWindow.h"
#include "runtime/Declared.h"
#include "runtime/FolderPicker.h"
#include "runtime/Properties.h"

// PathIsDirectoryA returns FILE_ATTRIBUTE_DIRECTORY, which is 16, for a directory.
bool IsFolder(const Text& path) { return declared::PathIsDirectoryA(path.Get()) == 16; }

void ApplyBrowseAnswer(Text answer) {
  // An empty answer is left empty rather than becoming "\".
  if (!answer.IsEmpty()) answer = WithTrailingBackslash(answer);
  if (IsFolder(answer)) {
    WriteControlProperty(kInstallerWindow, kFolderBox, kEditboxContent, kWholeProperty,
                         PropertyValue::OfText(answer));
  }
}

void OnBrowseClicked() { ApplyBrowseAnswer(BrowseForFolder("请选择安装位置")); }

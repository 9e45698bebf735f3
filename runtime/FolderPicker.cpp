/*
 * Runs the shell folder picker under a ModalScope and converts the chosen item to a path.
 */
#include "runtime/FolderPicker.h"

#include <windows.h>
#include <shlobj.h>

#include "runtime/ModalScope.h"

Text BrowseForFolder(const Text& prompt, bool includeFiles) {
  PIDLIST_ABSOLUTE item = nullptr;
  {
    ModalScope modal;
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.hwndOwner = IsWindow(modal.Active()) ? modal.Active() : nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = prompt.c_str();
    info.ulFlags = BIF_EDITBOX | (includeFiles ? BIF_BROWSEINCLUDEFILES : 0);
    // The scope ends right after this call, so the form windows are enabled again before the path
    // is read.
    item = SHBrowseForFolderA(&info);
  }

  Text result;
  if (item) {
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDListA(item, path)) result = Text(path);
    // The shell allocated the item, so it must be freed with CoTaskMemFree.
    CoTaskMemFree(item);
  }
  return result;
}

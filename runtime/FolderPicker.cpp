#include "runtime/FolderPicker.h"

#include <windows.h>
#include <shlobj.h>

#include "runtime/Controls.h"

namespace {

constexpr int kMaxNotedWindows = 32;

struct NotedWindow {
  HWND window;
  bool enabled;
};

}  // namespace

Text BrowseForFolder(const Text& prompt, bool includeFiles) {
  HWND active = GetActiveWindow();
  HWND foreground = GetForegroundWindow();

  HWND forms[kMaxNotedWindows];
  int formCount = LoadedFormWindows(forms, kMaxNotedWindows);
  NotedWindow noted[kMaxNotedWindows];
  int notedCount = 0;
  for (int i = 0; i < formCount; ++i) {
    if (GetWindowLongPtrA(forms[i], GWL_STYLE) & WS_CHILD) continue;
    noted[notedCount++] = {forms[i], IsWindowEnabled(forms[i]) != FALSE};
    EnableWindow(forms[i], FALSE);
  }

  char displayName[MAX_PATH] = {};
  BROWSEINFOA info = {};
  info.hwndOwner = IsWindow(active) ? active : nullptr;
  info.pszDisplayName = displayName;
  info.lpszTitle = prompt.c_str();
  info.ulFlags = BIF_EDITBOX | (includeFiles ? BIF_BROWSEINCLUDEFILES : 0);
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);

  for (int i = 0; i < notedCount; ++i) {
    if (IsWindow(noted[i].window)) EnableWindow(noted[i].window, noted[i].enabled);
  }
  if (foreground && IsWindow(foreground)) SetForegroundWindow(foreground);
  if (active && IsWindow(active)) SetActiveWindow(active);

  Text result;
  if (item) {
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDListA(item, path)) result = Text(path);
    CoTaskMemFree(item);
  }
  return result;
}

// A harmless library planted beside the installer under the names of system libraries.
// When anything loads it, it leaves "planted-<its file name>.loaded" in its own folder,
// so a test can tell that the system copy was not the one taken.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH + 32];
  DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return TRUE;
  wchar_t* name = path;
  for (wchar_t* p = path; *p; ++p)
    if (*p == L'\\') name = p + 1;
  wchar_t file[MAX_PATH];
  lstrcpynW(file, name, MAX_PATH);
  wsprintfW(name, L"planted-%s.loaded", file);
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return TRUE;
}

#pragma once
// Windows functions the program declares itself. Each is bound by name on its first call,
// from the system directory only; one that cannot be bound is the fatal error
// "无法找到指定DLL库文件“<library>”中的输出命令“<function>”" (or, for a declaration without a
// library, "无法找到指定DLL库文件中的输出命令“<function>”"). Texts are passed exactly as held:
// a null pointer stays null. No Windows types here, so callers need no <windows.h>.

#include <cstdint>

namespace declared {

int MakeSureDirectoryPathExists(const char* path);  // dbghelp.dll
int PathIsDirectoryA(const char* path);             // shlwapi.dll
char* PathFindFileNameA(const char* path);          // shlwapi.dll; points into `path`
char* PathFindExtensionA(const char* path);         // shlwapi.dll; points into `path`
// Declared without a library: looked up in kernel32, gdi32, user32, advapi32, mpr, shell32.
int SHGetSpecialFolderPathA(void* owner, char* buffer, int csidl, int create);
uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size);  // kernel32.dll
uint32_t GetSystemDirectoryA(char* buffer, uint32_t size);   // kernel32.dll
uint32_t GetTempPathA(uint32_t size, char* buffer);          // kernel32.dll

// Releases the libraries loaded for these functions (the run time's clean-up).
void ReleaseDeclaredLibraries();

}  // namespace declared

namespace declared_testing {
// Test seam: calls of the named function go to `replacement` (with the Windows function's own
// signature and calling convention) until RestoreAll, for system states that a test cannot make
// on a machine it shares, such as a desktop folder that cannot be found. Unknown names are ignored.
void Replace(const char* function, void* replacement);
void RestoreAll();
}  // namespace declared_testing

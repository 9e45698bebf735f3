/*
 * Binds each declared Windows function by name on its first call and caches the pointer in
 * `bound`, so later calls go straight through. Modules are loaded only by full system-directory
 * path, and those that export a function are kept in `modules` until ReleaseDeclaredLibraries
 * frees them and clears every cached pointer. A function that cannot be bound ends the program
 * through FatalError. The test seam swaps cached pointers and remembers what it displaced, so
 * RestoreAll can put the real binding back.
 */
#include "runtime/Declared.h"

#include <windows.h>

#include "base/Fatal.h"
#include "base/Text.h"

namespace declared {
namespace {

// Indexes into kDeclarations and the three per-function arrays below; kFunctionCount sizes them
// all.
enum Function {
  kMakeSureDirectoryPathExists,
  kPathIsDirectory,
  kPathFindFileName,
  kPathFindExtension,
  kSHGetSpecialFolderPath,
  kGetWindowsDirectory,
  kGetSystemDirectory,
  kGetTempPath,
  kFunctionCount
};

struct Declaration {
  const char* library;  // null: searched in kSearchOrder
  const char* name;
};

constexpr Declaration kDeclarations[kFunctionCount] = {
    {"dbghelp.dll", "MakeSureDirectoryPathExists"},
    {"shlwapi.dll", "PathIsDirectoryA"},
    {"shlwapi.dll", "PathFindFileNameA"},
    {"shlwapi.dll", "PathFindExtensionA"},
    {nullptr, "SHGetSpecialFolderPathA"},
    {"kernel32.dll", "GetWindowsDirectoryA"},
    {"kernel32.dll", "GetSystemDirectoryA"},
    {"kernel32.dll", "GetTempPathA"},
};

constexpr const char* kSearchOrder[] = {"Kernel32.dll", "Gdi32.dll",    "User32.dll",
                                        "Advapi32.dll", "Mpr.dll",      "Shell32.dll"};

// Cached entry points, null until bound; a test replacement is stored here too.
void* bound[kFunctionCount];
// What a test replaced, to be bound again afterwards.
void* boundBeforeReplacing[kFunctionCount];
// Set once a test has replaced the function, so a second Replace keeps the first saved pointer.
bool replaced[kFunctionCount];

// Modules loaded for the declarations, released by the clean-up.
constexpr int kMaxModules = 8;
HMODULE modules[kMaxModules];
int moduleCount = 0;

// Loads by full system-directory path, so a DLL planted beside the program is never taken.
HMODULE LoadSystemLibrary(const char* library) {
  // The extra 32 bytes hold the backslash and up to 30 characters of the library name. In the
  // worst case the directory is 259 characters, the backslash sits at 259 and the copy ends by
  // 290, inside the 292-byte buffer.
  char path[MAX_PATH + 32];
  UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
  // Zero is a failed call, and MAX_PATH or more means the buffer was too small, so there is no
  // usable directory.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  path[length] = '\\';
  lstrcpynA(path + length + 1, library, 31);
  return LoadLibraryExA(path, nullptr, 0);
}

void* FindIn(const char* library, const char* name) {
  HMODULE module = LoadSystemLibrary(library);
  if (module == nullptr) return nullptr;
  void* proc = reinterpret_cast<void*>(GetProcAddress(module, name));
  // A module without the export is freed at once, so the search over kSearchOrder leaves only the
  // library that supplied the name loaded.
  if (proc == nullptr) {
    FreeLibrary(module);
  } else if (moduleCount < kMaxModules) {
    modules[moduleCount++] = module;  // beyond that it simply stays loaded
  }
  return proc;
}

void* Bind(Function f) {
  // Returns the cached pointer, which is either the earlier binding or a test replacement.
  if (bound[f] != nullptr) return bound[f];
  const Declaration& d = kDeclarations[f];
  void* proc = nullptr;
  if (d.library != nullptr) {
    proc = FindIn(d.library, d.name);
    if (proc == nullptr) {
      Text message = Text("无法找到指定DLL库文件“") + d.library + "”中的输出命令“" + d.name + "”";
      // FatalError does not return, so past this point `proc` is never null.
      FatalError(message.c_str());
    }
  } else {
    // The first library in kSearchOrder that exports the name wins, and the rest are not loaded.
    for (const char* library : kSearchOrder) {
      if ((proc = FindIn(library, d.name)) != nullptr) break;
    }
    if (proc == nullptr) {
      Text message = Text("无法找到指定DLL库文件中的输出命令“") + d.name + "”";
      FatalError(message.c_str());
    }
  }
  bound[f] = proc;
  return proc;
}

template <typename Fn>
Fn As(Function f) {
  return reinterpret_cast<Fn>(Bind(f));
}

}  // namespace

// Each wrapper casts the bound pointer to the Windows function's own signature and calling
// convention. GetTempPathA keeps that function's size-first argument order.
int MakeSureDirectoryPathExists(const char* path) {
  return As<BOOL(WINAPI*)(PCSTR)>(kMakeSureDirectoryPathExists)(path);
}

int PathIsDirectoryA(const char* path) { return As<BOOL(WINAPI*)(LPCSTR)>(kPathIsDirectory)(path); }

char* PathFindFileNameA(const char* path) {
  return As<LPSTR(WINAPI*)(LPCSTR)>(kPathFindFileName)(path);
}

char* PathFindExtensionA(const char* path) {
  return As<LPSTR(WINAPI*)(LPCSTR)>(kPathFindExtension)(path);
}

int SHGetSpecialFolderPathA(void* owner, char* buffer, int csidl, int create) {
  return As<BOOL(WINAPI*)(HWND, LPSTR, int, BOOL)>(kSHGetSpecialFolderPath)(
      static_cast<HWND>(owner), buffer, csidl, create);
}

uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size) {
  return As<UINT(WINAPI*)(LPSTR, UINT)>(kGetWindowsDirectory)(buffer, size);
}

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) {
  return As<UINT(WINAPI*)(LPSTR, UINT)>(kGetSystemDirectory)(buffer, size);
}

uint32_t GetTempPathA(uint32_t size, char* buffer) {
  return As<DWORD(WINAPI*)(DWORD, LPSTR)>(kGetTempPath)(size, buffer);
}

void ReleaseDeclaredLibraries() {
  for (int i = 0; i < moduleCount; ++i) FreeLibrary(modules[i]);
  moduleCount = 0;
  // The cached pointers point into the modules just freed, so clearing them makes the next call
  // bind again.
  for (auto& proc : bound) proc = nullptr;
}

}  // namespace declared

namespace declared_testing {

void Replace(const char* function, void* replacement) {
  using namespace declared;
  for (int f = 0; f < kFunctionCount; ++f) {
    if (lstrcmpA(kDeclarations[f].name, function) != 0) continue;
    // Matching compares the full exported name, such as "PathIsDirectoryA".
    if (!replaced[f]) boundBeforeReplacing[f] = bound[f];
    replaced[f] = true;
    bound[f] = replacement;
  }
}

void RestoreAll() {
  using namespace declared;
  for (int f = 0; f < kFunctionCount; ++f) {
    if (replaced[f]) bound[f] = boundBeforeReplacing[f];
    replaced[f] = false;
  }
}

}  // namespace declared_testing

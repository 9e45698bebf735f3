#pragma once
// Files and folders for the ZIP component's tests under Wine: a scratch folder under the
// temporary folder that removes itself, file helpers and Unix links. The archives come from
// support/ZipBuilder.h.

#include <windows.h>

#include <string>

#include "support/ZipBuilder.h"

namespace ziptest {

inline std::wstring Wide(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), wide.data(), int(wide.size())));
  return wide;
}

// The file's bytes, or "<missing>".
inline std::string ReadFileBytesW(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(h);
  return bytes;
}

inline std::string ReadFileBytes(const std::string& path) { return ReadFileBytesW(Wide(path)); }

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (h != INVALID_HANDLE_VALUE) {
    if (!bytes.empty()) WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
  }
}

inline bool Exists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Removes the folder and what it holds; links are not followed (UnixLink removes its own).
inline void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(h, &found));
    FindClose(h);
  }
  RemoveDirectoryW(path.c_str());
}

// The Unix path of a Windows path, single-quoted for the shell (Wine's own function).
inline std::string UnixPath(const std::string& windowsPath) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  char* path = unixName ? unixName(Wide(windowsPath).c_str()) : nullptr;
  if (path == nullptr) return "''";
  std::string quoted = std::string("'") + path + "'";
  HeapFree(GetProcessHeap(), 0, path);
  return quoted;
}

// Runs a shell command on the Unix side of Wine; true when it exits with 0. Wine starts a
// Unix program given by its Z: path but hands back no handle to wait on, so the command
// leaves its exit status in a file.
inline bool RunUnixShell(const std::string& command) {
  static int counter = 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string status =
      std::string(temp) + "vorrel-zip-shell-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  std::string line = "Z:\\bin\\sh -c \"" + command + " ; echo $? >" + UnixPath(status) + ".part ; mv " +
                     UnixPath(status) + ".part " + UnixPath(status) + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  for (int i = 0; i < 1000; ++i) {
    const std::string code = ReadFileBytes(status);
    if (code != "<missing>") {
      DeleteFileA(status.c_str());
      return code == "0\n";
    }
    Sleep(10);
  }
  return false;
}

// A Unix symbolic link `link` -> `target` (Windows paths; the target need not exist), removed
// again on the Unix side: Windows functions would act on its target under Wine.
class UnixLink {
 public:
  UnixLink(const std::string& target, const std::string& link) : link_(UnixPath(link)) {
    made_ = RunUnixShell("ln -s " + UnixPath(target) + " " + link_);
  }
  ~UnixLink() { RunUnixShell("rm -f " + link_); }
  bool Made() const { return made_; }

 private:
  std::string link_;
  bool made_ = false;
};

// A fresh folder "<temp>vorrel-zip-test-<pid>-<n>", removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "vorrel-zip-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
    RemoveTree(Wide(path_));
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~ScratchFolder() { RemoveTree(Wide(path_)); }
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

}  // namespace ziptest

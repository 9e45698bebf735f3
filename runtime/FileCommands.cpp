#include "runtime/FileCommands.h"

#include <windows.h>

#include "runtime/ScopedWin.h"

bool FileExists(const Text& name) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(name.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

bool RemoveFile(const Text& name) { return DeleteFileA(name.c_str()) != FALSE; }

HeldFile::HeldFile(HeldFile&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

HeldFile::~HeldFile() { Release(); }

void HeldFile::Release() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

HeldFile WriteBytesToHeldFile(const Text& name, ByteSpan bytes) {
  if (name.IsEmpty()) return HeldFile();
  // No write or delete sharing: from here until Release nobody can change, replace or remove
  // the file, yet a reader that lets writers share it can open it beside this handle.
  AutoHandle file(CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return HeldFile();
  if (bytes.size > 0) {
    // One write takes at most a DWORD's worth.
    const DWORD size = static_cast<DWORD>(bytes.size);
    DWORD written = 0;
    if (size != bytes.size || !WriteFile(file.Get(), bytes.data, size, &written, nullptr) || written != size) {
      return HeldFile();
    }
  }
  return HeldFile(file.Detach());
}

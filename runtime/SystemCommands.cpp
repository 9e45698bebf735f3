#include "runtime/SystemCommands.h"

#include <shlobj.h>
#include <windows.h>

#include <cstring>

#include "base/PathText.h"
#include "runtime/ScopedWin.h"

namespace {

HKEY RootKey(int32_t root) {
  switch (root) {
    case 1:
      return HKEY_CLASSES_ROOT;
    case 2:
      return HKEY_CURRENT_CONFIG;
    case 4:
      return HKEY_LOCAL_MACHINE;
    case 5:
      return HKEY_USERS;
    default:
      return HKEY_CURRENT_USER;
  }
}

// One write of the whole block; a block of length 0 writes nothing and succeeds.
bool WriteWhole(HANDLE file, ByteSpan block) {
  if (block.size == 0) return true;
  if (static_cast<DWORD>(block.size) != block.size) return false;  // beyond what one write takes
  DWORD written = 0;
  return WriteFile(file, block.data, static_cast<DWORD>(block.size), &written, nullptr) && written == block.size;
}

}  // namespace

bool WriteRegistryValue(int32_t root, const Text& path, const RegistryData& value) {
  const char* bytes = path.c_str();
  const size_t length = path.Length();
  const ptrdiff_t split = LastBackslash(bytes, length);
  Text keyName = split < 0 ? Text() : Text(bytes, static_cast<size_t>(split));
  Text valueName = split < 0 ? path : Text(bytes + split + 1, length - split - 1);

  AutoRegKey key;
  HKEY parent = RootKey(root);
  if (RegOpenKeyExA(parent, keyName.c_str(), 0, KEY_WRITE, key.Out()) != ERROR_SUCCESS &&
      RegCreateKeyA(parent, keyName.c_str(), key.Out()) != ERROR_SUCCESS) {
    return false;
  }

  DWORD type = REG_SZ;
  const BYTE* data = nullptr;
  DWORD size = 0;
  DWORD dword = 0;
  switch (value.kind) {
    case RegistryData::Kind::Text:
      data = reinterpret_cast<const BYTE*>(value.text.c_str());
      size = static_cast<DWORD>(value.text.Length() + 1);
      break;
    case RegistryData::Kind::Integer:
      type = REG_DWORD;
      dword = static_cast<DWORD>(value.integer);
      data = reinterpret_cast<const BYTE*>(&dword);
      size = sizeof dword;
      break;
    case RegistryData::Kind::Bytes:
      type = REG_BINARY;
      if (static_cast<DWORD>(value.bytes.size) != value.bytes.size) return false;
      data = value.bytes.data;
      size = static_cast<DWORD>(value.bytes.size);
      break;
  }
  return RegSetValueExA(key.Get(), valueName.Get(), 0, type, data, size) == ERROR_SUCCESS;
}

Text GetStandardFolder(int32_t number) {
  static const int kShellFolders[] = {CSIDL_PERSONAL,  CSIDL_FAVORITES, CSIDL_DESKTOPDIRECTORY, CSIDL_FONTS,
                                      CSIDL_STARTMENU, CSIDL_PROGRAMS,  CSIDL_STARTUP,          CSIDL_APPDATA};
  char buffer[MAX_PATH + 1] = {};
  bool found = false;
  if (number >= 1 && number <= 8) {
    found = SHGetSpecialFolderPathA(nullptr, buffer, kShellFolders[number - 1], FALSE) != FALSE;
  } else if (number == 9 || number == 10 || number == 11) {
    // These return the needed size, larger than the buffer, when the path does not fit.
    UINT n = number == 9    ? GetWindowsDirectoryA(buffer, MAX_PATH)
             : number == 10 ? GetSystemDirectoryA(buffer, MAX_PATH)
                            : GetTempPathA(MAX_PATH, buffer);
    found = n > 0 && n < MAX_PATH;
  }
  if (!found) return Text();
  buffer[MAX_PATH] = '\0';
  Text path(buffer);
  return path.IsEmpty() ? path : WithTrailingBackslash(path);
}

bool WriteBytesToFile(const Text& name, std::initializer_list<ByteSpan> blocks) {
  if (name.IsEmpty()) return false;
  AutoHandle file(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  for (const ByteSpan& block : blocks) {
    if (!WriteWhole(file.Get(), block)) return false;
  }
  return true;
}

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
  if (!file.IsValid() || !WriteWhole(file.Get(), bytes)) return HeldFile();
  return HeldFile(file.Detach());
}

void ProcessPendingEvents() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (message.message == WM_QUIT) return;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return;
    if (message.message == WM_QUIT) {  // arrived between the two peeks: put it back
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

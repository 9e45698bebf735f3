#include "runtime/SystemCommands.h"

#include <windows.h>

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
  constexpr int32_t kTemporaryFolder = 11;
  if (number != kTemporaryFolder) return Text();
  char buffer[MAX_PATH] = {};
  // A path that does not fit is answered with the size it needs, which is larger than the buffer.
  const DWORD length = GetTempPathA(MAX_PATH, buffer);
  if (length == 0 || length >= MAX_PATH) return Text();
  return WithTrailingBackslash(Text(buffer, length));
}

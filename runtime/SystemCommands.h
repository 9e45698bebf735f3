#pragma once
// Operating-system and registry commands of the run time. No Windows types here, so the
// Installer can call them without <windows.h>.

#include <cstdint>
#include <utility>

#include "base/ByteSpan.h"
#include "base/Text.h"

// A registry value to write: text (REG_SZ with its NUL), integer (REG_DWORD) or bytes
// (REG_BINARY). The bytes are viewed, not copied: they must outlive the call.
struct RegistryData {
  enum class Kind { Text, Integer, Bytes };
  Kind kind = Kind::Text;
  Text text;
  int32_t integer = 0;
  ByteSpan bytes;

  static RegistryData OfText(Text v) { return {Kind::Text, std::move(v), 0, {}}; }
  static RegistryData OfInteger(int32_t v) { return {Kind::Integer, Text(), v, {}}; }
  static RegistryData OfBytes(ByteSpan v) { return {Kind::Bytes, Text(), 0, v}; }
};

// root: 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_CONFIG, 4 HKEY_LOCAL_MACHINE, 5 HKEY_USERS,
// any other HKEY_CURRENT_USER. path is "key\value", split at its last backslash that is not
// the trail byte of a double-byte character; with no backslash the value sits under the root.
// The key is created with its parents when it cannot be opened. True exactly when the value
// was written; on failure the registry may hold keys created on the way, but no value.
bool WriteRegistryValue(int32_t root, const Text& path, const RegistryData& value);

// 11, the number of the temporary folder: its path ending in "\". The empty text for any
// other number, and when the folder cannot be found or its path does not fit 260 bytes.
Text GetStandardFolder(int32_t number);

#pragma once
// Operating-system, registry and file commands of the run time. No Windows types here, so
// the Installer can call them without <windows.h>.

#include <cstdint>
#include <initializer_list>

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

  static RegistryData OfText(Text v) { return {Kind::Text, static_cast<Text&&>(v), 0, {}}; }
  static RegistryData OfInteger(int32_t v) { return {Kind::Integer, Text(), v, {}}; }
  static RegistryData OfBytes(ByteSpan v) { return {Kind::Bytes, Text(), 0, v}; }
};

// root: 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_CONFIG, 4 HKEY_LOCAL_MACHINE, 5 HKEY_USERS,
// any other HKEY_CURRENT_USER. path is "key\value", split at its last backslash that is not
// the trail byte of a double-byte character; with no backslash the value sits under the root.
// The key is created with its parents when it cannot be opened. True exactly when the value
// was written; on failure the registry may hold keys created on the way, but no value.
bool WriteRegistryValue(int32_t root, const Text& path, const RegistryData& value);

// A standard folder, ending in "\"; the empty text when it cannot be found or does not fit
// 260 bytes. 1 documents, 2 favourites, 3 desktop directory, 4 fonts, 5 start menu,
// 6 programs, 7 start-up, 8 application data (current user's shell folders), 9 the Windows
// directory, 10 the system directory, 11 the temporary folder; any other number: empty.
Text GetStandardFolder(int32_t number);

// Creates or empties the file, opened with no sharing, and writes the blocks in order.
// False for an empty name (nothing created), when the file cannot be opened (nothing
// written), or when a write fails (the file keeps what was written before).
bool WriteBytesToFile(const Text& name, std::initializer_list<ByteSpan> blocks);

// A file this process wrote and keeps open. While it is held, other handles may read it when
// they let writers share it, but none may open it for writing, rename it or delete it.
class HeldFile {
 public:
  HeldFile() = default;
  HeldFile(HeldFile&& other) noexcept;
  HeldFile& operator=(HeldFile&& other) noexcept;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile();

  bool IsHeld() const { return handle_ != nullptr; }
  // Closes the file; nothing is held afterwards.
  void Release();

 private:
  friend HeldFile WriteBytesToHeldFile(const Text& name, ByteSpan bytes);
  explicit HeldFile(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;  // the open file's handle, or null
};

// Creates or empties the file, opened for writing with read sharing only, writes `bytes` in one
// write and keeps the file open in the result. Nothing is held for an empty name or when the
// file cannot be opened (nothing created or written then), nor when the write fails (the file
// is closed with what was written before).
HeldFile WriteBytesToHeldFile(const Text& name, ByteSpan bytes);

// Dispatches the thread's waiting messages, also those that arrive meanwhile, until the
// queue is empty or the next message is WM_QUIT, which stays queued.
void ProcessPendingEvents();

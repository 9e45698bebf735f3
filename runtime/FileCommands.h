#pragma once
// File commands of the run time: whether a file exists, deleting one, writing one and keeping
// it. No Windows types here.

#include "base/ByteSpan.h"
#include "base/Text.h"

// True when FindFirstFileA finds an entry for `name`: a folder counts, and wildcards match
// as that function matches them.
bool FileExists(const Text& name);
// True when DeleteFileA(name) succeeded; on failure nothing was deleted.
bool RemoveFile(const Text& name);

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

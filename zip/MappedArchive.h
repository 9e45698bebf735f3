#pragma once
// An archive file mapped read-only into memory.

#include <windows.h>

#include <cstdint>

#include "runtime/ScopedWin.h"

class MappedArchive {
 public:
  MappedArchive() = default;
  MappedArchive(const MappedArchive&) = delete;
  MappedArchive& operator=(const MappedArchive&) = delete;
  ~MappedArchive();

  // Maps the whole file. It is opened for reading with read and write sharing, so a writer
  // that holds the file open (and keeps other writers out) does not stop it. False when the
  // file cannot be opened or mapped (also when it is empty); nothing is held then.
  bool Open(const wchar_t* path);
  const uint8_t* Bytes() const { return bytes_; }
  uint64_t Size() const { return size_; }

 private:
  AutoHandle file_;
  AutoHandle mapping_;
  const uint8_t* bytes_ = nullptr;
  uint64_t size_ = 0;
};

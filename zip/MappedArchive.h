#pragma once
// The archive file mapped read-only into memory, with minizip reading those same bytes.

#include <windows.h>

#include <cstdint>

#include "runtime/ScopedWin.h"
#include "unzip.h"

class MappedArchive {
 public:
  MappedArchive() = default;
  MappedArchive(const MappedArchive&) = delete;
  MappedArchive& operator=(const MappedArchive&) = delete;
  ~MappedArchive();

  // Maps the whole file. It is opened for reading with read and write sharing, so a writer
  // that holds the file open (and keeps other writers out) does not stop it. False when the
  // file cannot be opened or mapped (also when it is empty); the archive is left closed.
  bool Open(const wchar_t* path);
  const uint8_t* Bytes() const { return stream_.bytes; }
  uint64_t Size() const { return stream_.size; }

  // minizip over the mapped bytes; null when minizip does not take them. The caller closes
  // it (unzClose) before this archive goes, and opens one at a time.
  unzFile OpenReader();

  // minizip's stream: the bytes and its reading position.
  struct Stream {
    const uint8_t* bytes = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
  };

 private:
  AutoHandle file_;
  AutoHandle mapping_;
  Stream stream_;
};

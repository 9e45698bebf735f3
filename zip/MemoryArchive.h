#pragma once
// minizip reading an archive held in memory (portable: no Windows here).

#include <cstdint>

#include "unzip.h"

// The bytes and minizip's reading position in them (minizip opens its stream once).
struct MemoryStream {
  const uint8_t* bytes;
  uint64_t size;
  uint64_t position;
};

// minizip over the stream's bytes; null when minizip does not take them. The caller closes it
// (unzClose) before the stream or its bytes go.
unzFile OpenMemoryArchive(MemoryStream& stream);

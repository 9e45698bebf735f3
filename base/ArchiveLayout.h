#pragma once
// The structure of a whole ZIP archive held in memory, read and checked before anything is
// extracted.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr uint16_t kFlagStrongEncryption = 0x0040;
inline constexpr uint16_t kFlagUtf8Name = 0x0800;
inline constexpr uint16_t kFlagMaskedHeaders = 0x2000;

inline constexpr uint16_t kMethodStored = 0;
inline constexpr uint16_t kMethodDeflated = 8;

// One entry as its central-directory record describes it, with the Zip64 values applied.
// Positions count from the archive's first byte and lie inside it.
struct ArchiveEntry {
  size_t localOffset;  // its local header
  size_t dataOffset;   // its packed data, behind the local header
  size_t packedSize;
  uint64_t size;  // unpacked: not bound by the archive's size
  uint32_t crc;
  uint32_t externalAttributes;
  size_t nameOffset;  // the name's bytes, in the central-directory record
  uint16_t nameLength;
  uint16_t flags;
  uint16_t method;
};

// Fills `entries` in central-directory order and returns true when the archive holds
// together: one end record closing the archive (its comment running to the last byte), the
// Zip64 end record and its locator where present, agreeing with it, on a single disk; a
// central directory that holds exactly the counted records and ends where the (Zip64) end
// record begins; each local header inside the archive, before the central directory,
// with the record's name bytes and method and, unless a data descriptor carries them, its
// CRC and sizes; no two entries' headers and data overlapping. What an entry holds (method,
// encryption, name) is not judged here. On failure `entries` is left empty.
bool ReadArchiveLayout(const uint8_t* bytes, size_t size, std::vector<ArchiveEntry>& entries);

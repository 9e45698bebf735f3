#include "zip/ArchiveLayout.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The records, little-endian, offsets in bytes (only the fields read here are named):
//
//   local header            0 signature 50 4B 03 04   6 flags   8 method   14 CRC
//                          18 packed size   22 size   26 name length   28 extra length
//                          30 name, extra; then the packed data; with flag 0x08 a data
//                             descriptor follows the data: [50 4B 07 08] CRC, packed size,
//                             size (4 bytes each, 8 for the sizes of a Zip64 entry)
//   central record          0 signature 50 4B 01 02   8 flags   10 method   16 CRC
//                          20 packed size   24 size   28 name length   30 extra length
//                          32 comment length   34 disk   38 external attributes
//                          42 local header offset   46 name, extra, comment
//   Zip64 extra field       id 0x0001, then the 8-byte values whose 32-bit field above is
//                          FFFFFFFF, in this order: size, packed size, local header offset;
//                          then a 4-byte disk number when the 16-bit one is FFFF
//   Zip64 end record        0 signature 50 4B 06 06   4 size of the rest (from 12)
//                          16 this disk   20 directory's disk   24 entries on this disk
//                          32 entries   40 directory size   48 directory offset
//   Zip64 end locator       0 signature 50 4B 06 07   4 end record's disk
//                           8 end record offset   16 number of disks
//   end record              0 signature 50 4B 05 06   4 this disk   6 directory's disk
//                           8 entries on this disk   10 entries   12 directory size
//                          16 directory offset   20 comment length   22 comment
//
// The archive is: local headers with their data, the central directory, [Zip64 end record,
// Zip64 end locator,] end record.

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kDescriptorSignature = 0x08074B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kEndSignature = 0x06054B50;

constexpr uint64_t kLocalSize = 30;
constexpr uint64_t kCentralSize = 46;
constexpr uint64_t kZip64EndSize = 56;
constexpr uint64_t kZip64LocatorSize = 20;
constexpr uint64_t kEndSize = 22;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kUse64 = 0xFFFFFFFF;
constexpr uint16_t kUse64Short = 0xFFFF;
// The end record is searched for no further back than a comment of this length reaches;
// minizip searches the same stretch, so both find the same record.
constexpr uint64_t kLongestComment = 0xFFFF;

class Bytes {
 public:
  Bytes(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
  uint64_t Size() const { return size_; }
  // True when `length` bytes from `offset` lie inside; checked before any read.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
  uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8); }
  uint32_t U32(uint64_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
  uint64_t U64(uint64_t at) const { return U32(at) | static_cast<uint64_t>(U32(at + 4)) << 32; }
  bool Same(uint64_t a, uint64_t b, uint64_t length) const {
    return std::memcmp(data_ + a, data_ + b, static_cast<size_t>(length)) == 0;
  }

 private:
  const uint8_t* data_;
  uint64_t size_;
};

// The values a Zip64 extra field stands in for; the `has...` members say which 32-bit fields
// held the FFFFFFFF marker and so must come from the field.
struct Wide64 {
  bool hasSize, hasPacked, hasOffset, hasDisk;
  uint64_t size = 0, packed = 0, offset = 0;
  uint32_t disk = 0;
  bool needed() const { return hasSize || hasPacked || hasOffset || hasDisk; }
};

// Walks the extra fields in [start, start + length) (inside the archive). False when they do
// not tile the block or a Zip64 field lacks a value it must give. `found` tells whether a
// Zip64 field was there at all.
bool ReadExtra(const Bytes& b, uint64_t start, uint64_t length, Wide64& wide, bool& found) {
  found = false;
  bool filled = !wide.needed();
  uint64_t at = start;
  const uint64_t end = start + length;
  while (at < end) {
    if (end - at < 4) return false;
    const uint16_t id = b.U16(at);
    const uint64_t fieldLength = b.U16(at + 2);
    at += 4;
    if (fieldLength > end - at) return false;
    if (id == kZip64ExtraId && !found) {
      found = true;
      uint64_t p = at;
      const uint64_t fieldEnd = at + fieldLength;
      auto take64 = [&](bool wanted, uint64_t& value) {
        if (!wanted) return true;
        if (fieldEnd - p < 8) return false;
        value = b.U64(p);
        p += 8;
        return true;
      };
      if (!take64(wide.hasSize, wide.size) || !take64(wide.hasPacked, wide.packed) ||
          !take64(wide.hasOffset, wide.offset)) {
        return false;
      }
      if (wide.hasDisk) {
        if (fieldEnd - p < 4) return false;
        wide.disk = b.U32(p);
      }
      filled = true;
    }
    at += fieldLength;
  }
  return filled;
}

// The directory's place and entry count, from the end record (and the Zip64 one).
struct Directory {
  uint64_t offset, size, count;
  uint64_t end;  // where the directory must end: the first byte of the (Zip64) end record
};

bool FindDirectory(const Bytes& b, Directory& directory) {
  if (b.Size() < kEndSize) return false;
  // The last end-record signature is the one read (as minizip does); it must be a whole
  // record whose comment runs exactly to the archive's last byte.
  const uint64_t lowest = b.Size() > kEndSize + kLongestComment ? b.Size() - kEndSize - kLongestComment : 0;
  uint64_t at = b.Size() - 4;
  while (b.U32(at) != kEndSignature) {
    if (at == lowest) return false;
    --at;
  }
  if (!b.Has(at, kEndSize) || kEndSize + b.U16(at + 20) != b.Size() - at) return false;

  const uint16_t disk = b.U16(at + 4), directoryDisk = b.U16(at + 6);
  const uint16_t onDisk = b.U16(at + 8), count = b.U16(at + 10);
  const uint32_t size = b.U32(at + 12), offset = b.U32(at + 16);

  const bool zip64 = at >= kZip64LocatorSize && b.U32(at - kZip64LocatorSize) == kZip64LocatorSignature;
  if (!zip64) {
    if (disk != 0 || directoryDisk != 0 || onDisk != count) return false;
    directory = {offset, size, count, at};
    return true;
  }

  const uint64_t locator = at - kZip64LocatorSize;
  const uint64_t record = b.U64(locator + 8);
  if (b.U32(locator + 4) != 0 || b.U32(locator + 16) != 1) return false;
  if (!b.Has(record, kZip64EndSize) || b.U32(record) != kZip64EndSignature) return false;
  const uint64_t rest = b.U64(record + 4);
  // The record, with its extensible data, ends where the locator begins.
  if (record > locator || locator - record < kZip64EndSize || locator - record - 12 != rest) return false;
  const uint64_t onDisk64 = b.U64(record + 24), count64 = b.U64(record + 32);
  const uint64_t size64 = b.U64(record + 40), offset64 = b.U64(record + 48);
  if (b.U32(record + 16) != 0 || b.U32(record + 20) != 0 || onDisk64 != count64) return false;
  // Where the end record gives a value rather than the Zip64 marker, it must be the same.
  auto agrees16 = [](uint16_t v, uint64_t v64) { return v == kUse64Short || v == v64; };
  auto agrees32 = [](uint32_t v, uint64_t v64) { return v == kUse64 || v == v64; };
  if (!agrees16(disk, 0) || !agrees16(directoryDisk, 0) || !agrees16(onDisk, count64) || !agrees16(count, count64) ||
      !agrees32(size, size64) || !agrees32(offset, offset64)) {
    return false;
  }
  directory = {offset64, size64, count64, record};
  return true;
}

bool ReadRecord(const Bytes& b, uint64_t at, uint64_t directoryEnd, ArchiveEntry& entry, uint64_t& next) {
  if (directoryEnd - at < kCentralSize || b.U32(at) != kCentralSignature) return false;
  const uint64_t nameLength = b.U16(at + 28), extraLength = b.U16(at + 30), commentLength = b.U16(at + 32);
  const uint64_t length = kCentralSize + nameLength + extraLength + commentLength;
  if (length > directoryEnd - at) return false;

  const uint32_t packed = b.U32(at + 20), size = b.U32(at + 24), offset = b.U32(at + 42);
  const uint16_t disk = b.U16(at + 34);
  Wide64 wide = {size == kUse64, packed == kUse64, offset == kUse64, disk == kUse64Short};
  bool found;
  if (!ReadExtra(b, at + kCentralSize + nameLength, extraLength, wide, found)) return false;
  if ((wide.hasDisk ? wide.disk : disk) != 0) return false;

  entry.recordOffset = at;
  entry.localOffset = wide.hasOffset ? wide.offset : offset;
  entry.packedSize = wide.hasPacked ? wide.packed : packed;
  entry.size = wide.hasSize ? wide.size : size;
  entry.crc = b.U32(at + 16);
  entry.externalAttributes = b.U32(at + 38);
  entry.nameOffset = at + kCentralSize;
  entry.nameLength = static_cast<uint16_t>(nameLength);
  entry.flags = b.U16(at + 8);
  entry.method = b.U16(at + 10);
  next = at + length;
  return true;
}

// Checks the entry's local header against its record and sets its data offset; `end` is
// where the entry's bytes (header, data, descriptor) end.
bool ReadLocalHeader(const Bytes& b, ArchiveEntry& entry, uint64_t& end) {
  const uint64_t at = entry.localOffset;
  if (!b.Has(at, kLocalSize) || b.U32(at) != kLocalSignature) return false;
  const uint16_t flags = b.U16(at + 6);
  const uint64_t nameLength = b.U16(at + 26), extraLength = b.U16(at + 28);
  if (!b.Has(at + kLocalSize, nameLength + extraLength)) return false;
  if (nameLength != entry.nameLength || !b.Same(at + kLocalSize, entry.nameOffset, nameLength)) return false;
  if (b.U16(at + 8) != entry.method || ((flags ^ entry.flags) & kFlagEncrypted) != 0) return false;

  const uint32_t packed = b.U32(at + 18), size = b.U32(at + 22);
  Wide64 wide = {size == kUse64, packed == kUse64, false, false};
  bool zip64;
  if (!ReadExtra(b, at + kLocalSize + nameLength, extraLength, wide, zip64)) return false;
  if (!(flags & kFlagDataDescriptor)) {
    if (b.U32(at + 14) != entry.crc || (wide.hasPacked ? wide.packed : packed) != entry.packedSize ||
        (wide.hasSize ? wide.size : size) != entry.size) {
      return false;
    }
  }

  entry.dataOffset = at + kLocalSize + nameLength + extraLength;
  if (!b.Has(entry.dataOffset, entry.packedSize)) return false;
  end = entry.dataOffset + entry.packedSize;
  if (flags & kFlagDataDescriptor) {
    const uint64_t signature = b.Has(end, 4) && b.U32(end) == kDescriptorSignature ? 4 : 0;
    const uint64_t descriptor = signature + 4 + (zip64 ? 16 : 8);
    if (!b.Has(end, descriptor)) return false;
    end += descriptor;
  }
  return true;
}

bool ReadAll(const Bytes& b, std::vector<ArchiveEntry>& entries) {
  Directory directory;
  if (!FindDirectory(b, directory)) return false;
  // The directory runs up to the end record, with no bytes between.
  if (!b.Has(directory.offset, directory.size) || directory.offset + directory.size != directory.end) return false;
  if (directory.count > directory.size / kCentralSize) return false;

  entries.resize(static_cast<size_t>(directory.count));
  uint64_t at = directory.offset;
  for (ArchiveEntry& entry : entries) {
    if (!ReadRecord(b, at, directory.end, entry, at)) return false;
  }
  if (at != directory.end) return false;

  std::vector<std::pair<uint64_t, uint64_t>> spans(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    uint64_t end;
    if (!ReadLocalHeader(b, entries[i], end) || end > directory.offset) return false;
    spans[i] = {entries[i].localOffset, end};
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) return false;
  }
  return true;
}

}  // namespace

bool ReadArchiveLayout(const uint8_t* bytes, size_t size, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (bytes == nullptr || !ReadAll(Bytes(bytes, size), entries)) {
    entries.clear();
    return false;
  }
  return true;
}

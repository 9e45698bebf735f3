#include "zip/ArchiveLayout.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
//
// Positions are size_t: they lie inside the bytes in memory, and a 64-bit position beyond
// SIZE_MAX cannot. Only an entry's unpacked size is not bound by the archive's.

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kDescriptorSignature = 0x08074B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kEndSignature = 0x06054B50;

constexpr size_t kLocalSize = 30;
constexpr size_t kCentralSize = 46;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kEndSize = 22;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kUse64 = 0xFFFFFFFF;
constexpr uint16_t kUse64Short = 0xFFFF;
// minizip looks for the end record and the Zip64 locator in this many last bytes, taking the
// last signature it meets; searching the same way, both read the same directory.
constexpr size_t kSearched = 0xFFFF;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Size() const { return size_; }
  // True when `length` bytes from `offset` lie inside; checked before any read.
  bool Has(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8); }
  uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
  uint64_t U64(size_t at) const { return U32(at) | static_cast<uint64_t>(U32(at + 4)) << 32; }
  // A 64-bit position or length as a position in these bytes; false when it is too large to
  // be one (the checks with Has() follow).
  static bool Narrow(uint64_t value, size_t& out) {
    if (value > SIZE_MAX) return false;
    out = static_cast<size_t>(value);
    return true;
  }
  bool Same(size_t a, size_t b, size_t length) const { return std::memcmp(data_ + a, data_ + b, length) == 0; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// The values a Zip64 extra field stands in for; the `has...` members say which 32-bit fields
// held the FFFFFFFF marker and so must come from the field.
struct Wide64 {
  bool hasSize, hasPacked, hasOffset, hasDisk;
  uint64_t size = 0, packed = 0, offset = 0;
  uint32_t disk = 0;
  bool Needed() const { return hasSize || hasPacked || hasOffset || hasDisk; }
};

// Walks the extra fields of `length` bytes at `start` (inside the archive). False when they
// do not tile the block or a Zip64 field lacks a value it must give. `found` tells whether a
// Zip64 field was there at all.
bool ReadExtra(const Bytes& b, size_t start, size_t length, Wide64& wide, bool& found) {
  found = false;
  bool filled = !wide.Needed();
  const size_t end = start + length;
  for (size_t at = start; at < end;) {
    if (end - at < 4) return false;
    const uint16_t id = b.U16(at);
    const size_t fieldLength = b.U16(at + 2);
    at += 4;
    if (fieldLength > end - at) return false;
    if (id == kZip64ExtraId && !found) {
      found = true;
      size_t p = at;
      const size_t fieldEnd = at + fieldLength;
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

// The position of the last `signature` in the archive's last kSearched bytes, or `none`.
size_t FindLast(const Bytes& b, uint32_t signature, size_t none) {
  const size_t lowest = b.Size() > kSearched ? b.Size() - kSearched : 0;
  for (size_t at = b.Size() - 4;; --at) {
    if (b.U32(at) == signature) return at;
    if (at == lowest) return none;
  }
}

// The directory's place and entry count, from the end record (and the Zip64 one).
struct Directory {
  size_t offset, size;
  uint64_t count;
  size_t end;  // where the directory must end: the first byte of the (Zip64) end record
};

bool FindDirectory(const Bytes& b, Directory& directory) {
  if (b.Size() < kEndSize) return false;
  // The end record is the last one in that stretch; it must be whole, its comment running
  // exactly to the archive's last byte. A Zip64 locator there must be the one right before it.
  const size_t none = b.Size();
  const size_t at = FindLast(b, kEndSignature, none);
  if (at == none || !b.Has(at, kEndSize) || kEndSize + b.U16(at + 20) != b.Size() - at) return false;
  const size_t lastLocator = FindLast(b, kZip64LocatorSignature, none);
  const bool zip64 = lastLocator != none;
  if (zip64 && lastLocator + kZip64LocatorSize != at) return false;

  const uint16_t disk = b.U16(at + 4), directoryDisk = b.U16(at + 6);
  const uint16_t onDisk = b.U16(at + 8), count = b.U16(at + 10);
  const uint32_t size = b.U32(at + 12), offset = b.U32(at + 16);
  if (!zip64) {
    if (disk != 0 || directoryDisk != 0 || onDisk != count) return false;
    directory = {offset, size, count, at};
    return true;
  }

  const size_t locator = lastLocator;
  size_t record;
  if (!Bytes::Narrow(b.U64(locator + 8), record) || b.U32(locator + 4) != 0 || b.U32(locator + 16) != 1) return false;
  // The record, with its extensible data, ends where the locator begins.
  if (record > locator || locator - record < kZip64EndSize || b.U32(record) != kZip64EndSignature ||
      b.U64(record + 4) != locator - record - 12) {
    return false;
  }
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
  directory = {0, 0, count64, record};
  return Bytes::Narrow(offset64, directory.offset) && Bytes::Narrow(size64, directory.size);
}

// Reads the record at `at` (before `directoryEnd`) into `entry`; `next` is where the next one
// begins.
bool ReadRecord(const Bytes& b, size_t at, size_t directoryEnd, ArchiveEntry& entry, size_t& next) {
  if (directoryEnd - at < kCentralSize || b.U32(at) != kCentralSignature) return false;
  const size_t nameLength = b.U16(at + 28), extraLength = b.U16(at + 30), commentLength = b.U16(at + 32);
  const size_t length = kCentralSize + nameLength + extraLength + commentLength;
  if (length > directoryEnd - at) return false;

  const uint32_t packed = b.U32(at + 20), size = b.U32(at + 24), offset = b.U32(at + 42);
  const uint16_t disk = b.U16(at + 34);
  Wide64 wide = {size == kUse64, packed == kUse64, offset == kUse64, disk == kUse64Short};
  bool found;
  if (!ReadExtra(b, at + kCentralSize + nameLength, extraLength, wide, found)) return false;
  if ((wide.hasDisk ? wide.disk : disk) != 0) return false;

  if (!Bytes::Narrow(wide.hasOffset ? wide.offset : offset, entry.localOffset) ||
      !Bytes::Narrow(wide.hasPacked ? wide.packed : packed, entry.packedSize)) {
    return false;
  }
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
bool ReadLocalHeader(const Bytes& b, ArchiveEntry& entry, size_t& end) {
  const size_t at = entry.localOffset;
  if (!b.Has(at, kLocalSize) || b.U32(at) != kLocalSignature) return false;
  const uint16_t flags = b.U16(at + 6);
  const size_t nameLength = b.U16(at + 26), extraLength = b.U16(at + 28);
  if (!b.Has(at + kLocalSize, nameLength + extraLength)) return false;
  if (nameLength != entry.nameLength || !b.Same(at + kLocalSize, entry.nameOffset, nameLength)) {
    return false;
  }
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

  const size_t data = at + kLocalSize + nameLength + extraLength;
  if (!b.Has(data, entry.packedSize)) return false;
  entry.dataOffset = data;
  end = data + entry.packedSize;
  if (flags & kFlagDataDescriptor) {
    const size_t signature = b.Has(end, 4) && b.U32(end) == kDescriptorSignature ? 4 : 0;
    const size_t descriptor = signature + 4 + (zip64 ? 16 : 8);
    if (!b.Has(end, descriptor)) return false;
    end += descriptor;
  }
  return true;
}

// Where an entry's bytes lie: local header, data and data descriptor.
struct Span {
  size_t start, end;
  static int Compare(const void* a, const void* b) {
    const size_t x = static_cast<const Span*>(a)->start, y = static_cast<const Span*>(b)->start;
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

bool ReadAll(const Bytes& b, std::vector<ArchiveEntry>& entries) {
  Directory directory;
  if (!FindDirectory(b, directory)) return false;
  // The directory runs up to the end record, with no bytes between.
  if (!b.Has(directory.offset, directory.size) || directory.offset + directory.size != directory.end) return false;
  if (directory.count > directory.size / kCentralSize) return false;

  entries.resize(static_cast<size_t>(directory.count));
  size_t at = directory.offset;
  for (ArchiveEntry& entry : entries) {
    if (!ReadRecord(b, at, directory.end, entry, at)) return false;
  }
  if (at != directory.end) return false;

  std::vector<Span> spans(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t end;
    if (!ReadLocalHeader(b, entries[i], end) || end > directory.offset) return false;
    spans[i] = {entries[i].localOffset, end};
  }
  // The C run time's qsort: no sorting code of the program's own.
  std::qsort(spans.data(), spans.size(), sizeof(Span), &Span::Compare);
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].start < spans[i - 1].end) return false;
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

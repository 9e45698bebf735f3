#include "base/ArchiveLayout.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/ByteReader.h"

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

// A 64-bit position or length as a position in the archive's bytes; false when it is too
// large to be one (the bounds checks follow).
bool Narrow(uint64_t value, size_t& out) {
  if (value > SIZE_MAX) return false;
  out = static_cast<size_t>(value);
  return true;
}

// A reader over the whole archive, at `offset`.
ByteReader At(const ByteReader& whole, size_t offset) {
  ByteReader in = whole;
  in.Seek(offset);
  return in;
}

// The values a Zip64 extra field stands in for; the `has...` members say which 32-bit fields
// held the FFFFFFFF marker and so must come from the field.
struct Wide64 {
  bool hasSize, hasPacked, hasOffset, hasDisk;
  uint64_t size = 0, packed = 0, offset = 0;
  uint32_t disk = 0;
  bool Needed() const { return hasSize || hasPacked || hasOffset || hasDisk; }
};

// Walks the extra fields. False when they do not tile the block or a Zip64 field lacks a value
// it must give. `found` tells whether a Zip64 field was there at all.
bool ReadExtra(ByteSpan extra, Wide64& wide, bool& found) {
  found = false;
  bool filled = !wide.Needed();
  ByteReader in(extra);
  while (in.Remaining() > 0) {
    const uint16_t id = in.U16();
    const ByteSpan field = in.Span(in.U16());
    if (!in.Ok()) return false;
    if (id == kZip64ExtraId && !found) {
      found = true;
      ByteReader values(field);
      if (wide.hasSize) wide.size = values.U64();
      if (wide.hasPacked) wide.packed = values.U64();
      if (wide.hasOffset) wide.offset = values.U64();
      if (wide.hasDisk) wide.disk = values.U32();
      if (!values.Ok()) return false;
      filled = true;
    }
  }
  return filled;
}

// The position of the last `signature` in the archive's last kSearched bytes, or `none`.
size_t FindLast(const ByteReader& whole, uint32_t signature, size_t none) {
  const size_t size = whole.Size();
  const size_t lowest = size > kSearched ? size - kSearched : 0;
  for (size_t at = size - 4;; --at) {
    if (At(whole, at).U32() == signature) return at;
    if (at == lowest) return none;
  }
}

// The directory's place and entry count, from the end record (and the Zip64 one).
struct Directory {
  size_t offset, size;
  uint64_t count;
  size_t end;  // where the directory must end: the first byte of the (Zip64) end record
};

bool FindDirectory(const ByteReader& whole, Directory& directory) {
  if (whole.Size() < kEndSize) return false;
  // The end record is the last one in that stretch; it must be whole, its comment running
  // exactly to the archive's last byte. A Zip64 locator there must be the one right before it.
  const size_t none = whole.Size();
  const size_t at = FindLast(whole, kEndSignature, none);
  if (at == none) return false;
  ByteReader end = At(whole, at + 4);
  const uint16_t disk = end.U16(), directoryDisk = end.U16();
  const uint16_t onDisk = end.U16(), count = end.U16();
  const uint32_t size = end.U32(), offset = end.U32();
  const uint16_t commentLength = end.U16();
  if (!end.Ok() || end.Remaining() != commentLength) return false;
  const size_t locator = FindLast(whole, kZip64LocatorSignature, none);
  const bool zip64 = locator != none;
  if (zip64 && locator + kZip64LocatorSize != at) return false;

  if (!zip64) {
    if (disk != 0 || directoryDisk != 0 || onDisk != count) return false;
    directory = {offset, size, count, at};
    return true;
  }

  ByteReader locatorFields = At(whole, locator + 4);
  const uint32_t recordDisk = locatorFields.U32();
  const uint64_t recordOffset = locatorFields.U64();
  const uint32_t disks = locatorFields.U32();
  size_t record;
  if (!locatorFields.Ok() || !Narrow(recordOffset, record) || recordDisk != 0 || disks != 1) return false;
  // The record, with its extensible data, ends where the locator begins.
  if (record > locator || locator - record < kZip64EndSize) return false;
  ByteReader end64 = At(whole, record);
  const uint32_t signature = end64.U32();
  const uint64_t restSize = end64.U64();
  end64.Skip(4);  // versions made by and needed
  const uint32_t disk64 = end64.U32(), directoryDisk64 = end64.U32();
  const uint64_t onDisk64 = end64.U64(), count64 = end64.U64();
  const uint64_t size64 = end64.U64(), offset64 = end64.U64();
  if (!end64.Ok() || signature != kZip64EndSignature || restSize != locator - record - 12) return false;
  if (disk64 != 0 || directoryDisk64 != 0 || onDisk64 != count64) return false;
  // Where the end record gives a value rather than the Zip64 marker, it must be the same.
  auto agrees16 = [](uint16_t v, uint64_t v64) { return v == kUse64Short || v == v64; };
  auto agrees32 = [](uint32_t v, uint64_t v64) { return v == kUse64 || v == v64; };
  if (!agrees16(disk, 0) || !agrees16(directoryDisk, 0) || !agrees16(onDisk, count64) || !agrees16(count, count64) ||
      !agrees32(size, size64) || !agrees32(offset, offset64)) {
    return false;
  }
  directory = {0, 0, count64, record};
  return Narrow(offset64, directory.offset) && Narrow(size64, directory.size);
}

// Reads the record at the directory reader's position into `entry`, leaving the reader at the
// next record. The reader ends where the directory must end.
bool ReadRecord(ByteReader& in, ArchiveEntry& entry) {
  const uint32_t signature = in.U32();
  in.Skip(4);  // versions made by and needed
  const uint16_t flags = in.U16(), method = in.U16();
  in.Skip(4);  // time and date
  const uint32_t crc = in.U32(), packed = in.U32(), size = in.U32();
  const uint16_t nameLength = in.U16(), extraLength = in.U16(), commentLength = in.U16();
  const uint16_t disk = in.U16();
  in.Skip(2);  // internal attributes
  const uint32_t externalAttributes = in.U32(), offset = in.U32();
  const size_t nameOffset = in.Offset();
  in.Skip(nameLength);
  const ByteSpan extra = in.Span(extraLength);
  in.Skip(commentLength);
  if (!in.Ok() || signature != kCentralSignature) return false;

  Wide64 wide = {size == kUse64, packed == kUse64, offset == kUse64, disk == kUse64Short};
  bool found;
  if (!ReadExtra(extra, wide, found)) return false;
  if ((wide.hasDisk ? wide.disk : disk) != 0) return false;

  if (!Narrow(wide.hasOffset ? wide.offset : offset, entry.localOffset) ||
      !Narrow(wide.hasPacked ? wide.packed : packed, entry.packedSize)) {
    return false;
  }
  entry.size = wide.hasSize ? wide.size : size;
  entry.crc = crc;
  entry.externalAttributes = externalAttributes;
  entry.nameOffset = nameOffset;
  entry.nameLength = nameLength;
  entry.flags = flags;
  entry.method = method;
  return true;
}

// Checks the entry's local header against its record and sets its data offset; `end` is
// where the entry's bytes (header, data, descriptor) end.
bool ReadLocalHeader(const ByteReader& whole, ArchiveEntry& entry, size_t& end) {
  ByteReader in = At(whole, entry.localOffset);
  const uint32_t signature = in.U32();
  in.Skip(2);  // version needed
  const uint16_t flags = in.U16(), method = in.U16();
  in.Skip(4);  // time and date
  const uint32_t crc = in.U32(), packed = in.U32(), size = in.U32();
  const uint16_t nameLength = in.U16(), extraLength = in.U16();
  const uint8_t* name = in.Take(nameLength);
  const ByteSpan extra = in.Span(extraLength);
  if (!in.Ok() || signature != kLocalSignature) return false;
  const ByteSpan recordName = At(whole, entry.nameOffset).Span(entry.nameLength);
  if (nameLength != entry.nameLength || std::memcmp(name, recordName.data, nameLength) != 0) return false;
  if (method != entry.method || ((flags ^ entry.flags) & kFlagEncrypted) != 0) return false;

  Wide64 wide = {size == kUse64, packed == kUse64, false, false};
  bool zip64;
  if (!ReadExtra(extra, wide, zip64)) return false;
  if (!(flags & kFlagDataDescriptor)) {
    if (crc != entry.crc || (wide.hasPacked ? wide.packed : packed) != entry.packedSize ||
        (wide.hasSize ? wide.size : size) != entry.size) {
      return false;
    }
  }

  entry.dataOffset = in.Offset();
  in.Skip(entry.packedSize);
  if (!in.Ok()) return false;
  if (flags & kFlagDataDescriptor) {
    ByteReader peek = in;
    const size_t signatureSize = peek.U32() == kDescriptorSignature ? 4 : 0;
    in.Skip(signatureSize + 4 + (zip64 ? 16 : 8));
  }
  end = in.Offset();
  return in.Ok();
}

// Where an entry's bytes lie: local header, data and data descriptor.
struct Span {
  size_t start, end;
  static int Compare(const void* a, const void* b) {
    const size_t x = static_cast<const Span*>(a)->start, y = static_cast<const Span*>(b)->start;
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

bool ReadAll(ByteSpan archive, std::vector<ArchiveEntry>& entries) {
  const ByteReader whole(archive);
  Directory directory;
  if (!FindDirectory(whole, directory)) return false;
  // The directory runs up to the end record, with no bytes between.
  if (directory.offset > directory.end || directory.end - directory.offset != directory.size) return false;
  if (directory.count > directory.size / kCentralSize) return false;

  entries.resize(static_cast<size_t>(directory.count));
  ByteReader records(archive.data, directory.end);
  records.Seek(directory.offset);
  for (ArchiveEntry& entry : entries) {
    if (!ReadRecord(records, entry)) return false;
  }
  if (records.Offset() != directory.end) return false;

  std::vector<Span> spans(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t end;
    if (!ReadLocalHeader(whole, entries[i], end) || end > directory.offset) return false;
    spans[i] = {entries[i].localOffset, end};
  }
  // The C run time's qsort: no sorting code of the program's own. It must not see the null
  // array of an archive without entries.
  if (spans.size() > 1) std::qsort(spans.data(), spans.size(), sizeof(Span), &Span::Compare);
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].start < spans[i - 1].end) return false;
  }
  return true;
}

}  // namespace

bool ReadArchiveLayout(const uint8_t* bytes, size_t size, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (bytes == nullptr || !ReadAll(ByteSpan{bytes, size}, entries)) {
    entries.clear();
    return false;
  }
  return true;
}

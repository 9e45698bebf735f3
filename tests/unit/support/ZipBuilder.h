#pragma once
// Small ZIP archives built in memory for the tests (stored or deflated entries, well formed
// or damaged in one chosen way).

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ziptest {

inline constexpr uint32_t kFolderDos = 0x10;
inline constexpr uint32_t kFolderUnix = 0x40000000;

struct Entry {
  std::string name = {};
  std::string data = {};
  uint32_t externalAttributes = 0x20;
  bool deflate = false;
  // Departures from a well-formed entry, for damaged archives; unset ones follow the above.
  uint16_t flags = 0;
  std::optional<uint16_t> method = {};        // in both headers (default 8 when deflated, else 0)
  std::optional<std::string> packed = {};     // the data bytes as stored
  std::optional<uint32_t> crc = {};           // declared CRC
  std::optional<uint32_t> size = {};          // declared size
  std::optional<uint32_t> packedSize = {};    // declared packed size
  std::optional<std::string> localName = {};  // in the local header
  std::optional<uint16_t> localMethod = {};   // in the local header
  std::optional<size_t> sameLocalAs = {};     // the directory points at that earlier entry's local header
  bool zip64 = false;                         // sizes (and the directory's offset) in Zip64 extra fields
  bool dropDescriptor = false;                // flag 0x08 without the descriptor after the data
};

// Departures from a well-formed archive.
struct Shape {
  std::optional<uint16_t> count = {};    // entries the end record counts (with Zip64: FFFF)
  bool zip64 = false;                    // a Zip64 end record and locator
  std::optional<uint64_t> count64 = {};  // entries the Zip64 end record counts
  std::string gap = {};                  // bytes between the directory and the end record(s)
  int directorySizeDelta = 0;            // added to the directory size the end record gives
};

inline void Put16(std::string& out, uint16_t v) { out.append({char(v & 0xFF), char(v >> 8)}); }
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, uint16_t(v & 0xFFFF));
  Put16(out, uint16_t(v >> 16));
}
inline void Put64(std::string& out, uint64_t v) {
  Put32(out, uint32_t(v));
  Put32(out, uint32_t(v >> 32));
}

inline uint32_t Crc(const std::string& data) {
  return crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
}

inline std::string RawDeflate(const std::string& data) {
  z_stream s = {};
  deflateInit2(&s, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, data.size()) + 16, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Local headers with the data, then the central directory in the same order, then the end
// record (after a Zip64 end record and locator when asked).
inline std::string MakeZip(const std::vector<Entry>& entries, const Shape& shape = {}) {
  std::string out, central;
  std::vector<uint32_t> offsets;
  for (const Entry& e : entries) {
    const std::string packed = e.packed ? *e.packed : e.deflate ? RawDeflate(e.data) : e.data;
    const uint16_t method = e.method ? *e.method : e.deflate ? 8 : 0;
    const uint32_t crc = e.crc ? *e.crc : Crc(e.data);
    const uint32_t size = e.size ? *e.size : uint32_t(e.data.size());
    const uint32_t packedSize = e.packedSize ? *e.packedSize : uint32_t(packed.size());
    const std::string localName = e.localName ? *e.localName : e.name;
    offsets.push_back(e.sameLocalAs ? offsets[*e.sameLocalAs] : uint32_t(out.size()));
    if (!e.sameLocalAs) {
      const bool descriptor = e.flags & 0x08;  // CRC and sizes follow the data instead
      Put32(out, 0x04034B50);
      Put16(out, 20);
      Put16(out, e.flags);
      Put16(out, e.localMethod ? *e.localMethod : method);
      Put32(out, 0);
      Put32(out, descriptor ? 0 : crc);
      Put32(out, e.zip64 ? 0xFFFFFFFF : descriptor ? 0 : packedSize);
      Put32(out, e.zip64 ? 0xFFFFFFFF : descriptor ? 0 : size);
      Put16(out, uint16_t(localName.size()));
      Put16(out, e.zip64 ? 20 : 0);
      out += localName;
      if (e.zip64) {
        Put16(out, 0x0001);
        Put16(out, 16);
        Put64(out, descriptor ? 0 : size);
        Put64(out, descriptor ? 0 : packedSize);
      }
      out += packed;
      if (descriptor && !e.dropDescriptor) {
        Put32(out, 0x08074B50);
        Put32(out, crc);
        if (e.zip64) {
          Put64(out, packedSize);
          Put64(out, size);
        } else {
          Put32(out, packedSize);
          Put32(out, size);
        }
      }
    }
    Put32(central, 0x02014B50);
    Put16(central, 0x031E);
    Put16(central, 20);
    Put16(central, e.flags);
    Put16(central, method);
    Put32(central, 0);
    Put32(central, crc);
    Put32(central, e.zip64 ? 0xFFFFFFFF : packedSize);
    Put32(central, e.zip64 ? 0xFFFFFFFF : size);
    Put16(central, uint16_t(e.name.size()));
    Put16(central, e.zip64 ? 28 : 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, e.externalAttributes);
    Put32(central, e.zip64 ? 0xFFFFFFFF : offsets.back());
    central += e.name;
    if (e.zip64) {
      Put16(central, 0x0001);
      Put16(central, 24);
      Put64(central, size);
      Put64(central, packedSize);
      Put64(central, offsets.back());
    }
  }
  const uint32_t centralOffset = uint32_t(out.size());
  out += central;
  out += shape.gap;
  const uint16_t count = shape.count ? *shape.count : shape.zip64 ? 0xFFFF : uint16_t(entries.size());
  if (shape.zip64) {
    const uint64_t record = out.size();
    Put32(out, 0x06064B50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    const uint64_t count64 = shape.count64 ? *shape.count64 : entries.size();
    Put64(out, count64);
    Put64(out, count64);
    Put64(out, central.size() + shape.directorySizeDelta);
    Put64(out, centralOffset);
    Put32(out, 0x07064B50);
    Put32(out, 0);
    Put64(out, record);
    Put32(out, 1);
  }
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, count);
  Put16(out, count);
  Put32(out, shape.zip64 ? 0xFFFFFFFF : uint32_t(central.size() + shape.directorySizeDelta));
  Put32(out, shape.zip64 ? 0xFFFFFFFF : centralOffset);
  Put16(out, 0);
  return out;
}

// Numbered files "f<i>.txt" holding "data <i>".
inline std::vector<Entry> NumberedFiles(int n) {
  std::vector<Entry> entries;
  for (int i = 0; i < n; ++i) entries.push_back({"f" + std::to_string(i) + ".txt", "data " + std::to_string(i)});
  return entries;
}

}  // namespace ziptest

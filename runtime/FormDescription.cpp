/*
 * Parses the form-description block into one WindowDescription per window. Reader is a
 * bounds-checked little-endian cursor: once a read fails, every later read yields 0, null or
 * empty, so parsers check Ok() only at the end of a stretch. The block holds a window table, then
 * for each window two numbers, two texts and a record area of identifiers, offsets and
 * length-prefixed records. Any failure empties the result, and the whole input must be consumed
 * exactly.
 */
#include "runtime/FormDescription.h"

#include <cstring>

namespace {

// A cursor over a bounded range; every read checks what remains and latches failure.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
  const uint8_t* Position() const { return p_; }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }

  uint32_t U32() {
    if (!Need(4)) return 0;
    // Little-endian: the bytes 01 02 00 00 give 0x201.
    uint32_t v = uint32_t(p_[0]) | uint32_t(p_[1]) << 8 | uint32_t(p_[2]) << 16 | uint32_t(p_[3]) << 24;
    p_ += 4;
    return v;
  }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = static_cast<uint16_t>(p_[0] | p_[1] << 8);
    p_ += 2;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // `count` bytes; false (and nothing consumed) when fewer remain.
  const uint8_t* Take(size_t count) {
    if (!Need(count)) return nullptr;
    const uint8_t* at = p_;
    p_ += count;
    return at;
  }
  void Skip(size_t count) { Take(count); }

  // A NUL-terminated text; the NUL must lie inside the range.
  Text CString() {
    if (!ok_) return {};
    const void* nul = std::memchr(p_, 0, Remaining());
    if (nul == nullptr) {
      ok_ = false;
      return {};
    }
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p_);
    Text text(reinterpret_cast<const char*>(p_), length);
    p_ += length + 1;
    return text;
  }

  // u32 n, then n bytes.
  ByteSpan LengthPrefixed() {
    uint32_t n = U32();
    const uint8_t* at = Take(n);
    return at ? ByteSpan{at, n} : ByteSpan{};
  }

  // u32 n, then n items of `itemSize` bytes; 0 items when the count cannot fit what remains.
  uint32_t Count(size_t itemSize) {
    uint32_t n = U32();
    // This stops a huge count from driving reserve. For example, with 40 bytes left and items of 4
    // bytes, any count above 10 fails.
    if (ok_ && n > Remaining() / itemSize) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  bool Need(size_t count) {
    if (ok_ && count <= Remaining()) return true;
    ok_ = false;
    return false;
  }

  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

// A menu item's record has another layout, which this reader does not take.
constexpr bool IsMenuItem(uint32_t id) { return (id >> 28) == 2 && ((id >> 24) & 0xF) == 6; }

bool ReadRecord(const uint8_t* data, size_t size, ControlRecord& r) {
  Reader in(data, size);
  // The record parses in its own Reader, so a short body cannot read into the next record.
  r.classNumber = in.U16();
  r.libraryNumber = in.U16();
  r.sharedBindings = in.U32();
  in.Skip(16);
  r.name = in.CString();
  r.comment = in.CString();
  in.U32();  // window-object slot
  r.left = in.I32();
  r.top = in.I32();
  r.width = in.I32();
  r.height = in.I32();
  in.U32();  // cursor slot
  r.parent = in.U32();
  uint32_t children = in.Count(4);
  r.children.reserve(children);
  for (uint32_t i = 0; i < children; ++i) r.children.push_back(in.U32());
  r.mousePointer = in.LengthPrefixed();
  r.tag = in.CString();
  in.U32();
  r.flags = in.U32();
  in.U32();
  uint32_t events = in.Count(8);
  r.events.reserve(events);
  for (uint32_t i = 0; i < events; ++i) {
    uint32_t number = in.U32();
    int32_t handler = in.I32();
    r.events.push_back({number, handler});
  }
  in.Skip(20);
  if (!in.Ok()) return false;
  // Whatever follows the fixed fields is the class's own data. It points into the input, so it
  // stays valid only while that input does.
  r.classData = {in.Position(), in.Remaining()};
  // Class and library numbers count from 1, so a zero in either is rejected.
  return r.classNumber != 0 && r.libraryNumber != 0;
}

// The record area of one window: identifiers, offsets, then the records back to back.
bool ReadRecordArea(const uint8_t* data, size_t size, uint32_t count, WindowDescription& w) {
  Reader in(data, size);
  // For example, 3 records need at least 24 bytes for their identifiers and offsets.
  if (count == 0 || count > size / 8) return false;  // ids and offsets alone need 8 bytes each
  std::vector<uint32_t> ids(count), offsets(count);
  for (auto& id : ids) id = in.U32();
  for (auto& offset : offsets) offset = in.U32();
  const uint8_t* base = in.Position();
  w.records.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    // Offsets are measured from the first record. If the first body is 30 bytes, the second offset
    // must be 34, because the 4-byte length prefix counts too.
    if (offsets[i] != static_cast<size_t>(in.Position() - base)) return false;
    if (IsMenuItem(ids[i])) return false;
    ByteSpan body = in.LengthPrefixed();
    if (!in.Ok()) return false;
    w.records[i].id = ids[i];
    if (!ReadRecord(body.data, body.size, w.records[i])) return false;
  }
  return in.Remaining() == 0;
}

bool ReadWindow(Reader& in, WindowDescription& w) {
  w.value1 = in.U32();
  w.value2 = in.U32();
  ByteSpan text1 = in.LengthPrefixed();
  ByteSpan text2 = in.LengthPrefixed();
  uint32_t count = in.U32();
  ByteSpan area = in.LengthPrefixed();
  if (!in.Ok()) return false;
  w.text1 = Text(reinterpret_cast<const char*>(text1.data), text1.size);
  w.text2 = Text(reinterpret_cast<const char*>(text2.data), text2.size);
  // The texts are copied into Text, so only the records' spans still point into the input.
  return ReadRecordArea(area.data, area.size, count, w);
}

bool Read(const uint8_t* data, size_t size, std::vector<WindowDescription>& out) {
  if (data == nullptr) return false;
  Reader in(data, size);
  uint32_t tableLength = in.U32();
  // The table length counts 8 bytes per window: a 4-byte identifier and a 4-byte slot. A length of
  // 16 gives two windows, 8 bytes of identifiers and 8 bytes of slots that are skipped.
  if (!in.Ok() || tableLength == 0 || tableLength % 8 != 0 || tableLength > in.Remaining()) return false;
  uint32_t windows = tableLength / 8;
  out.resize(windows);
  for (auto& w : out) w.windowId = in.U32();
  in.Skip(size_t(windows) * 4);  // slots
  for (auto& w : out) {
    if (!ReadWindow(in, w)) return false;
  }
  return in.Ok() && in.Remaining() == 0;
}

}  // namespace

bool ReadFormDescription(const uint8_t* data, size_t size, std::vector<WindowDescription>& out) {
  out.clear();
  if (Read(data, size, out)) return true;
  // Cleared again so a caller never sees windows from a half-read block.
  out.clear();
  return false;
}

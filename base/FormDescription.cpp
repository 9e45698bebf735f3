/*
 * Parses the form description into windows. Read takes the window table, then ReadWindow reads
 * each window's values, texts and record area. ReadRecordArea checks each record's offset against
 * the running position before ReadRecord decodes its fields. Each stage reads a whole structure
 * and tests Ok() once, relying on the reader's latched failure. Spans in the result, such as class
 * data and mouse pointers, point into the input. ReadFormDescription empties the output on any
 * failure.
 */
#include "base/FormDescription.h"

#include "base/ByteReader.h"

namespace {

// A menu item's record has another layout, which this reader does not take.
constexpr bool IsMenuItem(uint32_t id) { return (id >> 28) == 2 && ((id >> 24) & 0xF) == 6; }

bool ReadRecord(ByteSpan body, ControlRecord& r) {
  ByteReader in(body);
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
  // Count rejects a child or event count that cannot fit in what remains, before reserve allocates
  // for it.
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
  r.classData = {in.Position(), in.Remaining()};
  // Class data is whatever follows the reserved bytes. A zero class or library number rejects the
  // record even when every field was read.
  return r.classNumber != 0 && r.libraryNumber != 0;
}

// The record area of one window: identifiers, offsets, then the records back to back.
bool ReadRecordArea(ByteSpan area, uint32_t count, WindowDescription& w) {
  ByteReader in(area);
  // Requiring 8 bytes per record bounds the ids and offsets vectors by the area's size before they
  // are allocated.
  if (count == 0 || count > area.size / 8) return false;  // ids and offsets alone need 8 bytes each
  std::vector<uint32_t> ids(count), offsets(count);
  for (auto& id : ids) id = in.U32();
  for (auto& offset : offsets) offset = in.U32();
  const size_t first = in.Offset();
  w.records.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    // Offsets must match records laid end to end: the first is 0 and the next is 4 plus the first
    // record's length. Gaps and overlaps fail.
    if (offsets[i] != in.Offset() - first) return false;
    if (IsMenuItem(ids[i])) return false;
    ByteSpan body = in.LengthPrefixed();
    if (!in.Ok()) return false;
    w.records[i].id = ids[i];
    if (!ReadRecord(body, w.records[i])) return false;
  }
  return in.Remaining() == 0;
}

bool ReadWindow(ByteReader& in, WindowDescription& w) {
  w.value1 = in.U32();
  w.value2 = in.U32();
  ByteSpan text1 = in.LengthPrefixed();
  ByteSpan text2 = in.LengthPrefixed();
  uint32_t count = in.U32();
  ByteSpan area = in.LengthPrefixed();
  if (!in.Ok()) return false;
  w.text1 = Text(reinterpret_cast<const char*>(text1.data), text1.size);
  w.text2 = Text(reinterpret_cast<const char*>(text2.data), text2.size);
  return ReadRecordArea(area, count, w);
}

bool Read(const uint8_t* data, size_t size, std::vector<WindowDescription>& out) {
  if (data == nullptr) return false;
  ByteReader in(data, size);
  uint32_t tableLength = in.U32();
  // Each table entry of 8 bytes stands for one window, whose id and slot take those 8 bytes. The
  // Remaining test bounds the resize by bytes actually present.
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
  out.clear();
  return false;
}

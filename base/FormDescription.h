#pragma once
// Reader of the binary form description.
//
// Layout, all numbers little-endian:
//   u32 window-table length L (8 per window)
//   u32 window identifiers [L/8]
//   u32 slots [L/8] (meaningless when stored)
//   per window, in table order:
//     u32 first window value, u32 second window value
//     u32 n, n bytes: first window text;  u32 n, n bytes: second window text
//     u32 record count C, u32 record-area length A
//     record area (A bytes):
//       u32 identifiers [C]
//       u32 offsets [C], counted from the first byte after the offset list
//       records: u32 length, then that many bytes:
//         u16 class, u16 library, u32 shared-bindings id, 16 zero bytes,
//         name NUL-terminated, comment NUL-terminated,
//         u32 window-object slot, i32 left, top, width, height, u32 cursor slot,
//         u32 parent id, u32 n + n u32 child ids,
//         u32 n + n bytes mouse pointer, tag NUL-terminated, u32 0,
//         u32 flags (bit 0 visible, bit 1 disabled, bit 2 tab stop), u32 0,
//         u32 n + n pairs (u32 event, i32 handler; -1 = none), 20 reserved bytes,
//         class data up to the end of the record.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/ByteSpan.h"
#include "base/Text.h"

struct EventBinding {
  uint32_t eventNumber;
  int32_t handler;  // index into the program's handler table; -1 = no handler
};

enum RecordFlags : uint32_t { kFlagVisible = 1, kFlagDisabled = 2, kFlagTabStop = 4 };

struct ControlRecord {
  uint32_t id = 0;
  uint16_t classNumber = 0;
  uint16_t libraryNumber = 0;
  uint32_t sharedBindings = 0;
  Text name;
  Text comment;
  int32_t left = 0, top = 0, width = 0, height = 0;
  uint32_t parent = 0;
  std::vector<uint32_t> children;
  ByteSpan mousePointer;
  Text tag;
  uint32_t flags = 0;
  std::vector<EventBinding> events;
  ByteSpan classData;  // points into the description's bytes
};

struct WindowDescription {
  uint32_t windowId = 0;
  uint32_t value1 = 0, value2 = 0;
  Text text1, text2;
  std::vector<ControlRecord> records;  // record 0 is the window's own
};

// Parses the whole description. Every count, length and offset is checked against the
// bytes that remain; false on any inconsistency, with `out` left empty.
bool ReadFormDescription(const uint8_t* data, size_t size, std::vector<WindowDescription>& out);

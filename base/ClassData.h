#pragma once
// Reader of the kit's class data (the encoder is tools/kit_class_data.py).
//
// Layout, little-endian:
//   u32 0x0000FF3F, u32 0, u32 tab page (0 = none)
//   fields, each: u16 tag, u32 length, `length` bytes
//     1 text    GBK bytes + NUL
//     2 font    face GBK + NUL, i32 height (pixels), i32 weight, u32 flags (1 italic, 2 underline)
//     3 colour  u8 slot, u32 0x00BBGGRR
//     4 image   u8 slot, the image file's bytes
//     5 number  u8 slot, i32 value (no control of the kit has one; checked and skipped)
//   Unknown tags are skipped. A later field of the same kind and slot wins.

#include <cstddef>
#include <cstdint>

#include "base/ByteSpan.h"
#include "base/Text.h"

inline constexpr int kClassDataSlots = 16;  // slots at or above are read and ignored

struct KitFont {
  bool present = false;
  Text face;
  int32_t height = 12;
  int32_t weight = 400;
  uint32_t flags = 0;  // 1 italic, 2 underline
};

struct ClassData {
  uint32_t tabPage = 0;
  Text text;
  KitFont font;
  bool hasColour[kClassDataSlots] = {};
  uint32_t colours[kClassDataSlots] = {};
  ByteSpan images[kClassDataSlots];  // size 0 = none; points into the record's bytes
};

// False (and `out` reset) when the header is wrong or a field runs past the end or is
// malformed (a text or face without its NUL, a fixed-size field of the wrong length).
bool ReadClassData(ByteSpan data, ClassData& out);

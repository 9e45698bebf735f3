/*
 * Parses a kit control's class data. Read checks the header and tab page, then walks
 * tag-length-value fields, handing each to ReadField, which fills the shared ClassData.
 * ReadClassData resets it before parsing and again after a failure, so a caller never sees
 * half-filled fields. Image spans point into the input bytes, which must outlive the result.
 */
#include "base/ClassData.h"

#include <utility>

#include "base/ByteReader.h"

namespace {

constexpr uint32_t kMagic = 0x0000FF3F;
enum Tag : uint16_t { kText = 1, kFont = 2, kColour = 3, kImage = 4, kNumber = 5 };

// One field's value; false when it is malformed for its tag.
bool ReadField(uint16_t tag, ByteSpan value, ClassData& out) {
  ByteReader v(value);
  switch (tag) {
    case kText: {
      Text text = v.CString();
      if (!v.Ok() || v.Remaining() != 0) return false;
      out.text = std::move(text);
      return true;
    }
    case kFont: {
      Text face = v.CString();
      const int32_t height = v.I32();
      const int32_t weight = v.I32();
      const uint32_t flags = v.U32();
      if (!v.Ok() || v.Remaining() != 0) return false;
      out.font = {true, std::move(face), height, weight, flags};
      return true;
    }
    case kColour: {
      // The size test alone guards the U8 and U32 reads, so v.Ok() is not needed. Slots 16 and
      // above are accepted but dropped.
      if (value.size != 5) return false;
      const uint8_t slot = v.U8();
      const uint32_t colour = v.U32();
      if (slot < kClassDataSlots) {
        out.hasColour[slot] = true;
        out.colours[slot] = colour & 0x00FFFFFF;
      }
      return true;
    }
    case kNumber:
      return value.size == 5;
    case kImage: {
      const uint8_t slot = v.U8();
      if (!v.Ok()) return false;
      // The image takes every byte after the slot. Zero bytes leave the slot reading as having no
      // image.
      if (slot < kClassDataSlots) out.images[slot] = v.Span(v.Remaining());
      return true;
    }
    default:
      return true;
  }
}

bool Read(ByteSpan data, ClassData& out) {
  ByteReader in(data);
  if (in.U32() != kMagic || in.U32() != 0) return false;
  out.tabPage = in.U32();
  if (!in.Ok()) return false;
  while (in.Remaining() > 0) {
    const uint16_t tag = in.U16();
    const ByteSpan value = in.LengthPrefixed();
    if (!in.Ok() || !ReadField(tag, value, out)) return false;
  }
  return true;
}

}  // namespace

bool ReadClassData(ByteSpan data, ClassData& out) {
  out = ClassData{};
  if (Read(data, out)) return true;
  out = ClassData{};
  return false;
}

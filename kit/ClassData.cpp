/*
 * Parses a little-endian class-data blob into a ClassData. The blob is a 12-byte header (a magic
 * word, a word that must be zero, and the tab page) followed by tag-length-value fields, which
 * ReadFields walks. ReadClassData resets `out` before parsing and again on any failure, so a
 * caller sees either a complete parse or a default value. Image fields keep spans into the input
 * rather than copies, so the input bytes must outlive `out`. Fields with unknown tags are skipped
 * by their length.
 */
#include "kit/ClassData.h"

#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x0000FF3F;
enum Tag : uint16_t { kText = 1, kFont = 2, kColour = 3, kImage = 4, kNumber = 5 };

// The top byte is cast to uint32_t before the shift so that a byte of 0x80 or more does not land
// in an int's sign bit; bytes 01 00 00 80 give 0x80000001.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Length of a NUL-terminated text inside [p, p + size), or -1 without a NUL.
ptrdiff_t TextLength(const uint8_t* p, size_t size) {
  const void* nul = memchr(p, 0, size);
  return nul ? static_cast<const uint8_t*>(nul) - p : -1;
}

bool ReadFields(const uint8_t* p, size_t size, ClassData& out) {
  while (size > 0) {
    // Every field starts with a 6-byte header, a 2-byte tag then a 4-byte length, so fewer
    // leftover bytes make the blob malformed.
    if (size < 6) return false;
    uint16_t tag = U16(p);
    uint32_t length = U32(p + 2);
    p += 6;
    size -= 6;
    // The length is checked against the bytes left after the header, which keeps `p + length`
    // inside the buffer.
    if (length > size) return false;
    const uint8_t* v = p;
    switch (tag) {
      case kText: {
        ptrdiff_t n = TextLength(v, length);
        // The NUL must be the field's last byte: "abc\0" with length 4 gives n = 3 and passes, and
        // an embedded NUL fails.
        if (n < 0 || static_cast<size_t>(n) + 1 != length) return false;
        out.text = Text(reinterpret_cast<const char*>(v), static_cast<size_t>(n));
        out.hasText = true;
        break;
      }
      case kFont: {
        ptrdiff_t n = TextLength(v, length);
        // The field is a face, its NUL, then exactly 12 bytes for height, weight and flags:
        // "Arial\0" plus 12 bytes is length 18, n = 5, and 18 - 5 - 1 = 12.
        if (n < 0 || length - static_cast<size_t>(n) - 1 != 12) return false;
        const uint8_t* nums = v + n + 1;
        out.font.present = true;
        out.font.face = Text(reinterpret_cast<const char*>(v), static_cast<size_t>(n));
        out.font.height = static_cast<int32_t>(U32(nums));
        out.font.weight = static_cast<int32_t>(U32(nums + 4));
        out.font.flags = U32(nums + 8);
        break;
      }
      case kColour:
        if (length != 5) return false;
        // A slot index out of range still consumes the field but stores nothing, and the colour
        // keeps only its low 24 bits.
        if (v[0] < kClassDataSlots) {
          out.hasColour[v[0]] = true;
          out.colours[v[0]] = U32(v + 1) & 0x00FFFFFF;
        }
        break;
      case kImage:
        if (length < 1) return false;
        // The span points into the input buffer; a length of 1 gives an empty image.
        if (v[0] < kClassDataSlots) out.images[v[0]] = ByteSpan{v + 1, length - 1};
        break;
      case kNumber:
        if (length != 5) return false;
        if (v[0] < kClassDataSlots) {
          out.hasNumber[v[0]] = true;
          out.numbers[v[0]] = static_cast<int32_t>(U32(v + 1));
        }
        break;
      default:
        break;
    }
    // The advance is by the declared length for every tag, including the skipped ones.
    p += length;
    size -= length;
  }
  return true;
}

}  // namespace

bool ReadClassData(ByteSpan data, ClassData& out) {
  out = ClassData{};
  if (!data.data || data.size < 12 || U32(data.data) != kMagic || U32(data.data + 4) != 0) return false;
  out.tabPage = U32(data.data + 8);
  if (!ReadFields(data.data + 12, data.size - 12, out)) {
    out = ClassData{};
    return false;
  }
  return true;
}

/*
 * Builds class-data blocks byte by byte. The constructor writes three little-endian words: a fixed
 * constant, zero and the tab page. Each chained call then appends one field as a 16-bit tag, a
 * 32-bit payload length and the payload, and Bytes() returns everything written so far.
 */
#pragma once
// Encodes the kit's class data for tests.

#include <cstdint>
#include <cstring>
#include <vector>

namespace kittest {

// Mirrors tools/kit_class_data.py.
class ClassDataWriter {
 public:
  explicit ClassDataWriter(uint32_t tabPage = 0) { U32(0x0000FF3F), U32(0), U32(tabPage); }
  ClassDataWriter& Text(const char* gbk) { return Field(1, Bytes(gbk, true)); }
  // The Font payload is the NUL-terminated face, the height, the weight, then a zero word: a
  // four-character face gives 5 + 4 + 4 + 4 = 17 bytes.
  ClassDataWriter& Font(const char* face, int32_t height, int32_t weight = 400) {
    std::vector<uint8_t> v = Bytes(face, true);
    Append(v, static_cast<uint32_t>(height)), Append(v, static_cast<uint32_t>(weight)), Append(v, 0);
    return Field(2, v);
  }
  ClassDataWriter& Colour(uint8_t slot, uint32_t bgr) {
    std::vector<uint8_t> v{slot};
    Append(v, bgr);
    return Field(3, v);
  }
  ClassDataWriter& Image(uint8_t slot, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> v{slot};
    v.insert(v.end(), file.begin(), file.end());
    return Field(4, v);
  }
  ClassDataWriter& Field(uint16_t tag, const std::vector<uint8_t>& payload) {
    out_.push_back(static_cast<uint8_t>(tag)), out_.push_back(static_cast<uint8_t>(tag >> 8));
    U32(static_cast<uint32_t>(payload.size()));
    out_.insert(out_.end(), payload.begin(), payload.end());
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return out_; }

 private:
  static void Append(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  }
  // Overloads the public Bytes(); nul adds the terminator that the Text and Font fields carry.
  static std::vector<uint8_t> Bytes(const char* s, bool nul) {
    std::vector<uint8_t> v(s, s + strlen(s));
    if (nul) v.push_back(0);
    return v;
  }
  ClassDataWriter& U32(uint32_t x) {
    Append(out_, x);
    return *this;
  }
  std::vector<uint8_t> out_;
};

}  // namespace kittest

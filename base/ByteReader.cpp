/*
 * Every read goes through Need, which clears ok_ for good once a request exceeds what remains.
 * After that, reads return zeros, null or empty results.
 */
#include "base/ByteReader.h"

#include <cstring>

bool ByteReader::Need(size_t count) {
  if (ok_ && count <= Remaining()) return true;
  ok_ = false;
  return false;
}

void ByteReader::Seek(size_t offset) {
  if (ok_ && offset <= Size()) {
    p_ = start_ + offset;
  } else {
    ok_ = false;
  }
}

uint8_t ByteReader::U8() { return Need(1) ? *p_++ : 0; }

uint16_t ByteReader::U16() {
  if (!Need(2)) return 0;
  const uint16_t v = static_cast<uint16_t>(p_[0] | p_[1] << 8);
  p_ += 2;
  return v;
}

uint32_t ByteReader::U32() {
  if (!Need(4)) return 0;
  const uint32_t v = uint32_t(p_[0]) | uint32_t(p_[1]) << 8 | uint32_t(p_[2]) << 16 | uint32_t(p_[3]) << 24;
  p_ += 4;
  return v;
}

// Need(8) is checked before either half, so a tail of four to seven bytes fails without consuming
// the low word.
uint64_t ByteReader::U64() {
  if (!Need(8)) return 0;
  const uint64_t low = U32();
  return low | static_cast<uint64_t>(U32()) << 32;
}

const uint8_t* ByteReader::Take(size_t count) {
  if (!Need(count)) return nullptr;
  const uint8_t* at = p_;
  p_ += count;
  return at;
}

ByteSpan ByteReader::Span(size_t count) {
  const uint8_t* at = Take(count);
  return at ? ByteSpan{at, count} : ByteSpan{};
}

// Need(1) latches failure on an empty range. The search for the NUL is bounded by Remaining, and
// the cursor moves past the NUL.
Text ByteReader::CString() {
  const void* nul = Need(1) ? std::memchr(p_, 0, Remaining()) : nullptr;
  if (nul == nullptr) {
    ok_ = false;
    return {};
  }
  const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p_);
  Text text(reinterpret_cast<const char*>(p_), length);
  p_ += length + 1;
  return text;
}

ByteSpan ByteReader::LengthPrefixed() { return Span(U32()); }

// Dividing instead of multiplying cannot overflow. With 10 bytes left and itemSize 4, n = 3 fails
// because 3 > 10 / 4 = 2.
uint32_t ByteReader::Count(size_t itemSize) {
  const uint32_t n = U32();
  if (ok_ && n > Remaining() / itemSize) ok_ = false;
  return ok_ ? n : 0;
}

#pragma once
// ByteReader: the one reader of distrusted binary input. A cursor over a bounded range; every
// read checks what remains first. A read that does not fit reads nothing and latches failure:
// from then on Ok() is false and reads give zeros and empty results, so a caller may read a
// whole structure and test Ok() once at the end. Numbers are little-endian.

#include <cstddef>
#include <cstdint>

#include "base/ByteSpan.h"
#include "base/Text.h"

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : start_(data), p_(data), end_(data ? data + size : data) {}
  explicit ByteReader(ByteSpan bytes) : ByteReader(bytes.data, bytes.size) {}

  size_t Size() const { return static_cast<size_t>(end_ - start_); }
  size_t Offset() const { return static_cast<size_t>(p_ - start_); }
  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
  const uint8_t* Position() const { return p_; }
  bool Ok() const { return ok_; }

  // Moves to `offset` from the range's first byte; failure when that lies past its end.
  void Seek(size_t offset);

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  uint64_t U64();
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // `count` bytes; null when fewer remain.
  const uint8_t* Take(size_t count);
  ByteSpan Span(size_t count);
  void Skip(size_t count) { Take(count); }

  // A NUL-terminated text; the NUL must lie inside the range.
  Text CString();

  // u32 n, then n bytes.
  ByteSpan LengthPrefixed();

  // u32 n, announcing n items of `itemSize` bytes; 0 and failure when they cannot fit what
  // remains.
  uint32_t Count(size_t itemSize);

 private:
  bool Need(size_t count);

  const uint8_t* start_;
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

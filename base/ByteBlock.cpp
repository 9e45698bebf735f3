/*
 * Checks the leading word 1, then returns the length-prefixed bytes; any shortfall gives an empty
 * span.
 */
#include "base/ByteBlock.h"

#include "base/ByteReader.h"

ByteSpan BlockData(const uint8_t* block, size_t size) {
  ByteReader in(block, size);
  if (in.U32() != 1) return {};
  const ByteSpan bytes = in.LengthPrefixed();
  return in.Ok() ? bytes : ByteSpan{};
}

#pragma once
// What the fuzz targets share: a failed check is a finding, reported like a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/ByteSpan.h"

#define FUZZ_CHECK(condition, what)                       \
  do {                                                    \
    if (!(condition)) {                                   \
      std::fprintf(stderr, "FUZZ FINDING: %s\n", what);   \
      std::abort();                                       \
    }                                                     \
  } while (false)

// True when the span lies inside the `size` bytes at `data` (an empty span anywhere).
inline bool Inside(ByteSpan span, const uint8_t* data, size_t size) {
  if (span.size == 0) return true;
  return span.data >= data && span.data <= data + size && span.size <= static_cast<size_t>(data + size - span.data);
}

// The kit's class-data reader over any bytes: accepted images lie inside the input; a refused
// input leaves the result empty.

#include <cstring>

#include "FuzzCheck.h"
#include "base/ClassData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClassData d;
  if (!ReadClassData(ByteSpan{data, size}, d)) {
    FUZZ_CHECK(d.text.IsEmpty() && !d.font.present && d.tabPage == 0, "a refused input leaves values behind");
    for (const ByteSpan& image : d.images) FUZZ_CHECK(image.size == 0, "a refused input leaves an image behind");
    return 0;
  }
  FUZZ_CHECK(size >= 12, "accepted without a whole header");
  for (const ByteSpan& image : d.images) FUZZ_CHECK(Inside(image, data, size), "an image outside the input");
  FUZZ_CHECK(d.text.Length() == std::strlen(d.text.c_str()), "a text with a broken length");
  return 0;
}

#include "base/PathText.h"

#include "base/Gbk.h"

ptrdiff_t LastBackslash(const char* bytes, size_t length) {
  // Trail bytes can equal "\", so only a walk from the first byte finds character bounds.
  ptrdiff_t last = -1;
  for (size_t i = 0; i < length;) {
    const size_t step = CharacterLength(bytes, i, length);
    if (step == 1 && bytes[i] == '\\') last = static_cast<ptrdiff_t>(i);
    i += step != 0 ? step : 1;
  }
  return last;
}

bool EndsWithBackslash(const Text& path) {
  const size_t length = path.Length();
  return length != 0 && LastBackslash(path.c_str(), length) == static_cast<ptrdiff_t>(length - 1);
}

Text WithTrailingBackslash(const Text& path) {
  if (EndsWithBackslash(path)) return path;
  return path + "\\";
}

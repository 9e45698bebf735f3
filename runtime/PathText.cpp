#include "runtime/PathText.h"

bool EndsWithBackslash(const Text& path) {
  // Trail bytes can equal "\", so only a walk from the first byte finds character bounds.
  const char* bytes = path.c_str();
  bool last = false;
  for (size_t i = 0; bytes[i] != '\0';) {
    if (IsLeadByte(bytes[i]) && bytes[i + 1] != '\0') {
      last = false;
      i += 2;
    } else {
      last = bytes[i] == '\\';
      i += 1;
    }
  }
  return last;
}

Text WithTrailingBackslash(const Text& path) {
  if (EndsWithBackslash(path)) return path;
  return path + "\\";
}

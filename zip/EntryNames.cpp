#include "zip/EntryNames.h"

#include <cstdint>
#include <cstring>

#include "runtime/PathText.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A component of dots and spaces with two dots or more names a folder above on Windows,
// which trims trailing dots and spaces from each component.
bool Climbs(const char* component, size_t length) {
  size_t dots = 0;
  for (size_t i = 0; i < length; ++i) {
    if (component[i] == '.') {
      ++dots;
    } else if (component[i] != ' ') {
      return false;
    }
  }
  return dots >= 2;
}

}  // namespace

bool IsSafeEntryName(const char* name) {
  if (name == nullptr || name[0] == '\0' || IsSeparator(name[0])) return false;
  const size_t length = std::strlen(name);
  size_t start = 0;
  for (size_t i = 0; i <= length;) {
    const char c = name[i];
    if (i == length || IsSeparator(c)) {
      if (Climbs(name + start, i - start)) return false;
      start = ++i;
      continue;
    }
    if (c == ':') return false;
    i += (static_cast<uint8_t>(c) & 0x80) && i + 1 < length ? 2 : 1;
  }
  return true;
}

Text EntryPath(const Text& destination, const char* name) {
  Text path = WithTrailingBackslash(destination) + Text(name);
  if (char* bytes = path.Buffer()) {
    for (; *bytes; ++bytes) {
      if (*bytes == '/') *bytes = '\\';
    }
  }
  return path;
}

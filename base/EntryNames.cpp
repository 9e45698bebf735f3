/*
 * Decides whether a UTF-16 entry name is a safe relative path. IsSafeEntryName splits at both
 * separators and rejects forbidden characters as it scans. It hands each component to
 * IsSafeComponent, which rejects empty non-final components, dot-and-space runs other than ".",
 * and device names.
 */
#include "base/EntryNames.h"

#include <initializer_list>

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool IsForbidden(wchar_t c) {
  return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' || c == L'*';
}

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// True when the `length` characters at `text` are `upper` (ASCII capitals) in any letter case.
bool SameLetters(const wchar_t* text, size_t length, const char* upper) {
  for (size_t i = 0; i < length; ++i) {
    if (upper[i] == '\0' || Upper(text[i]) != static_cast<wchar_t>(upper[i])) return false;
  }
  // Requiring the terminator here stops prefix matches: "CO" against "CON" fails.
  return upper[length] == '\0';
}

// Windows opens a device for such a component: it compares the part before the first dot,
// trailing spaces removed, with the device names.
bool IsDeviceName(const wchar_t* component, size_t length) {
  // For "COM1 .log", base stops at the dot (5), then drops the trailing space (4). "COM1" then
  // fails each fixed name but matches the COM-digit case.
  size_t base = 0;
  while (base < length && component[base] != L'.') ++base;
  while (base > 0 && component[base - 1] == L' ') --base;
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (SameLetters(component, base, device)) return true;
  }
  if (base != 4 || !(SameLetters(component, 3, "COM") || SameLetters(component, 3, "LPT"))) return false;
  const wchar_t digit = component[3];
  return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

bool IsDotsAndSpaces(const wchar_t* component, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (component[i] != L'.' && component[i] != L' ') return false;
  }
  return true;
}

bool IsSafeComponent(const wchar_t* component, size_t length, bool last) {
  if (length == 0) return last;
  if (IsDotsAndSpaces(component, length) && !(length == 1 && component[0] == L'.')) return false;
  return !IsDeviceName(component, length);
}

}  // namespace

bool IsSafeEntryName(const wchar_t* name, size_t length) {
  if (name == nullptr || length == 0 || IsSeparator(name[0])) return false;
  size_t start = 0;
  // Letting i reach length treats the name's end as a final separator. The last component is
  // checked with last set, so a trailing "/" may leave it empty.
  for (size_t i = 0; i <= length; ++i) {
    if (i < length && !IsSeparator(name[i])) {
      if (IsForbidden(name[i])) return false;
      continue;
    }
    if (!IsSafeComponent(name + start, i - start, i == length)) return false;
    start = i + 1;
  }
  return true;
}

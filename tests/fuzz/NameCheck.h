#pragma once
// An entry-name rule written apart from the product's check, for the fuzz targets to hold it to.

#include <string>

// Windows trims trailing dots and spaces from a component; one that trims to nothing (from
// "..", "...", ". .") climbs. A leading separator or a ':' leaves the destination too.
inline bool StaysInside(const std::wstring& name) {
  if (name.empty() || name[0] == L'/' || name[0] == L'\\' || name.find(L':') != std::wstring::npos) return false;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != L'/' && name[i] != L'\\') continue;
    std::wstring part = name.substr(start, i - start);
    while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
    if (part.empty() && i - start >= 2) return false;
    start = i + 1;
  }
  return true;
}

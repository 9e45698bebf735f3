#pragma once
// File helpers shared by the unit tests that run under Wine.

#include <windows.h>

#include <cstdio>
#include <string>

// The temporary folder, with its final backslash.
inline std::string TempFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  return temp;
}

// The whole file's bytes; empty when it cannot be opened.
inline std::string ReadWholeFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

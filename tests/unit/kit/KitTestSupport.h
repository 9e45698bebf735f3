#pragma once
// Helpers for the kit's tests: resource images, control records, a message pump.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/FormDescription.h"
#include "support/ClassDataWriter.h"

namespace kittest {

// The two form windows of the kit tests' program (tests/unit/kit/TestProgram.cpp).
inline constexpr uint32_t kFirstFormWindow = 0x52010001;
inline constexpr uint32_t kSecondFormWindow = 0x52010002;

// The bytes of a file in resources/images/, read through Wine's Z: drive.
inline std::vector<uint8_t> ResourceImage(const char* name) {
  std::string path = __FILE__;
  path = path.substr(0, path.rfind("tests/unit/kit")) + "resources/images/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path[0] == '\\') path = "Z:" + path;
  std::vector<uint8_t> bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  DWORD size = GetFileSize(f, nullptr), got = 0;
  bytes.resize(size);
  if (!ReadFile(f, bytes.data(), size, &got, nullptr)) got = 0;
  bytes.resize(got);
  CloseHandle(f);
  return bytes;
}

inline ControlRecord Record(uint32_t id, int left, int top, int width, int height, const std::vector<uint8_t>& data) {
  ControlRecord r;
  r.id = id;
  r.left = left, r.top = top, r.width = width, r.height = height;
  r.classData = ByteSpan{data.data(), data.size()};
  return r;
}

// Dispatches whatever is waiting.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

inline std::wstring WindowText(HWND hwnd) {
  wchar_t buffer[512] = {};
  GetWindowTextW(hwnd, buffer, 512);
  return buffer;
}

}  // namespace kittest

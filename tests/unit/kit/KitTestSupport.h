#pragma once
// Helpers for the kit's tests: a class-data encoder, a host window and control records.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/FormDescription.h"

namespace kittest {

// The two form windows of the kit tests' program (tests/unit/kit/TestProgram.cpp).
inline constexpr uint32_t kFirstFormWindow = 0x52010001;
inline constexpr uint32_t kSecondFormWindow = 0x52010002;

// Mirrors tools/kit_class_data.py.
class ClassDataWriter {
 public:
  explicit ClassDataWriter(uint32_t tabPage = 0) { U32(0x0000FF3F), U32(0), U32(tabPage); }
  ClassDataWriter& Text(const char* gbk) { return Field(1, Bytes(gbk, true)); }
  ClassDataWriter& Font(const char* face, int32_t height, int32_t weight = 400) {
    std::vector<uint8_t> v = Bytes(face, true);
    Append(v, static_cast<uint32_t>(height)), Append(v, static_cast<uint32_t>(weight)), Append(v, 0);
    return Field(2, v);
  }
  ClassDataWriter& Colour(uint8_t slot, uint32_t bgr) {
    std::vector<uint8_t> v{slot};
    Append(v, bgr);
    return Field(3, v);
  }
  ClassDataWriter& Image(uint8_t slot, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> v{slot};
    v.insert(v.end(), file.begin(), file.end());
    return Field(4, v);
  }
  ClassDataWriter& Field(uint16_t tag, const std::vector<uint8_t>& payload) {
    out_.push_back(static_cast<uint8_t>(tag)), out_.push_back(static_cast<uint8_t>(tag >> 8));
    U32(static_cast<uint32_t>(payload.size()));
    out_.insert(out_.end(), payload.begin(), payload.end());
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return out_; }

 private:
  static void Append(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  }
  static std::vector<uint8_t> Bytes(const char* s, bool nul) {
    std::vector<uint8_t> v(s, s + strlen(s));
    if (nul) v.push_back(0);
    return v;
  }
  ClassDataWriter& U32(uint32_t x) {
    Append(out_, x);
    return *this;
  }
  std::vector<uint8_t> out_;
};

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

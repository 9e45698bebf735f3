#include "runtime/EmbeddedData.h"

#include <windows.h>

#include <cstring>

// A byte block:
//   u32 1        (one dimension)
//   u32 length
//   length bytes
ByteView BlockData(const uint8_t* block, uint32_t size) {
  if (block == nullptr || size < 8) return {};
  uint32_t dimensions = 0;
  uint32_t length = 0;
  std::memcpy(&dimensions, block, 4);
  std::memcpy(&length, block + 4, 4);
  if (dimensions != 1 || length > size - 8) return {};
  return {block + 8, length};
}

ByteView EmbeddedBlock(const char* name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (info == nullptr) return {};
  DWORD size = SizeofResource(module, info);
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return {};
  // Resource memory stays mapped for the module's life; nothing to free.
  return BlockData(static_cast<const uint8_t*>(LockResource(loaded)), size);
}

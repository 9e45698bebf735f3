#include "runtime/EmbeddedData.h"

#include <windows.h>

#include "base/ByteBlock.h"

ByteSpan EmbeddedBlock(const char* name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (info == nullptr) return {};
  DWORD size = SizeofResource(module, info);
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return {};
  // Resource memory stays mapped for the module's life; nothing to free.
  return BlockData(static_cast<const uint8_t*>(LockResource(loaded)), size);
}

#include "base/Memory.h"

#include <windows.h>

#include "base/Fatal.h"

// Texts live on the process heap, which exists before any code of the run time runs.
void* AllocateOrDie(size_t size) {
  void* block = HeapAlloc(GetProcessHeap(), 0, size != 0 ? size : 1);
  if (block == nullptr) FatalError(kOutOfMemoryMessage);
  return block;
}

void FreeMemory(void* block) {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}

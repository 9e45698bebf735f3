// The allocator and the fatal path for the native build of base (tests, fuzz targets): the C
// library's heap, and an abort that the sanitizers and the fuzzer report as a finding.

#include <cstdio>
#include <cstdlib>

#include "base/Fatal.h"
#include "base/Memory.h"

void* AllocateOrDie(size_t size) {
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) FatalError(kOutOfMemoryMessage);
  return block;
}

void FreeMemory(void* block) { std::free(block); }

void FatalError(const char* message) {
  std::fprintf(stderr, "fatal error: %s\n", message ? message : "");
  std::abort();
}

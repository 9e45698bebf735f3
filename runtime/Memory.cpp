#include "runtime/Memory.h"
#include <cstdlib>
void* AllocateOrDie(size_t n){ void* p = std::malloc(n); if(!p) std::abort(); return p; }
void FreeMemory(void* p){ std::free(p); }

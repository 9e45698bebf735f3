#pragma once
// The run time's allocator: failure is the fatal error, so callers never test for null.

#include <cstddef>

void* AllocateOrDie(size_t size);
void FreeMemory(void* block);

#pragma once
// The allocator that texts and text arrays use: failure is the fatal error, so callers never
// test for null. Declared here, defined by whoever builds base: the run time (the process
// heap) for the program, malloc in the native build.

#include <cstddef>

void* AllocateOrDie(size_t size);
void FreeMemory(void* block);

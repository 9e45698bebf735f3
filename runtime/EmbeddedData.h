#pragma once
// Byte blocks embedded in the program as RCDATA resources, read in place (no copy).

#include "runtime/ByteBlock.h"

// The data of the RCDATA resource `name` of the program's module. The resource holds
// u32 1, u32 length, then length bytes; the view covers those bytes. An empty view when the
// resource is missing, shorter than 8 bytes, its first word is not 1, or the length exceeds
// what the resource holds.
ByteView EmbeddedBlock(const char* name);

// The same check over a block already in memory (portable; the resource loader uses it).
ByteView BlockData(const uint8_t* block, uint32_t size);

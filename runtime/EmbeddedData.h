#pragma once
// Byte blocks embedded in the program as RCDATA resources, read in place (no copy).

#include "base/ByteSpan.h"

// The data of the RCDATA resource `name` of the program's module. The resource holds a byte
// block (base/ByteBlock.h); the view covers its bytes. An empty view when the
// resource is missing, shorter than 8 bytes, its first word is not 1, or the length exceeds
// what the resource holds.
ByteSpan EmbeddedBlock(const char* name);

#pragma once
// The install button's flow up to the extraction.

#include <cstdint>

#include "base/ByteSpan.h"
#include "base/Text.h"

// Makes the folder tree of `path` (a final "\" added when its last character is not one).
// The result of MakeSureDirectoryPathExists: not 0 when the folders exist afterwards.
int32_t EnsureFolderExists(const Text& path);

// The embedded product archive, viewed in place.
ByteSpan PayloadArchive();

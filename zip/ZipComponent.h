#pragma once
// The ZIP component (class 1 "ZIP压缩" of the compress library, library 3): a windowless
// control with an extract command and a progress event (event 1). No Windows types here.

#include <cstdint>

#include "base/Text.h"

struct SupportLibrary;

inline constexpr uint32_t kExtractProgressEvent = 1;

const SupportLibrary& CompressLibrary();

// Extracts `archive` into `destination` on the calling thread, raising ExtractProgress on
// the component (windowId, componentId) while its form window exists; a handler that
// returns 0 stops it. 1 done or stopped, 0 failed, -1 archive file missing.
int32_t ExtractArchive(uint32_t windowId, uint32_t componentId, const Text& archive, const Text& destination);
// The same with arguments that may not be given (null): then -1 and no event.
int32_t ExtractArchive(uint32_t windowId, uint32_t componentId, const Text* archive, const Text* destination);

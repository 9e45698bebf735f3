#pragma once
// The extraction itself, with its progress going to a sink, so that it can run (and be
// tested) without a form window. ZipComponent wraps it with the component's events.

#include <cstdint>

#include "runtime/Text.h"

struct ProgressSink {
  // Called after each entry with its percentage, and with 100 at the end or on an entry's
  // failure, 0 on an early failure. Returns false to stop the extraction.
  bool (*report)(void* context, int32_t percentage);
  void* context;
};

// Results: 1 done (or stopped by the sink), 0 failed, -1 an argument missing (null: no
// report) or the archive file missing (one report of 0). Entries extracted before a failure
// stay. An entry whose name would land outside the destination is an entry that cannot be
// extracted.
int32_t ExtractArchiveTo(const Text* archive, const Text* destination, const ProgressSink& sink);

// Size of the pieces an entry's data is moved in.
inline constexpr uint32_t kExtractPieceSize = 16384;

// Creates every missing folder of `path` up to its last "\" (what follows is a file name),
// walking double-byte aware. True when they all exist afterwards.
bool CreateFolderPath(const Text& path);

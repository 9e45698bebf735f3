#pragma once
// The extraction itself, with its progress going to a sink, so that it can run (and be
// tested) without a form window. ZipComponent wraps it with the component's events.

#include <cstdint>

#include "base/Text.h"

struct ProgressSink {
  // Called after each extracted entry with its percentage, with 100 once every entry is
  // extracted, and with 0 alone on an early failure. Returns false to stop the extraction.
  bool (*report)(void* context, int32_t percentage);
  void* context;
};

// Results: 1 done (or stopped by the sink), 0 failed, -1 an argument missing (null: no
// report) or the archive file missing (one report of 0).
// The archive's whole structure is checked before anything is written: a damaged archive
// is an early failure (one report of 0, result 0) and leaves the entries unwritten. An entry
// that cannot be extracted ends the extraction with 0 and no further report, so 100 is
// reported only for a complete extraction. Such entries: a method other than stored or
// deflated, encryption, data that does not give exactly the declared size and CRC-32, a name
// invalid in its encoding (UTF-8 when flagged, else GBK) or refused by IsSafeEntryName, a
// path that crosses a link or other reparse point below the destination, a folder or file
// that cannot be made or written. Entries extracted before stay; the failing entry's own
// file is removed.
int32_t ExtractArchiveTo(const Text* archive, const Text* destination, const ProgressSink& sink);

// Size of the pieces an entry's data is moved in.
inline constexpr uint32_t kExtractPieceSize = 16384;

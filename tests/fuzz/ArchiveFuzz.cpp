// The archive layout reader, minizip over memory and the entry-name check, over any bytes.
// What the extraction relies on from an accepted layout: every entry's bytes inside the
// archive, without overlaps; minizip opening it and seeing the same entries with the same
// values (entries are read through minizip, named and checked through the layout); every
// name the check accepts (its bytes taken as Latin-1 characters) staying inside the
// destination. A refused archive leaves no entries.

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "NameCheck.h"
#include "base/ArchiveLayout.h"
#include "base/EntryNames.h"
#include "zip/MemoryArchive.h"

namespace {

void CheckLayout(size_t size, const std::vector<ArchiveEntry>& entries) {
  std::vector<std::pair<size_t, size_t>> spans;
  for (const ArchiveEntry& e : entries) {
    FUZZ_CHECK(e.nameOffset <= size && e.nameLength <= size - e.nameOffset, "an accepted name lies outside");
    FUZZ_CHECK(e.localOffset < e.dataOffset && e.dataOffset <= size && e.packedSize <= size - e.dataOffset,
               "accepted data lies outside the archive");
    spans.push_back({e.localOffset, e.dataOffset + e.packedSize});
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) FUZZ_CHECK(spans[i].first >= spans[i - 1].second, "accepted entries overlap");
}

void CheckMinizip(const uint8_t* data, size_t size, const std::vector<ArchiveEntry>& entries) {
  MemoryStream stream = {data, size, 0};
  unzFile archive = OpenMemoryArchive(stream);
  unz_global_info64 global;
  FUZZ_CHECK(archive != nullptr && unzGetGlobalInfo64(archive, &global) == UNZ_OK &&
                 global.number_entry == entries.size(),
             "minizip does not open an accepted archive with the same count");
  static char name[65536 + 1];
  static uint8_t piece[16384];
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArchiveEntry& e = entries[i];
    unz_file_info64 info;
    FUZZ_CHECK((i == 0 ? unzGoToFirstFile(archive) : unzGoToNextFile(archive)) == UNZ_OK &&
                   unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK,
               "minizip cannot step to an accepted entry");
    FUZZ_CHECK(info.size_filename == e.nameLength && std::memcmp(name, data + e.nameOffset, e.nameLength) == 0 &&
                   info.crc == e.crc && info.compressed_size == e.packedSize && info.uncompressed_size == e.size &&
                   info.compression_method == e.method && info.flag == e.flags &&
                   info.external_fa == e.externalAttributes,
               "minizip sees an entry differently");
    // Reading runs inflate over whatever the input holds; a bound keeps bombs short.
    if ((e.method == kMethodStored || e.method == kMethodDeflated) && !(e.flags & kFlagEncrypted) &&
        unzOpenCurrentFile(archive) == UNZ_OK) {
      for (int n = 0; n < 16 && unzReadCurrentFile(archive, piece, sizeof piece) > 0; ++n) {
      }
      unzCloseCurrentFile(archive);
    }
  }
  unzClose(archive);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ArchiveEntry> entries;
  if (!ReadArchiveLayout(data, size, entries)) {
    FUZZ_CHECK(entries.empty(), "a refused archive leaves entries behind");
    return 0;
  }
  CheckLayout(size, entries);
  // The extraction hands minizip only what passed its ZIP test: at least 32 bytes, opening
  // with a local header. (minizip never finds an end record at the first byte.)
  if (size >= 32 && std::memcmp(data, "PK\x03\x04", 4) == 0) CheckMinizip(data, size, entries);
  for (const ArchiveEntry& e : entries) {
    const std::wstring name(data + e.nameOffset, data + e.nameOffset + e.nameLength);
    if (IsSafeEntryName(name.data(), name.size())) FUZZ_CHECK(StaysInside(name), "a name that climbs is accepted");
  }
  return 0;
}

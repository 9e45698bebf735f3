#include "zip/ArchiveExtractor.h"

#include <windows.h>

#include <vector>

#include "base/ArchiveLayout.h"
#include "base/EntryNames.h"
#include "base/PathText.h"
#include "runtime/CodePage.h"
#include "runtime/ScopedWin.h"
#include "unzip.h"
#include "zip/DestinationTree.h"
#include "zip/MappedArchive.h"
#include "zip/MemoryArchive.h"

namespace {

// An entry is a folder when either system that made the archive says so: Windows tools set
// the DOS directory bit (0x10); Unix tools keep the file's mode in the high half, where a
// folder's S_IFDIR is 0x40000000, and may leave the DOS bits clear.
constexpr uint32_t kFolderDos = 0x10;
constexpr uint32_t kFolderUnix = 0x40000000;

bool IsFolder(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates every missing folder of `path` (which ends in "\"), from the first one below its
// root ("C:\", or "\\server\share\" for a UNC path).
bool MakeFolderPath(wchar_t* path) {
  if (IsFolder(path)) return true;
  wchar_t* at = path;
  if (path[0] == L'\\' && path[1] == L'\\') {
    for (int separators = 0; separators < 2; ++at) {
      if (at[2] == L'\0') return false;
      if (at[2] == L'\\') ++separators;
    }
    ++at;
  }
  for (++at; *at != L'\0'; ++at) {
    if (*at != L'\\') continue;
    *at = L'\0';
    const bool made = IsFolder(path) || CreateDirectoryW(path, nullptr) || IsFolder(path);
    *at = L'\\';
    if (!made) return false;
  }
  return IsFolder(path);
}

class Reader {
 public:
  explicit Reader(unzFile file) : file_(file) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    if (file_) unzClose(file_);
  }
  unzFile Get() const { return file_; }

 private:
  unzFile file_;
};

// Moves the open entry's data into the file; true when exactly its size was written and the
// CRC-32 of what was written is the declared one.
bool CopyData(unzFile archive, const ArchiveEntry& entry, HANDLE file) {
  uint8_t piece[kExtractPieceSize];
  uint64_t written = 0;
  uLong crc = crc32(0, nullptr, 0);
  for (;;) {
    const int read = unzReadCurrentFile(archive, piece, sizeof piece);
    if (read < 0) return false;
    if (read == 0) break;
    const DWORD count = static_cast<DWORD>(read);
    DWORD done = 0;
    if (count > entry.size - written || !WriteFile(file, piece, count, &done, nullptr) || done != count) return false;
    crc = crc32(crc, piece, count);
    written += count;
  }
  return written == entry.size && crc == entry.crc;
}

// A failed entry's file is removed: it never holds a whole, verified entry, and a left-over
// part would pass for an installed file.
bool WriteFileEntry(unzFile archive, const ArchiveEntry& entry, DestinationTree& tree) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  AutoHandle file(tree.CreateFileAnew());
  bool ok = file.IsValid() && CopyData(archive, entry, file.Get());
  unzCloseCurrentFile(archive);  // its CRC verdict (given only when the declared size came) is CopyData's
  if (!file.IsValid()) return false;
  if (ok) {
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ok = SetFileInformationByHandle(file.Get(), FileBasicInfo, &basic, sizeof basic) != FALSE;
  }
  if (!ok) {
    FILE_DISPOSITION_INFO dispose = {TRUE};
    SetFileInformationByHandle(file.Get(), FileDispositionInfo, &dispose, sizeof dispose);
  }
  return file.Reset() && ok;
}

bool ExtractEntry(unzFile archive, const ArchiveEntry& entry, const uint8_t* bytes, DestinationTree& tree) {
  if (entry.flags & (kFlagEncrypted | kFlagStrongEncryption | kFlagMaskedHeaders)) return false;
  wchar_t name[MAX_PATH];
  const int length = ToWide(reinterpret_cast<const char*>(bytes + entry.nameOffset), entry.nameLength,
                            (entry.flags & kFlagUtf8Name) ? kCodePageUtf8 : kCodePageGbk, true, name, MAX_PATH);
  if (length < 0 || !IsSafeEntryName(name, static_cast<size_t>(length)) || !tree.Place(name, length)) return false;
  if (entry.externalAttributes & (kFolderDos | kFolderUnix)) return tree.PrepareFolders(length, true);

  if (entry.method != kMethodStored && entry.method != kMethodDeflated) return false;
  if (entry.method == kMethodStored && entry.packedSize != entry.size) return false;
  size_t folders = static_cast<size_t>(length);
  while (folders > 0 && name[folders - 1] != L'/' && name[folders - 1] != L'\\') --folders;
  return tree.PrepareFolders(folders > 0 ? folders - 1 : 0, false) && WriteFileEntry(archive, entry, tree);
}

}  // namespace

int32_t ExtractArchiveTo(const Text* archive, const Text* destination, const ProgressSink& sink) {
  if (archive == nullptr || destination == nullptr) return -1;
  auto report = [&sink](int32_t percentage) { return sink.report ? sink.report(sink.context, percentage) : true; };
  auto early = [&report](int32_t result) {
    report(0);
    return result;
  };

  wchar_t archivePath[MAX_PATH];
  if (ToWide(archive->c_str(), archive->Length(), kCodePageGbk, true, archivePath, MAX_PATH) < 0) return early(-1);
  const DWORD archiveAttributes = GetFileAttributesW(archivePath);
  if (archiveAttributes == INVALID_FILE_ATTRIBUTES || (archiveAttributes & FILE_ATTRIBUTE_DIRECTORY)) return early(-1);

  wchar_t root[MAX_PATH];
  const Text rootText = WithTrailingBackslash(*destination);
  const int rootLength = ToWide(rootText.c_str(), rootText.Length(), kCodePageGbk, true, root, MAX_PATH);
  DestinationTree tree;
  if (destination->IsEmpty() || rootLength < 0 || !MakeFolderPath(root) || !tree.Begin(root, rootLength)) {
    return early(0);
  }

  // The ZIP test: at least 32 bytes, opening with a local header.
  MappedArchive mapped;
  if (!mapped.Open(archivePath) || mapped.Size() < 32) return early(0);
  const uint8_t* bytes = mapped.Bytes();
  if (bytes[0] != 0x50 || bytes[1] != 0x4B || bytes[2] != 0x03 || bytes[3] != 0x04) return early(0);

  // The whole structure is checked before the first entry is written.
  std::vector<ArchiveEntry> entries;
  if (!ReadArchiveLayout(bytes, static_cast<size_t>(mapped.Size()), entries)) return early(0);
  MemoryStream stream = {bytes, mapped.Size(), 0};
  Reader reader(OpenMemoryArchive(stream));
  unz_global_info64 global;
  if (reader.Get() == nullptr || unzGetGlobalInfo64(reader.Get(), &global) != UNZ_OK ||
      global.number_entry != entries.size()) {
    return early(0);
  }

  const size_t count = entries.size();
  for (size_t i = 0; i < count; ++i) {
    const int moved = i == 0 ? unzGoToFirstFile(reader.Get()) : unzGoToNextFile(reader.Get());
    // A failed entry ends the extraction without another event: 100 means complete.
    if (moved != UNZ_OK || !ExtractEntry(reader.Get(), entries[i], bytes, tree)) return 0;
    // Quotient first, then × 100, in double: the order the progress sequence depends on.
    const double share = static_cast<double>(i) / static_cast<double>(count);
    if (!report(static_cast<int32_t>(share * 100.0))) return 1;
  }
  report(100);
  return 1;
}

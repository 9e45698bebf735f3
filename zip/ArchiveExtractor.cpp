#include "zip/ArchiveExtractor.h"

#include <windows.h>

#include <cstring>

#include "unzip.h"
#include "runtime/PathText.h"
#include "runtime/ScopedWin.h"
#include "zip/EntryNames.h"

namespace {

class ArchiveReader {
 public:
  explicit ArchiveReader(const Text& path) {
    zlib_filefunc64_def functions;
    // The C run time's fopen lets writers share the file: the install flow keeps its own
    // write handle open meanwhile. ANSI paths: GBK bytes as held.
    fill_fopen64_filefunc(&functions);
    file_ = unzOpen2_64(path.c_str(), &functions);
  }
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;
  ~ArchiveReader() {
    if (file_) unzClose(file_);
  }
  unzFile Get() const { return file_; }

 private:
  unzFile file_ = nullptr;
};

bool IsFolder(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The ZIP test: the first 32 bytes can be read and open with a local-file header.
bool LooksLikeZip(const Text& path) {
  AutoHandle file(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  uint8_t head[32];
  DWORD read = 0;
  if (!ReadFile(file.Get(), head, sizeof head, &read, nullptr) || read != sizeof head) return false;
  return head[0] == 0x50 && head[1] == 0x4B && head[2] == 0x03 && head[3] == 0x04;
}

// The entry's name; empty when it cannot be read.
Text CurrentEntryName(unzFile archive, unz_file_info64& info) {
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return Text();
  if (info.size_filename == 0) return Text();
  Text name = Text::Filled(info.size_filename, ' ');
  if (unzGetCurrentFileInfo64(archive, &info, name.Buffer(), info.size_filename + 1, nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    return Text();
  }
  name.TrimAtNul();
  return name;
}

bool WriteEntryData(unzFile archive, const Text& path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // lets a read-only file be replaced
  AutoHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  uint8_t piece[kExtractPieceSize];
  bool ok = true;
  for (;;) {
    int read = unzReadCurrentFile(archive, piece, sizeof piece);
    if (read == 0) break;
    DWORD written = 0;
    if (read < 0 || !WriteFile(file.Get(), piece, static_cast<DWORD>(read), &written, nullptr) ||
        written != static_cast<DWORD>(read)) {
      ok = false;
      break;
    }
  }
  // Closing the entry checks its CRC once all of it was read.
  if (unzCloseCurrentFile(archive) != UNZ_OK) ok = false;
  if (!file.Reset()) ok = false;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return ok;
}

bool ExtractEntry(unzFile archive, const Text& destination) {
  unz_file_info64 info;
  Text name = CurrentEntryName(archive, info);
  if (!IsSafeEntryName(name.Get())) return false;
  Text path = EntryPath(destination, name.c_str());
  const bool isFolder = (info.external_fa & 0x10) || (info.external_fa & 0x40000000);
  if (isFolder) {
    if (Exists(path.c_str())) return true;
    return CreateFolderPath(WithTrailingBackslash(path));
  }
  return WriteEntryData(archive, path);
}

}  // namespace

bool CreateFolderPath(const Text& path) {
  const char* bytes = path.c_str();
  const size_t length = path.Length();
  size_t i = 0;
  // A UNC path's server and share are not folders to create: begin behind "\\server\share\".
  if (length >= 2 && bytes[0] == '\\' && bytes[1] == '\\') {
    int separators = 0;
    for (i = 2; i < length && separators < 2; ++i) {
      if (static_cast<uint8_t>(bytes[i]) & 0x80) {
        ++i;
      } else if (bytes[i] == '\\') {
        ++separators;
      }
    }
  }
  for (; i < length; ++i) {
    if (static_cast<uint8_t>(bytes[i]) & 0x80) {
      ++i;
      continue;
    }
    if (bytes[i] != '\\' || i == 0) continue;
    Text prefix(bytes, i);
    if (IsFolder(prefix.c_str())) continue;
    if (!CreateDirectoryA(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (!IsFolder(prefix.c_str())) return false;
  }
  return true;
}

int32_t ExtractArchiveTo(const Text* archive, const Text* destination, const ProgressSink& sink) {
  if (archive == nullptr || destination == nullptr) return -1;
  auto report = [&sink](int32_t percentage) { return sink.report ? sink.report(sink.context, percentage) : true; };

  if (archive->IsEmpty() || !Exists(archive->c_str()) || IsFolder(archive->c_str())) {
    report(0);
    return -1;
  }
  if (!IsFolder(destination->c_str())) {
    if (destination->IsEmpty() || !CreateFolderPath(WithTrailingBackslash(*destination)) ||
        !IsFolder(destination->c_str())) {
      report(0);
      return 0;
    }
  }
  if (!LooksLikeZip(*archive)) {
    report(0);
    return 0;
  }
  ArchiveReader reader(*archive);
  unz_global_info64 global;
  if (reader.Get() == nullptr || unzGetGlobalInfo64(reader.Get(), &global) != UNZ_OK) {
    report(0);
    return 0;
  }

  const ZPOS64_T count = global.number_entry;
  for (ZPOS64_T i = 0; i < count; ++i) {
    int moved = i == 0 ? unzGoToFirstFile(reader.Get()) : unzGoToNextFile(reader.Get());
    if (moved != UNZ_OK || !ExtractEntry(reader.Get(), *destination)) {
      report(100);
      return 0;
    }
    // Quotient first, then × 100, in double: the order the progress sequence depends on.
    const double share = static_cast<double>(i) / static_cast<double>(count);
    if (!report(static_cast<int32_t>(share * 100.0))) return 1;
  }
  report(100);
  return 1;
}

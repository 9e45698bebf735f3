/*
 * Opens an archive file read-only and maps all of it into memory, keeping the file, the mapping
 * and the view. The destructor body unmaps the view before the handle members are destroyed.
 */
#include "zip/MappedArchive.h"

MappedArchive::~MappedArchive() {
  if (bytes_) UnmapViewOfFile(bytes_);
}

bool MappedArchive::Open(const wchar_t* path) {
  file_ = AutoHandle(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  // An empty file cannot be mapped, and a size above SIZE_MAX would not fit in memory.
  if (!file_.IsValid() || !GetFileSizeEx(file_.Get(), &size) || size.QuadPart <= 0 ||
      static_cast<uint64_t>(size.QuadPart) > SIZE_MAX) {
    // Released on failure, so a failed Open holds nothing.
    file_.Reset();
    return false;
  }
  mapping_ = AutoHandle(CreateFileMappingW(file_.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  const void* view = mapping_.IsValid() ? MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (view == nullptr) {
    mapping_.Reset();
    file_.Reset();
    return false;
  }
  bytes_ = static_cast<const uint8_t*>(view);
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

#include "zip/MappedArchive.h"

#include <cstring>

namespace {

using Stream = MappedArchive::Stream;

voidpf ZCALLBACK OpenStream(voidpf, const void* stream, int) { return const_cast<void*>(stream); }

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* s = static_cast<Stream*>(stream);
  const uint64_t left = s->size - s->position;
  const uLong n = size < left ? size : static_cast<uLong>(left);
  std::memcpy(buffer, s->bytes + s->position, n);
  s->position += n;
  return n;
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) { return static_cast<Stream*>(stream)->position; }

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<Stream*>(stream);
  const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position : s->size;
  if (offset > s->size - base) return -1;
  s->position = base + offset;
  return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }

int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

}  // namespace

MappedArchive::~MappedArchive() {
  if (stream_.bytes) UnmapViewOfFile(stream_.bytes);
}

bool MappedArchive::Open(const wchar_t* path) {
  file_ = AutoHandle(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!file_.IsValid() || !GetFileSizeEx(file_.Get(), &size) || size.QuadPart <= 0 ||
      static_cast<uint64_t>(size.QuadPart) > SIZE_MAX) {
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
  stream_ = {static_cast<const uint8_t*>(view), static_cast<uint64_t>(size.QuadPart), 0};
  return true;
}

unzFile MappedArchive::OpenReader() {
  if (stream_.bytes == nullptr) return nullptr;
  stream_.position = 0;
  zlib_filefunc64_def functions = {OpenStream,  ReadStream,  WriteStream, TellStream,
                                   SeekStream,  CloseStream, StreamError, nullptr};
  return unzOpen2_64(&stream_, &functions);
}

/*
 * Gives minizip stream callbacks over a MemoryStream. Open hands back the stream itself. Reads
 * copy bytes from the current position and advance it, and seeks move the position within the
 * bytes. Writes report 0 bytes, and close and the error check report 0. OpenMemoryArchive rewinds
 * the stream and passes these callbacks to unzOpen2_64.
 */
#include "zip/MemoryArchive.h"

#include <cstring>

namespace {

voidpf ZCALLBACK OpenStream(voidpf, const void* stream, int) { return const_cast<void*>(stream); }

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* s = static_cast<MemoryStream*>(stream);
  const uint64_t left = s->size - s->position;
  // Clamped to what is left: with size 100 and position 90, a request for 32 copies 10 bytes, and
  // at the end it copies 0.
  const uLong n = size < left ? size : static_cast<uLong>(left);
  std::memcpy(buffer, s->bytes + s->position, n);
  s->position += n;
  return n;
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemoryStream*>(stream);
  const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position : s->size;
  // A seek past the last byte fails with -1 and leaves the position unchanged; a seek to exactly
  // the end succeeds.
  if (offset > s->size - base) return -1;
  s->position = base + offset;
  return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }

int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

}  // namespace

unzFile OpenMemoryArchive(MemoryStream& stream) {
  if (stream.bytes == nullptr) return nullptr;
  // Rewound so that a stream used before is read from its first byte.
  stream.position = 0;
  zlib_filefunc64_def functions = {OpenStream, ReadStream,  WriteStream, TellStream,
                                   SeekStream, CloseStream, StreamError, nullptr};
  return unzOpen2_64(&stream, &functions);
}

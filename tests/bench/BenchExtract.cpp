// bench_extract ARCHIVE DESTINATION: extracts like the ZIP component (without events) and
// prints "entries <n> result <r> milliseconds <t>".

#include <windows.h>

#include <cstdio>

#include "zip/ArchiveExtractor.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_extract ARCHIVE DESTINATION\n");
    return 2;
  }
  int events = 0;
  ProgressSink sink{[](void* count, int32_t) {
                      ++*static_cast<int*>(count);
                      return true;
                    },
                    &events};
  Text archive(argv[1]), destination(argv[2]);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  int32_t result = ExtractArchiveTo(&archive, &destination, sink);
  QueryPerformanceCounter(&end);
  double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  std::printf("entries %d result %d milliseconds %.1f\n", events - 1, result, ms);
  return result == 1 ? 0 : 1;
}

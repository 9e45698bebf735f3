// A native mutation driver for the portable parts of the ZIP component: the layout reader,
// minizip over memory, and the entry-name check. Built for the host with the address and
// undefined-behaviour sanitizers by run-fuzz.sh (not part of the test suite).
//
//   zip_fuzz ITERATIONS SEED [ARCHIVE...]
//
// Each iteration mutates one seed archive (the built-in ones, or those given) and checks:
// nothing the sanitizers object to; an archive the layout reader accepts has every entry's
// bytes inside it, without overlaps; minizip then opens it and sees the same entries with
// the same values (the extraction reads entries through minizip and names and checks them
// through the layout); and every name the name check accepts stays inside the destination.

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/ArchiveLayout.h"
#include "base/EntryNames.h"
#include "zip/MemoryArchive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Counts every failure; main exits with 1 when it is non-zero.
int failures = 0;

// The failing input is saved to a numbered file in the working folder, so it can be passed back as
// an ARCHIVE argument.
void Fail(const char* what, const Bytes& input) {
  ++failures;
  char name[64];
  std::snprintf(name, sizeof name, "zip-fuzz-failure-%d.zip", failures);
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), input.size());
  std::fprintf(stderr, "FAILURE: %s (input saved as %s)\n", what, name);
}

// Little-endian, low byte first: Put(out, 0x0102, 2) appends 02 then 01.
void Put(Bytes& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// One entry: its name, uncompressed contents, and whether it is deflated, uses a data descriptor,
// or carries Zip64 size fields.
struct Seed {
  std::string name, data;
  bool deflate, descriptor, zip64;
};

// A well-formed archive of these entries (optionally with Zip64 end records).
Bytes Build(const std::vector<Seed>& seeds, bool zip64End) {
  // Local records go to out as they are built; central headers collect separately and are appended
  // after the last entry's data.
  Bytes out, central;
  for (const Seed& s : seeds) {
    std::string packed = s.data;
    if (s.deflate) {
      z_stream z = {};
      // Window bits of -15 give raw deflate with no zlib header or trailer, the form ZIP method 8
      // stores.
      deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
      // deflateBound sizes the buffer so one Z_FINISH call can finish the stream; total_out then
      // trims it.
      packed.assign(deflateBound(&z, s.data.size()), '\0');
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data.data()));
      z.avail_in = static_cast<uInt>(s.data.size());
      z.next_out = reinterpret_cast<Bytef*>(packed.data());
      z.avail_out = static_cast<uInt>(packed.size());
      deflate(&z, Z_FINISH);
      packed.resize(z.total_out);
      deflateEnd(&z);
    }
    // The CRC is of the uncompressed data, the value both headers and the descriptor declare.
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(s.data.data()), static_cast<uInt>(s.data.size()));
    // Flag bit 3 moves the CRC and sizes into a descriptor after the data, so the local header
    // carries zeros for them.
    const uint16_t flags = s.descriptor ? 0x08 : 0;
    const uint64_t offset = out.size();
    Put(out, 0x04034B50, 4);
    Put(out, 45, 2);
    Put(out, flags, 2);
    Put(out, s.deflate ? 8 : 0, 2);
    Put(out, 0, 4);
    Put(out, s.descriptor ? 0 : crc, 4);
    // Zip64 entries put 0xFFFFFFFF in the 32-bit sizes and the real values in the extra field that
    // follows the name.
    Put(out, s.zip64 ? 0xFFFFFFFF : s.descriptor ? 0 : packed.size(), 4);
    Put(out, s.zip64 ? 0xFFFFFFFF : s.descriptor ? 0 : s.data.size(), 4);
    Put(out, s.name.size(), 2);
    Put(out, s.zip64 ? 20 : 0, 2);
    out.insert(out.end(), s.name.begin(), s.name.end());
    // The local Zip64 extra field has id 1 and length 16, then the uncompressed and compressed
    // sizes, 20 bytes in all.
    if (s.zip64) {
      Put(out, 1, 2);
      Put(out, 16, 2);
      Put(out, s.descriptor ? 0 : s.data.size(), 8);
      Put(out, s.descriptor ? 0 : packed.size(), 8);
    }
    out.insert(out.end(), packed.begin(), packed.end());
    if (s.descriptor) {
      Put(out, 0x08074B50, 4);
      Put(out, crc, 4);
      // Descriptor sizes are 8 bytes wide for Zip64 entries and 4 bytes otherwise.
      Put(out, packed.size(), s.zip64 ? 8 : 4);
      Put(out, s.data.size(), s.zip64 ? 8 : 4);
    }
    // The central header always has the real CRC and sizes, even for descriptor entries, and adds
    // the local header's offset.
    Put(central, 0x02014B50, 4);
    Put(central, 0x031E, 2);
    Put(central, 45, 2);
    Put(central, flags, 2);
    Put(central, s.deflate ? 8 : 0, 2);
    Put(central, 0, 4);
    Put(central, crc, 4);
    Put(central, s.zip64 ? 0xFFFFFFFF : packed.size(), 4);
    Put(central, s.zip64 ? 0xFFFFFFFF : s.data.size(), 4);
    Put(central, s.name.size(), 2);
    // 28 bytes of extra field: a 4-byte header plus three 8-byte values, the two sizes and the
    // local offset.
    Put(central, s.zip64 ? 28 : 0, 2);
    Put(central, 0, 2);
    Put(central, 0, 2);
    Put(central, 0, 2);
    // The high half holds a Unix mode, a folder's for a name ending in '/' and a regular file's
    // otherwise; the low half holds the DOS folder or archive bit.
    Put(central, s.name.back() == '/' ? 0x41ED0010 : 0x81A40020, 4);
    Put(central, s.zip64 ? 0xFFFFFFFF : offset, 4);
    central.insert(central.end(), s.name.begin(), s.name.end());
    if (s.zip64) {
      Put(central, 1, 2);
      Put(central, 24, 2);
      Put(central, s.data.size(), 8);
      Put(central, packed.size(), 8);
      Put(central, offset, 8);
    }
  }
  const uint64_t directory = out.size();
  out.insert(out.end(), central.begin(), central.end());
  // The Zip64 end record is counted as 44 bytes after its size field; its locator then gives the
  // record's offset and one disk.
  if (zip64End) {
    const uint64_t record = out.size();
    Put(out, 0x06064B50, 4);
    Put(out, 44, 8);
    Put(out, 45, 2);
    Put(out, 45, 2);
    Put(out, 0, 8);
    Put(out, seeds.size(), 8);
    Put(out, seeds.size(), 8);
    Put(out, central.size(), 8);
    Put(out, directory, 8);
    Put(out, 0x07064B50, 4);
    Put(out, 0, 4);
    Put(out, record, 8);
    Put(out, 1, 4);
  }
  Put(out, 0x06054B50, 4);
  Put(out, 0, 4);
  // With Zip64 ends, the classic record's counts, size and offset are all-ones, so readers must
  // follow the locator.
  Put(out, zip64End ? 0xFFFF : seeds.size(), 2);
  Put(out, zip64End ? 0xFFFF : seeds.size(), 2);
  Put(out, zip64End ? 0xFFFFFFFF : central.size(), 4);
  Put(out, zip64End ? 0xFFFFFFFF : directory, 4);
  Put(out, 0, 2);
  return out;
}

// Three seeds: stored and deflated entries with a folder; two descriptor entries; and Zip64
// entries with Zip64 end records.
std::vector<Bytes> BuiltInSeeds() {
  const std::string text = "Vorrel fuzz seed text, repeated. Vorrel fuzz seed text, repeated.";
  return {
      Build({{"a.txt", "data a", false, false, false},
             {"dir/", "", false, false, false},
             {"dir/b.bin", text, true, false, false}},
            false),
      Build({{"x", text, true, true, false}, {"y", "why", false, true, false}}, false),
      Build({{"big", text, true, false, true}, {"d/", "", false, false, true}, {"d/e", "e", false, true, true}}, true),
  };
}

// What the extraction relies on from an accepted layout, checked independently.
void CheckLayout(const Bytes& input, const std::vector<ArchiveEntry>& entries) {
  std::vector<std::pair<size_t, size_t>> spans;
  for (const ArchiveEntry& e : entries) {
    // packedSize is compared against size minus dataOffset only after dataOffset is known to be at
    // most size, so the check cannot wrap.
    if (e.nameOffset + e.nameLength > input.size() || e.dataOffset > input.size() ||
        e.packedSize > input.size() - e.dataOffset || e.localOffset >= e.dataOffset) {
      return Fail("an accepted entry lies outside the archive", input);
    }
    // Each span runs from the local header to the end of the entry's data.
    spans.push_back({e.localOffset, e.dataOffset + e.packedSize});
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    // After sorting by start, each span must begin at or after the previous one's end: {0,40} then
    // {30,70} fails because 30 < 40.
    if (spans[i].first < spans[i - 1].second) return Fail("accepted entries overlap", input);
  }
}

// minizip must read an accepted archive as the layout does.
void CheckMinizip(const Bytes& input, const std::vector<ArchiveEntry>& entries) {
  // The stream starts at position 0 over the whole input.
  MemoryStream stream = {input.data(), input.size(), 0};
  unzFile archive = OpenMemoryArchive(stream);
  unz_global_info64 global;
  if (archive == nullptr || unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry != entries.size()) {
    if (archive) unzClose(archive);
    return Fail("minizip does not open an accepted archive with the same count", input);
  }
  // Room for the largest 16-bit name length plus a terminator.
  std::vector<char> name(65536 + 1);
  uint8_t piece[16384];
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArchiveEntry& e = entries[i];
    unz_file_info64 info;
    // minizip's entries are walked in step with the layout's, so both must give the same order.
    if ((i == 0 ? unzGoToFirstFile(archive) : unzGoToNextFile(archive)) != UNZ_OK ||
        unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
      Fail("minizip cannot step to an accepted entry", input);
      break;
    }
    if (info.size_filename != e.nameLength ||
        std::memcmp(name.data(), input.data() + e.nameOffset, e.nameLength) != 0 || info.crc != e.crc ||
        info.compressed_size != e.packedSize || info.uncompressed_size != e.size ||
        info.compression_method != e.method || info.flag != e.flags || info.external_fa != e.externalAttributes) {
      Fail("minizip sees an entry differently", input);
      break;
    }
    // Reading exercises inflate over whatever the mutation left; a bound keeps bombs short.
    if ((e.method == 0 || e.method == 8) && !(e.flags & 1) && unzOpenCurrentFile(archive) == UNZ_OK) {
      for (int n = 0; n < 64 && unzReadCurrentFile(archive, piece, sizeof piece) > 0; ++n) {
      }
      unzCloseCurrentFile(archive);
    }
  }
  unzClose(archive);
}

// Windows trims trailing dots and spaces; a component that trims to ".." climbs.
bool StaysInside(const std::wstring& name) {
  // Empty names, names that start at a root, and names containing a colon are refused outright.
  if (name.empty() || name[0] == L'/' || name[0] == L'\\' || name.find(L':') != std::wstring::npos) return false;
  size_t start = 0;
  // Letting i reach name.size() treats the end as a final separator, so the last component is
  // checked too.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != L'/' && name[i] != L'\\') continue;
    std::wstring part = name.substr(start, i - start);
    while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
    // A component that trims to nothing but had two or more characters climbs: "..", ". ." and "..
    // " all fail; an empty component or a single "." does not.
    if (part.empty() && i - start >= 2) return false;
    start = i + 1;
  }
  return true;
}

void CheckName(const std::wstring& name) {
  // A name counts as a failure only when IsSafeEntryName accepts it and StaysInside refuses it; it
  // is printed as hex code units.
  if (!IsSafeEntryName(name.data(), name.size()) || StaysInside(name)) return;
  ++failures;
  std::fprintf(stderr, "FAILURE: a name that climbs is accepted:");
  for (wchar_t c : name) std::fprintf(stderr, " %04X", static_cast<unsigned>(c));
  std::fprintf(stderr, "\n");
}

void Mutate(Bytes& b, std::mt19937& rng) {
  // Boundary values and ZIP signature values, so mutations can forge counts, sizes and record
  // markers.
  static const uint64_t kInteresting[] = {0,      1,          0x7F,       0x80,       0xFF,
                                          0xFFFF, 0x10000,    0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF,
                                          0x4B50, 0x06054B50, 0x07064B50, 0x06064B50};
  // Uniform over 0 to n-1, and 0 when n is 0.
  auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  // One to four mutation steps; the loop stops early once the input is empty.
  const int steps = 1 + static_cast<int>(pick(4));
  for (int s = 0; s < steps && !b.empty(); ++s) {
    switch (pick(6)) {
      case 0:
        // Flips one random bit.
        b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
        break;
      case 1:
        b[pick(b.size())] = static_cast<uint8_t>(kInteresting[pick(std::size(kInteresting))]);
        break;
      case 2: {  // an interesting value of 2, 4 or 8 bytes
        // 2 << pick(3) gives a width of 2, 4 or 8; bytes that would fall past the end are skipped.
        const int width = 2 << pick(3);
        const size_t at = pick(b.size());
        const uint64_t v = kInteresting[pick(std::size(kInteresting))];
        for (int i = 0; i < width && at + i < b.size(); ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        break;
      }
      case 3:
        // Truncates to a random shorter length, down to empty.
        b.resize(pick(b.size()));
        break;
      case 4: {  // a stretch copied elsewhere
        // from < size, so the copied stretch is 1 to 64 bytes that exist; it can be inserted
        // anywhere, including at the end.
        const size_t from = pick(b.size()), length = 1 + pick(std::min<size_t>(64, b.size() - from));
        Bytes chunk(b.begin() + from, b.begin() + from + length);
        b.insert(b.begin() + pick(b.size() + 1), chunk.begin(), chunk.end());
        break;
      }
      default: {
        // Erases 1 to 16 bytes, never past the end.
        const size_t from = pick(b.size()), length = 1 + pick(std::min<size_t>(16, b.size() - from));
        b.erase(b.begin() + from, b.begin() + from + length);
        break;
      }
    }
  }
}

std::wstring RandomName(std::mt19937& rng) {
  // Separators, dots, spaces, a colon, NUL and a control character, mixed with letters and
  // non-ASCII characters.
  static const wchar_t kAlphabet[] = {L'a', L'.', L' ', L'/', L'\\', L':',    L'C', L'o',      L'N',      L'u',
                                      L'L', L'1', L'x', L'<', L'\0', L'\x1F', L'$', L'\u00B9', L'\u4E57', L'\u9326'};
  std::uniform_int_distribution<size_t> length(0, 12), letter(0, std::size(kAlphabet) - 1);
  // Lengths run from 0 to 12, so empty names are tried too.
  std::wstring name(length(rng), L' ');
  for (wchar_t& c : name) c = kAlphabet[letter(rng)];
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zip_fuzz ITERATIONS SEED [ARCHIVE...]\n");
    return 2;
  }
  const long iterations = std::strtol(argv[1], nullptr, 10);
  // The same SEED gives the same mutations and names, so a run can be repeated.
  std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  std::vector<Bytes> seeds = BuiltInSeeds();
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    // Each extra archive is read whole and added after the built-in seeds.
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  long accepted = 0;
  std::vector<ArchiveEntry> entries;
  for (const Bytes& seed : seeds) {
    // Every seed must pass the layout reader before mutation starts; a refused seed is reported as
    // a failure.
    if (!ReadArchiveLayout(seed.data(), seed.size(), entries)) Fail("a seed archive is refused", seed);
  }
  for (long n = 0; n < iterations; ++n) {
    // Seeds are used in turn: iteration n mutates a copy of seed n modulo the seed count.
    Bytes input = seeds[n % seeds.size()];
    Mutate(input, rng);
    if (ReadArchiveLayout(input.data(), input.size(), entries)) {
      ++accepted;
      CheckLayout(input, entries);
      CheckMinizip(input, entries);
      // Each name byte widens to one wchar_t, so bytes 0x80 to 0xFF become the same code points.
      for (const ArchiveEntry& e : entries) {  // the name bytes as Latin-1 characters
        CheckName(std::wstring(input.begin() + e.nameOffset, input.begin() + e.nameOffset + e.nameLength));
      }
    }
    // A random name is checked on every iteration, whether or not the archive was accepted.
    CheckName(RandomName(rng));
  }
  std::printf("%ld iterations, %ld mutated archives accepted, %d failures\n", iterations, accepted, failures);
  return failures ? 1 : 0;
}

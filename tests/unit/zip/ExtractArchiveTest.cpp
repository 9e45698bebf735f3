/*
 * Runs ExtractArchiveTo on archives that MakeZip writes into a scratch folder. Each case checks
 * the result code, the percentages reported through the ProgressSink, and which files end up
 * where. Extract wraps both paths in Text values and collects every event with a Recorder. Across
 * these cases the result is 1 for a finished run or one the handler stopped, 0 for a failure once
 * the archive has been opened, and -1 for a missing argument or an archive that cannot be opened.
 * Files expected to be absent are compared with "<missing>".
 */
#include <gtest/gtest.h>

#include "zip/ArchiveExtractor.h"
#include "zip/ZipTestSupport.h"

using namespace ziptest;

namespace {

// Records every percentage; answers false at the event numbered stopAt (0-based).
struct Recorder {
  std::vector<int32_t> events;
  int stopAt = -1;
  // Packs a captureless lambda with this as its context, so the Recorder must outlive the call.
  // The lambda returns false only for the event whose 0-based index equals stopAt: with stopAt 1
  // the second event answers false, and the default -1 never matches.
  ProgressSink Sink() {
    return {[](void* self, int32_t p) {
              auto* r = static_cast<Recorder*>(self);
              r->events.push_back(p);
              return static_cast<int>(r->events.size()) - 1 != r->stopAt;
            },
            this};
  }
};

struct Extraction {
  int32_t result;
  std::vector<int32_t> events;
};

// The Text values and the recorder live on this frame, so the pointers and the sink stay valid
// until ExtractArchiveTo returns.
Extraction Extract(const std::string& archive, const std::string& destination, int stopAt = -1) {
  Recorder recorder;
  recorder.stopAt = stopAt;
  Text a(archive.c_str()), d(destination.c_str());
  int32_t result = ExtractArchiveTo(&a, &d, recorder.Sink());
  return {result, recorder.events};
}

class ExtractArchiveTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  // Writes the archive to scratch/name, replacing any earlier one, so a loop can reuse one name as
  // long as each row writes it before extracting.
  std::string Archive(const std::vector<Entry>& entries, const char* name = "a.zip", const Shape& shape = {}) {
    std::string path = scratch / name;
    WriteFileBytes(path, MakeZip(entries, shape));
    return path;
  }
};

// Longer than two pieces, so that a failing entry has written part of its file.
std::string LongText() {
  // Stops at the first length of 40000 or more, so the text is a little over 40000 bytes.
  std::string text;
  for (int i = 0; text.size() < 40000; ++i) text += "line " + std::to_string(i) + " of a long entry\r\n";
  return text;
}

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

// With n entries the run reports 0, then the share 100*k/n truncated for each k from 1 to n-1,
// then 100. For 7 entries 100*3/7 is 42.86 and gives 42, and 100*4/7 gives 57; for 25 entries the
// steps are 4 each.
TEST_F(ExtractArchiveTest, ReportsEachEntryAsTruncatedShareThenHundred) {
  struct Row {
    int entries;
    std::vector<int32_t> events;
  };
  std::vector<int32_t> of25;
  for (int p = 0; p <= 96; p += 4) of25.push_back(p);
  of25.push_back(100);
  const Row rows[] = {
      {1, {0, 100}},
      {3, {0, 33, 66, 100}},
      {7, {0, 14, 28, 42, 57, 71, 85, 100}},
      {25, of25},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entries);
    // Each row extracts into its own folder, so files left by an earlier row cannot satisfy a
    // later check.
    std::string destination = scratch / ("out" + std::to_string(row.entries));
    Extraction x = Extract(Archive(NumberedFiles(row.entries)), destination);
    EXPECT_EQ(x.result, 1);
    EXPECT_EQ(x.events, row.events);
    EXPECT_EQ(ReadFileBytes(destination + "\\f0.txt"), "data 0");
  }
}

TEST_F(ExtractArchiveTest, HandlerAnsweringFalseStopsAfterThatEntryWithOne) {
  std::string destination = scratch / "out";
  // stopAt 1 makes the second event, 25, answer false: f1.txt is still written, f2.txt is not, and
  // the result stays 1 with no 100 reported.
  Extraction x = Extract(Archive(NumberedFiles(4)), destination, /*stopAt=*/1);
  EXPECT_EQ(x.result, 1);
  EXPECT_EQ(x.events, (std::vector<int32_t>{0, 25}));
  EXPECT_EQ(ReadFileBytes(destination + "\\f1.txt"), "data 1");
  EXPECT_EQ(ReadFileBytes(destination + "\\f2.txt"), "<missing>");
}

TEST_F(ExtractArchiveTest, MissingArgumentGivesMinusOneAndNoEvent) {
  Recorder recorder;
  Text some("x");
  // A null archive or destination returns -1 before any event is reported.
  EXPECT_EQ(ExtractArchiveTo(nullptr, &some, recorder.Sink()), -1);
  EXPECT_EQ(ExtractArchiveTo(&some, nullptr, recorder.Sink()), -1);
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(ExtractArchiveTest, EarlyFailuresRaiseOneEventWithZero) {
  WriteFileBytes(scratch / "text.zip", std::string(64, 'x'));
  WriteFileBytes(scratch / "short.zip", "PK\x03\x04short");
  std::string whole = MakeZip(NumberedFiles(3));
  WriteFileBytes(scratch / "truncated.zip", whole.substr(0, whole.size() - 30));
  WriteFileBytes(scratch / "afile", "not a folder");
  std::string good = Archive(NumberedFiles(2), "good.zip");
  std::string empty = Archive({}, "empty.zip");  // just the end record: no local header
  // Archives that cannot be opened give -1. The rest, including a destination that cannot be
  // created under a file and an archive holding only its end record, give 0. Every row reports
  // exactly one event, 0.
  struct Row {
    const char* what;
    std::string archive;
    std::string destination;
    int32_t result;
  } rows[] = {
      {"archive missing", scratch / "none.zip", scratch / "out", -1},
      {"archive is a folder", scratch.Path(), scratch / "out", -1},
      {"destination under a file", good, scratch / "afile\\sub", 0},
      {"not a ZIP file", scratch / "text.zip", scratch / "out", 0},
      {"shorter than 32 bytes", scratch / "short.zip", scratch / "out", 0},
      {"end record cut off", scratch / "truncated.zip", scratch / "out", 0},
      {"archive without entries", empty, scratch / "out", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Extraction x = Extract(row.archive, row.destination);
    EXPECT_EQ(x.result, row.result);
    EXPECT_EQ(x.events, std::vector<int32_t>{0});
  }
}

TEST_F(ExtractArchiveTest, OnlyWholeVerifiedEntriesOfSoundArchivesCountAsExtracted) {
  const std::string text = LongText();
  const std::string deflated = RawDeflate(text);
  // f0.txt, f1.txt, the entry under test as "bad.txt", f3.txt.
  auto around = [](Entry bad) {
    std::vector<Entry> entries = NumberedFiles(2);
    bad.name = "bad.txt";
    entries.push_back(bad);
    entries.push_back({"f3.txt", "data 3"});
    return entries;
  };
  auto withLast = [](Entry last) {
    std::vector<Entry> entries = NumberedFiles(3);
    entries.push_back(last);
    return entries;
  };
  // kStopsAtTheEntry rows damage only bad.txt's own data: f0 and f1 are written, bad.txt is gone
  // though part of it was written, and f3 is never reached. kWritesNothing rows damage the
  // archive's layout, and nothing is written, not even f0. kAllExtracted rows use the Zip64 and
  // data-descriptor forms, which must be read like plain entries.
  enum Outcome { kAllExtracted, kStopsAtTheEntry, kWritesNothing };
  struct Row {
    const char* what;
    std::vector<Entry> entries;
    Shape shape;
    Outcome outcome;
  } rows[] = {
      {"deflate stream ends early",
       around({.data = text, .deflate = true, .packed = RawDeflate(text.substr(0, 20000))}),
       {},
       kStopsAtTheEntry},
      {"deflate stream cut off",
       around({.data = text, .deflate = true, .packed = deflated.substr(0, deflated.size() / 2)}),
       {},
       kStopsAtTheEntry},
      {"stored data shorter than declared",
       around({.data = text, .packed = text.substr(0, 20000)}),
       {},
       kStopsAtTheEntry},
      {"stored data longer than declared", around({.data = text, .packed = text + "more"}), {}, kStopsAtTheEntry},
      {"bzip2 method", around({.data = text, .method = 12}), {}, kStopsAtTheEntry},
      {"encrypted", around({.data = text, .flags = 0x01}), {}, kStopsAtTheEntry},
      {"CRC mismatch", around({.data = text, .deflate = true, .crc = Crc(text) ^ 1}), {}, kStopsAtTheEntry},
      {"declared size longer than the data",
       around({.data = text, .deflate = true, .size = uint32_t(text.size() + 1)}),
       {},
       kStopsAtTheEntry},
      {"declared size shorter than the data",
       around({.data = text, .deflate = true, .size = uint32_t(text.size() - 1)}),
       {},
       kStopsAtTheEntry},
      {"end record counts fewer entries", NumberedFiles(4), {.count = 3}, kWritesNothing},
      {"end record counts more entries", NumberedFiles(4), {.count = 5}, kWritesNothing},
      {"Zip64 end record counts more entries", NumberedFiles(4), {.zip64 = true, .count64 = 5}, kWritesNothing},
      {"Zip64 end record counts fewer entries", NumberedFiles(4), {.zip64 = true, .count64 = 3}, kWritesNothing},
      {"end record and Zip64 end record disagree", NumberedFiles(4), {.count = 3, .zip64 = true}, kWritesNothing},
      {"local header names another file", around({.data = text, .localName = "bad.txx"}), {}, kWritesNothing},
      {"local header has another method", around({.data = text, .localMethod = 8}), {}, kWritesNothing},
      {"two entries share one local header",
       [] {
         std::vector<Entry> entries = NumberedFiles(2);
         // f1.txt appears twice in the directory, and both copies point at the second local
         // header.
         entries.push_back({.name = "f1.txt", .data = "data 1", .sameLocalAs = 1});
         entries.push_back({"f3.txt", "data 3"});
         return entries;
       }(),
       {},
       kWritesNothing},
      {"data runs into the next entry",
       around({.data = text, .packedSize = uint32_t(text.size() + 10)}),
       {},
       kWritesNothing},
      {"data runs into the directory",
       withLast({.name = "f3.txt", .data = "data 3", .packedSize = 14}),
       {},
       kWritesNothing},
      {"bytes between the directory and the end record", NumberedFiles(4), {.gap = "PK"}, kWritesNothing},
      {"end record gives a short directory", NumberedFiles(4), {.directorySizeDelta = -2}, kWritesNothing},
      {"Zip64 end record and locator", NumberedFiles(4), {.zip64 = true}, kAllExtracted},
      {"Zip64 extra fields",
       withLast({.name = "f3.txt", .data = "data 3", .deflate = true, .zip64 = true}),
       {},
       kAllExtracted},
      {"Zip64 extra fields and data descriptors",
       withLast({.name = "f3.txt", .data = "data 3", .flags = 0x08, .zip64 = true}),
       {.zip64 = true},
       kAllExtracted},
      {"data descriptor missing",
       withLast({.name = "f3.txt", .data = "data 3", .flags = 0x08, .dropDescriptor = true}),
       {},
       kWritesNothing},
      {"data descriptors",
       withLast({.name = "f3.txt", .data = "data 3", .deflate = true, .flags = 0x08}),
       {},
       kAllExtracted},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // n gives each row its own destination, since damaged.zip is rewritten for every row.
    const std::string destination = scratch / ("out" + std::to_string(++n));
    Extraction x = Extract(Archive(row.entries, "damaged.zip", row.shape), destination);
    const std::string first = ReadFileBytes(destination + "\\f0.txt");
    const std::string last = ReadFileBytes(destination + "\\f3.txt");
    switch (row.outcome) {
      case kAllExtracted:
        EXPECT_EQ(x.result, 1);
        // Four entries, so progress steps by 25.
        EXPECT_EQ(x.events, (std::vector<int32_t>{0, 25, 50, 75, 100}));
        EXPECT_EQ(first, "data 0");
        EXPECT_EQ(last, "data 3");
        break;
      case kStopsAtTheEntry:
        EXPECT_EQ(x.result, 0);
        EXPECT_EQ(x.events, (std::vector<int32_t>{0, 25}));
        EXPECT_EQ(ReadFileBytes(destination + "\\f1.txt"), "data 1");
        EXPECT_FALSE(Exists(destination + "\\bad.txt"));
        EXPECT_EQ(last, "<missing>");
        break;
      case kWritesNothing:
        EXPECT_EQ(x.result, 0);
        EXPECT_EQ(x.events, std::vector<int32_t>{0});
        EXPECT_EQ(first, "<missing>");
        break;
    }
  }
}

TEST_F(ExtractArchiveTest, RefusedNamesStopTheExtractionAtTheirEntry) {
  const char* names[] = {
      "../evil.txt", "sub/../../evil.txt", "C:evil.txt", "/evil.txt", "\\evil.txt", "a:b",         "...\\evil.txt",
      "nul.txt",     "a/COM1 .log",        "Aux.",       "CON",       "lpt9.dat",   "a/prn/x.txt", "a<b.txt",
      "\x81/x.txt",  // a GBK lead byte before "/": no character
      "x\x81.txt",   // and before "."
  };
  int n = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The destination sits one level down in deep: a name that climbs one level would land in
    // deep\evil.txt, and one that climbs two would land in the scratch folder. Both are checked as
    // missing.
    const std::string destination = scratch / ("deep\\out" + std::to_string(++n));
    Extraction x = Extract(
        Archive({{"ok.txt", "fine"}, {"a/", "", kFolderDos}, {name, "escaped"}, {"after.txt", "late"}}, "names.zip"),
        destination);
    EXPECT_EQ(x.result, 0);
    // Two events for the two entries before the refused name; that name then ends the run with 0,
    // and after.txt is never written.
    EXPECT_EQ(x.events, (std::vector<int32_t>{0, 25}));
    EXPECT_EQ(ReadFileBytes(destination + "\\ok.txt"), "fine");
    EXPECT_EQ(ReadFileBytes(destination + "\\after.txt"), "<missing>");
    EXPECT_EQ(ReadFileBytes(scratch / "deep\\evil.txt"), "<missing>");
    EXPECT_EQ(ReadFileBytes(scratch / "evil.txt"), "<missing>");
  }
}

TEST_F(ExtractArchiveTest, NamesAreUtf8WhenFlaggedAndGbkOtherwise) {
  struct Row {
    const char* what;
    std::string destination;  // below the scratch folder, GBK
    std::vector<Entry> entries;
    std::wstring file;  // below the destination
  } rows[] = {
      {"UTF-8 flag",
       "utf8",
       {{.name = U8(u8"中文/"), .externalAttributes = kFolderDos, .flags = 0x0800},
        {.name = U8(u8"中文/名字.txt"), .data = "named", .flags = 0x0800}},
       L"\u4e2d\u6587\\\u540d\u5b57.txt"},
      {"GBK name", "gbk", {{"中文/", "", kFolderDos}, {"中文/名字.txt", "named"}}, L"\u4e2d\u6587\\\u540d\u5b57.txt"},
      // Both end in the byte 0x5C, which is no separator there.
      {"GBK folder ending in a 0x5C trail byte",
       "trail",
       {{"乗/", "", kFolderDos}, {"乗/名字.txt", "named"}},
       L"\u4e57\\\u540d\u5b57.txt"},
      {"GBK folder entry without a slash",
       "bare",
       {{"錦", "", kFolderUnix}, {"錦/名字.txt", "named"}},
       L"\u9326\\\u540d\u5b57.txt"},
      {"destination ending in a 0x5C trail byte",
       "乗",
       {{"f.txt", "", 0x20}, {"名字.txt", "named"}},
       L"\u540d\u5b57.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string destination = scratch / row.destination;
    Extraction x = Extract(Archive(row.entries, "names.zip"), destination);
    EXPECT_EQ(x.result, 1);
    // Two entries per archive, so the events are 0, 50 and 100. The flag 0x0800 on an entry
    // selects UTF-8, and names without it are read as GBK.
    EXPECT_EQ(x.events, (std::vector<int32_t>{0, 50, 100}));
    // For the row whose destination ends in a 0x5C trail byte, the wide path is built from the
    // character itself instead of from the narrow destination string.
    const std::wstring wideDestination =
        row.destination == "乗" ? Wide(scratch.Path()) + L"\\\u4e57" : Wide(destination);
    EXPECT_EQ(ReadFileBytesW(wideDestination + L"\\" + row.file), "named");
  }
}

TEST_F(ExtractArchiveTest, NothingIsWrittenThroughALinkBelowTheDestination) {
  enum Target { kFolder, kFile, kNothing };
  struct Row {
    const char* what;
    const char* link;
    Target target;
    std::vector<Entry> entries;
  } rows[] = {
      {"folder entry is a link", "UI", kFolder, {{"f0.txt", "data 0"}, {"UI/", "", kFolderDos}, {"UI/x.txt", "x"}}},
      {"a file's folder is a link", "UI", kFolder, {{"f0.txt", "data 0"}, {"UI/x.txt", "x"}}},
      {"a folder below a link",
       "UI",
       kFolder,
       {{"f0.txt", "data 0"}, {"UI/sub/", "", kFolderDos}, {"UI/sub/x.txt", "x"}}},
      // The name is neither followed nor replaced: a link there is not the installer's to remove.
      {"the file's own name is a link to a file", "x.txt", kFile, {{"f0.txt", "data 0"}, {"x.txt", "x"}}},
      {"the file's own name is a dangling link", "x.txt", kNothing, {{"f0.txt", "data 0"}, {"x.txt", "x"}}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string destination = scratch / ("out" + std::to_string(++n));
    const std::string outside = scratch / ("outside" + std::to_string(n));
    // Both folders exist before the link is made, so the link can sit inside the destination and
    // point at the outside folder, at precious.txt or at a missing file.
    CreateDirectoryA(destination.c_str(), nullptr);
    CreateDirectoryA(outside.c_str(), nullptr);
    WriteFileBytes(outside + "\\precious.txt", "precious");
    const std::string target = row.target == kFolder ? outside
                               : row.target == kFile ? outside + "\\precious.txt"
                                                     : outside + "\\none.txt";
    // Places a link at destination\link pointing outside. Made reports whether that worked, and
    // the row tests nothing without it, hence ASSERT.
    UnixLink link(target, destination + "\\" + row.link);
    ASSERT_TRUE(link.Made());
    Extraction x = Extract(Archive(row.entries, "link.zip"), destination);
    EXPECT_EQ(x.result, 0);
    // Only f0.txt comes before the entry that meets the link, giving one event, 0, and the result
    // 0. Nothing outside changes, and no file or sub folder appears there.
    EXPECT_EQ(x.events, std::vector<int32_t>{0});
    EXPECT_EQ(ReadFileBytes(destination + "\\f0.txt"), "data 0");
    EXPECT_EQ(ReadFileBytes(outside + "\\precious.txt"), "precious");
    EXPECT_EQ(ReadFileBytes(outside + "\\x.txt"), "<missing>");
    EXPECT_EQ(ReadFileBytes(outside + "\\none.txt"), "<missing>");
    EXPECT_FALSE(IsFolder(outside + "\\sub"));
  }
}

TEST_F(ExtractArchiveTest, MakesDestinationAndFolderEntriesByEitherDirectoryBit) {
  std::string destination = scratch / "new\\nested\\dest";  // no final backslash
  std::string big(100000, '\0');
  // The bytes vary with the index, so the deflated entry has real content to inflate.
  for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 7919) >> 5);
  // Help/ carries both directory bits, UI has the DOS bit and no trailing slash, and Logs/ has
  // only the Unix bit. All three must become folders, and Logs is checked even though nothing is
  // written in it.
  Extraction x = Extract(Archive({{"Help/", "", kFolderDos | kFolderUnix},
                                  {"Help/page.txt", "help"},
                                  {"UI", "", kFolderDos},
                                  {"UI/big.bin", big, 0x20, /*deflate=*/true},
                                  {"Logs/", "", kFolderUnix}}),
                         destination);
  EXPECT_EQ(x.result, 1);
  // Five entries, so progress steps by 20.
  EXPECT_EQ(x.events, (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(ReadFileBytes(destination + "\\Help\\page.txt"), "help");
  EXPECT_EQ(ReadFileBytes(destination + "\\UI\\big.bin"), big);
  EXPECT_TRUE(IsFolder(destination + "\\Logs"));
}

// Wine lets root write into a read-only file, but it refuses to delete one, and the
// extraction replaces a file by deleting it: so this fails unless the attribute is reset.
TEST_F(ExtractArchiveTest, ReplacesReadOnlyFilesAndLeavesThemNormal) {
  std::string destination = scratch / "out";
  CreateDirectoryA(destination.c_str(), nullptr);
  CreateDirectoryA((destination + "\\sub").c_str(), nullptr);
  const std::string targets[] = {destination + "\\f0.txt", destination + "\\sub\\f1.txt"};
  for (const std::string& target : targets) {
    WriteFileBytes(target, "old contents, longer than the new");
    // The old contents are longer than the new ones, so a file rewritten in place without being
    // cut would keep the old tail and fail the comparison.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
  }
  Extraction x =
      Extract(Archive({{"f0.txt", "data 0"}, {"sub/", "", kFolderDos}, {"sub/f1.txt", "data 1"}}), destination);
  EXPECT_EQ(x.result, 1);
  EXPECT_EQ(ReadFileBytes(targets[0]), "data 0");
  EXPECT_EQ(ReadFileBytes(targets[1]), "data 1");
  for (const std::string& target : targets) {
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << target;
  }
}

TEST_F(ExtractArchiveTest, FileInUseStopsAtItWithoutHundred) {
  std::string destination = scratch / "out";
  CreateDirectoryA(destination.c_str(), nullptr);
  std::string busy = destination + "\\f1.txt";
  WriteFileBytes(busy, "busy");
  // Share mode 0 makes every other open of f1.txt fail while held is open, so the run fails at
  // that entry. The outcome is one event, 0, the result 0, f1.txt unchanged and f2.txt never
  // written.
  HANDLE held = CreateFileA(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Extraction x = Extract(Archive(NumberedFiles(3)), destination);
  CloseHandle(held);
  EXPECT_EQ(x.result, 0);
  EXPECT_EQ(x.events, std::vector<int32_t>{0});
  EXPECT_EQ(ReadFileBytes(busy), "busy");
  EXPECT_EQ(ReadFileBytes(destination + "\\f2.txt"), "<missing>");
}

TEST_F(ExtractArchiveTest, FullDiskStopsAtTheEntryAndRemovesItsPart) {
  std::string destination = scratch / "small";
  CreateDirectoryA(destination.c_str(), nullptr);
  // Mounts a 64 KiB tmpfs over the destination through the Unix side. The 200000-byte stored entry
  // cannot fit, so writing it fails part way; without the rights to mount, the test is skipped.
  if (!RunUnixShell("mount -t tmpfs -o size=64k vorrel-zip-test " + UnixPath(destination))) {
    GTEST_SKIP() << "a small file system cannot be mounted here (it needs root)";
  }
  // The destructor unmounts when the test body ends, whichever of the checks below fail.
  struct Unmount {
    std::string path;
    ~Unmount() { RunUnixShell("umount " + path); }
  } unmount{UnixPath(destination)};
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 7919) >> 3);
  Extraction x = Extract(Archive({{"f0.txt", "data 0"}, {"big.bin", big}, {"f2.txt", "data 2"}}), destination);
  EXPECT_EQ(x.result, 0);
  EXPECT_EQ(x.events, std::vector<int32_t>{0});
  EXPECT_EQ(ReadFileBytes(destination + "\\f0.txt"), "data 0");
  // The partly written big.bin must be removed, not left behind truncated.
  EXPECT_FALSE(Exists(destination + "\\big.bin"));
  EXPECT_EQ(ReadFileBytes(destination + "\\f2.txt"), "<missing>");
}

// The install flow keeps its own write handle on the archive open, letting readers in only.
TEST_F(ExtractArchiveTest, ReadsAnArchiveThatAWriterHoldsOpen) {
  std::string archive = Archive(NumberedFiles(2));
  // The writer shares only reading, so the extraction's own open can succeed only if it asks for
  // read access alone and shares write access, as Windows requires of a second open.
  HANDLE writer = CreateFileA(archive.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  Extraction x = Extract(archive, scratch / "out");
  CloseHandle(writer);
  EXPECT_EQ(x.result, 1);
  EXPECT_EQ(ReadFileBytes(scratch / "out\\f1.txt"), "data 1");
}

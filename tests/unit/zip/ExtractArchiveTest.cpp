#include <gtest/gtest.h>

#include "zip/ArchiveExtractor.h"
#include "zip/ZipTestSupport.h"

using namespace ziptest;

namespace {

// Records every percentage; answers false at the event numbered stopAt (0-based).
struct Recorder {
  std::vector<int32_t> events;
  int stopAt = -1;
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
  std::string Archive(const std::vector<Entry>& entries, const char* name = "a.zip") {
    std::string path = scratch / name;
    WriteFileBytes(path, MakeZip(entries));
    return path;
  }
};

}  // namespace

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
    std::string destination = scratch / ("out" + std::to_string(row.entries));
    Extraction x = Extract(Archive(NumberedFiles(row.entries)), destination);
    EXPECT_EQ(x.result, 1);
    EXPECT_EQ(x.events, row.events);
    EXPECT_EQ(ReadFileBytes(destination + "\\f0.txt"), "data 0");
  }
}

TEST_F(ExtractArchiveTest, HandlerAnsweringFalseStopsAfterThatEntryWithOne) {
  std::string destination = scratch / "out";
  Extraction x = Extract(Archive(NumberedFiles(4)), destination, /*stopAt=*/1);
  EXPECT_EQ(x.result, 1);
  EXPECT_EQ(x.events, (std::vector<int32_t>{0, 25}));
  EXPECT_EQ(ReadFileBytes(destination + "\\f1.txt"), "data 1");
  EXPECT_EQ(ReadFileBytes(destination + "\\f2.txt"), "<missing>");
}

TEST_F(ExtractArchiveTest, MissingArgumentGivesMinusOneAndNoEvent) {
  Recorder recorder;
  Text some("x");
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

TEST_F(ExtractArchiveTest, EntryFailuresRaiseHundredAndKeepEarlierEntries) {
  auto corrupt = NumberedFiles(3);
  std::string zip = MakeZip(corrupt);
  zip[zip.find("data 1")] = 'D';  // the stored CRC no longer matches
  WriteFileBytes(scratch / "crc.zip", zip);
  struct Row {
    const char* what;
    std::string archive;
    std::vector<int32_t> events;
  } rows[] = {
      {"data fails its CRC", scratch / "crc.zip", {0, 100}},
      {"folder of a file not made", Archive({{"f0.txt", "a"}, {"sub/f1.txt", "b"}}, "nofolder.zip"), {0, 100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string destination = scratch / (std::string("out-") + row.what);
    Extraction x = Extract(row.archive, destination);
    EXPECT_EQ(x.result, 0);
    EXPECT_EQ(x.events, row.events);
    EXPECT_EQ(ReadFileBytes(destination + "\\f0.txt"), row.archive.find("crc") != std::string::npos ? "data 0" : "a");
    EXPECT_FALSE(IsFolder(destination + "\\sub"));
  }
}

TEST_F(ExtractArchiveTest, NamesThatLeaveTheDestinationAreEntriesThatCannotBeExtracted) {
  const char* names[] = {"../evil.txt", "sub/../../evil.txt", "C:evil.txt", "/evil.txt", "\\evil.txt",
                         "a:b",         "...\\evil.txt"};
  std::string destination = scratch / "deep\\out";
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Extraction x = Extract(Archive({{"ok.txt", "fine"}, {name, "escaped"}}, "slip.zip"), destination);
    EXPECT_EQ(x.result, 0);
    EXPECT_EQ(x.events, (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(ReadFileBytes(scratch / "deep\\evil.txt"), "<missing>");
    EXPECT_EQ(ReadFileBytes(scratch / "evil.txt"), "<missing>");
  }
}

TEST_F(ExtractArchiveTest, MakesDestinationAndFolderEntriesByEitherDirectoryBit) {
  std::string destination = scratch / "new\\nested\\dest";  // no final backslash
  std::string big(100000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 7919) >> 5);
  Extraction x = Extract(Archive({{"Help/", "", kFolderDos | kFolderUnix},
                                  {"Help/page.txt", "help"},
                                  {"UI", "", kFolderDos},
                                  {"UI/big.bin", big, 0x20, /*deflate=*/true},
                                  {"Logs/", "", kFolderUnix}}),
                         destination);
  EXPECT_EQ(x.result, 1);
  EXPECT_EQ(x.events, (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(ReadFileBytes(destination + "\\Help\\page.txt"), "help");
  EXPECT_EQ(ReadFileBytes(destination + "\\UI\\big.bin"), big);
  EXPECT_TRUE(IsFolder(destination + "\\Logs"));
}

TEST_F(ExtractArchiveTest, ReplacesReadOnlyFileAndLeavesItNormal) {
  std::string destination = scratch / "out";
  CreateDirectoryA(destination.c_str(), nullptr);
  std::string target = destination + "\\f0.txt";
  WriteFileBytes(target, "old contents, longer than the new");
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
  Extraction x = Extract(Archive(NumberedFiles(1)), destination);
  EXPECT_EQ(x.result, 1);
  EXPECT_EQ(ReadFileBytes(target), "data 0");
  EXPECT_EQ(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(ExtractArchiveTest, FileInUseStopsAtItWithHundredAndZero) {
  std::string destination = scratch / "out";
  CreateDirectoryA(destination.c_str(), nullptr);
  std::string busy = destination + "\\f1.txt";
  WriteFileBytes(busy, "busy");
  HANDLE held = CreateFileA(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Extraction x = Extract(Archive(NumberedFiles(3)), destination);
  CloseHandle(held);
  EXPECT_EQ(x.result, 0);
  EXPECT_EQ(x.events, (std::vector<int32_t>{0, 100}));
  EXPECT_EQ(ReadFileBytes(busy), "busy");
  EXPECT_EQ(ReadFileBytes(destination + "\\f2.txt"), "<missing>");
}

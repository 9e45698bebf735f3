/*
 * Tests ReadArchiveLayout on archives made by the ziptest builder. Layout checks the
 * accept-or-refuse verdict and returns what was read. The cases cover four things: stored,
 * deflated, folder, Zip64 and data-descriptor entries read back exactly as they were made; every
 * cut-short prefix refused; archives whose records disagree refused with no entries left; and
 * entries the extraction would refuse still accepted here.
 */
#include "base/ArchiveLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ZipBuilder.h"

using namespace ziptest;

namespace {

// The verdict is checked with EXPECT rather than ASSERT, so a wrong verdict is reported and the
// entries still come back for the caller's own checks.
std::vector<ArchiveEntry> Layout(const std::string& archive, bool expected) {
  std::vector<ArchiveEntry> entries;
  EXPECT_EQ(ReadArchiveLayout(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), entries), expected);
  return entries;
}

// An entry's name is an offset and length into the archive bytes, so it is cut from the same
// string the layout was read from.
std::string NameOf(const std::string& archive, const ArchiveEntry& e) { return archive.substr(e.nameOffset, e.nameLength); }

// Each row builds one archive and compares the entries read back, in order, with the Entry values
// that made them.
TEST(ArchiveLayout, GivesEachEntryAsItsRecordsDescribeIt) {
  const std::string text = "a text long enough to be deflated, a text long enough to be deflated";
  struct Row {
    const char* what;
    std::vector<Entry> entries;
    Shape shape;
  } rows[] = {
      {"stored, deflated and a folder",
       {{"a.txt", "data a"}, {.name = "dir/b.txt", .data = text, .deflate = true}, {"dir/", "", kFolderDos}},
       {}},
      {"Zip64 extra fields", {{"a.txt", "data a"}, {.name = "b.txt", .data = text, .deflate = true, .zip64 = true}}, {}},
      {"data descriptors and the Zip64 end record",
       {{.name = "a.txt", .data = "data a", .flags = 0x08}, {.name = "b.txt", .data = text, .flags = 0x08, .zip64 = true}},
       {.zip64 = true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string archive = MakeZip(row.entries, row.shape);
    const std::vector<ArchiveEntry> entries = Layout(archive, true);
    ASSERT_EQ(entries.size(), row.entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& made = row.entries[i];
      const ArchiveEntry& read = entries[i];
      // For a deflated entry the bytes at dataOffset must be the raw deflate stream; for a stored
      // one, the data itself. Either way packedSize must span exactly those bytes.
      const std::string packed = made.deflate ? RawDeflate(made.data) : made.data;
      EXPECT_EQ(NameOf(archive, read), made.name);
      EXPECT_EQ(archive.substr(read.dataOffset, read.packedSize), packed);
      EXPECT_EQ(read.size, made.data.size());
      EXPECT_EQ(read.crc, Crc(made.data));
      EXPECT_EQ(read.method, made.deflate ? kMethodDeflated : kMethodStored);
      // Flags come back unchanged, for example 0x08 in the data-descriptor row.
      EXPECT_EQ(read.flags, made.flags);
      EXPECT_EQ(read.externalAttributes, made.externalAttributes);
    }
  }
}

// Every prefix, from 0 bytes up to one byte short of the whole archive, must be refused and leave
// no entries. With flag 0x08 on the second entry, some cuts fall among its descriptor bytes.
TEST(ArchiveLayout, EveryTruncationIsRefused) {
  const std::string archive = MakeZip({{"a.txt", "data a"}, {.name = "b.txt", .data = "data b", .flags = 0x08}});
  for (size_t n = 0; n < archive.size(); ++n) {
    const std::vector<ArchiveEntry> entries = Layout(archive.substr(0, n), false);
    EXPECT_TRUE(entries.empty()) << "length " << n;
  }
}

// Each row breaks one structural rule of an otherwise well-formed archive, and each must be
// refused with the entry list left empty.
TEST(ArchiveLayout, AStructureThatDoesNotHoldTogetherIsRefused) {
  const std::string text = "an entry's text, an entry's text, an entry's text";
  // Three numbered files come before the faulty entry, so the fault is not found at the first
  // entry.
  auto withLast = [](Entry last) {
    std::vector<Entry> entries = NumberedFiles(3);
    entries.push_back(last);
    return entries;
  };
  struct Row {
    const char* what;
    std::vector<Entry> entries;
    Shape shape;
    // Raw bytes appended after the finished archive; only the last row sets them.
    std::string after = {};
  } rows[] = {
      {"end record counts fewer entries", NumberedFiles(4), {.count = 3}},
      {"end record counts more entries", NumberedFiles(4), {.count = 5}},
      {"Zip64 end record counts more entries", NumberedFiles(4), {.zip64 = true, .count64 = 5}},
      {"Zip64 end record counts fewer entries", NumberedFiles(4), {.zip64 = true, .count64 = 3}},
      {"end record and Zip64 end record disagree", NumberedFiles(4), {.count = 3, .zip64 = true}},
      {"local header names another file", withLast({.name = "bad.txt", .data = text, .localName = "bad.txx"}), {}},
      {"local header has another method", withLast({.name = "bad.txt", .data = text, .localMethod = 8}), {}},
      {"two entries share one local header",
       [] {
         std::vector<Entry> entries = NumberedFiles(2);
         // Name and data match entry 1, and sameLocalAs points at entry 1's local header, so the
         // shared header is what must be caught.
         entries.push_back({.name = "f1.txt", .data = "data 1", .sameLocalAs = 1});
         return entries;
       }(),
       {}},
      {"data runs into the next entry",
       [&] {
         std::vector<Entry> entries = NumberedFiles(1);
         // packedSize is 10 bytes longer than the stored text, so the data span reaches into the
         // next entry's local header.
         entries.push_back({.name = "bad.txt", .data = text, .packedSize = uint32_t(text.size() + 10)});
         entries.push_back({"f3.txt", "data 3"});
         return entries;
       }(),
       {}},
      {"data runs into the directory", withLast({.name = "f3.txt", .data = "data 3", .packedSize = 14}), {}},
      {"bytes between the directory and the end record", NumberedFiles(4), {.gap = "PK"}},
      {"end record gives a short directory", NumberedFiles(4), {.directorySizeDelta = -2}},
      {"data descriptor missing",
       withLast({.name = "f3.txt", .data = "data 3", .flags = 0x08, .dropDescriptor = true}),
       {}},
      {"bytes after the end record", NumberedFiles(2), {}, "x"},
  };
  for (const Row& row : rows) {
    // The appended bytes follow the end record, so even a correct directory with trailing bytes
    // must be refused.
    const std::vector<ArchiveEntry> entries = Layout(MakeZip(row.entries, row.shape) + row.after, false);
    EXPECT_TRUE(entries.empty()) << row.what;
  }
}

TEST(ArchiveLayout, WhatAnEntryHoldsIsNotJudgedHere) {
  // Method, encryption, size and CRC are the extraction's to refuse, entry by entry.
  const std::vector<ArchiveEntry> entries =
      Layout(MakeZip({{.name = "x", .data = "data", .method = 12},
                      {.name = "y", .data = "data", .flags = 0x01},
                      {.name = "../z", .data = "data", .crc = 1}}),
             true);
  // Method 12, the encryption flag, a wrong CRC and a climbing name still give all three entries.
  EXPECT_EQ(entries.size(), 3u);
}

}  // namespace

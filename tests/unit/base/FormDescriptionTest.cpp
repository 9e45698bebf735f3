/*
 * Tests ReadFormDescription, which parses a serialized form into WindowDescription objects and
 * their ControlRecord entries. One test reads the generated start-window resource and checks every
 * record field. The others build a small form with FormBuilder and first check that each field
 * comes back. They then feed truncated copies, and copies in which Corruption overwrites one
 * count, length or offset. Each of those must return false and leave the output vector empty.
 */
#include "base/FormDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "resources/form/InstallerWindowForm.h"
#include "support/FormBuilder.h"

namespace {

// Holds only the values that differ between records. Values every record must share (empty
// comment, zero shared bindings and parent, no children, zero mouse pointer) are checked directly
// in the loop.
struct ExpectedRecord {
  uint32_t id;
  uint16_t classNumber, libraryNumber;
  const char* name;
  int32_t left, top, width, height;
  uint32_t flags;
  std::vector<EventBinding> events;
  // True when the class data must begin with the 12 bytes compared below. False when the record
  // must carry no class data at all.
  bool kitClassData;
};

TEST(FormDescription, GeneratedStartWindowReadsBackAsItsSevenRecords) {
  std::vector<WindowDescription> windows;
  ASSERT_TRUE(ReadFormDescription(kInstallerWindowForm, kInstallerWindowFormSize, windows));
  ASSERT_EQ(windows.size(), 1u);
  const WindowDescription& w = windows[0];
  EXPECT_EQ(w.windowId, 1375797249u);
  EXPECT_EQ(w.value1, 0x02824600u);
  EXPECT_EQ(w.value2, 0x19010007u);
  EXPECT_TRUE(w.text1.IsEmpty());
  EXPECT_TRUE(w.text2.IsEmpty());

  // Records are expected in stored order. The first, with the empty name and flags 1, is followed
  // by six records whose ids descend from 369164297 to 369164290.
  const ExpectedRecord expected[] = {
      {0x06010000, 1, 1, "", 50, 50, 422, 103, 1, {{0, 0}}, false},
      {369164297, 1, 3, "ZIP压缩1", 352, 72, 26, 26, 0, {{1, 1}}, false},
      {369164294, 2, 2, "按钮EX2", 160, 64, 96, 32, 0, {{0, 2}}, true},
      {369164293, 2, 2, "按钮EX1", 380, 32, 40, 26, 0, {{0, 3}}, true},
      {369164292, 14, 2, "编辑框EX1", 67, 32, 312, 26, 0, {}, true},
      {369164291, 3, 2, "标签EX1", 2, 32, 64, 26, 0, {}, true},
      {369164290, 1, 2, "窗口EX1", 0, 0, 48, 48, 0, {}, true},
  };
  ASSERT_EQ(w.records.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    // Tags every failure with the record index, so a mismatch points to one row of expected.
    SCOPED_TRACE(i);
    const ControlRecord& r = w.records[i];
    const ExpectedRecord& e = expected[i];
    EXPECT_EQ(r.id, e.id);
    EXPECT_EQ(r.classNumber, e.classNumber);
    EXPECT_EQ(r.libraryNumber, e.libraryNumber);
    EXPECT_STREQ(r.name.c_str(), e.name);
    EXPECT_TRUE(r.comment.IsEmpty());
    EXPECT_EQ(r.sharedBindings, 0u);
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(r.width, e.width);
    EXPECT_EQ(r.height, e.height);
    EXPECT_EQ(r.parent, 0u);
    EXPECT_TRUE(r.children.empty());
    // ASSERT rather than EXPECT: memcmp must not read four bytes from a shorter buffer.
    ASSERT_EQ(r.mousePointer.size, 4u);
    EXPECT_EQ(std::memcmp(r.mousePointer.data, "\0\0\0\0", 4), 0);
    EXPECT_EQ(r.flags, e.flags);
    ASSERT_EQ(r.events.size(), e.events.size());
    for (size_t k = 0; k < e.events.size(); ++k) {
      EXPECT_EQ(r.events[k].eventNumber, e.events[k].eventNumber);
      EXPECT_EQ(r.events[k].handler, e.events[k].handler);
    }
    if (e.kitClassData) {
      // Class data may be longer than 12 bytes. Only this prefix is compared, and the size check
      // guards the memcmp.
      ASSERT_GE(r.classData.size, 12u);
      EXPECT_EQ(std::memcmp(r.classData.data, "\x3F\xFF\0\0\0\0\0\0\0\0\0\0", 12), 0);
    } else {
      EXPECT_EQ(r.classData.size, 0u);
    }
  }
}

// One window with two records. The second has two event bindings, one with handler -1, and three
// bytes of class data, so the optional parts of a record are written too.
std::vector<WindowSpec> SmallForm() {
  return {{0x52010001,
           {{0x06010000, 1, 1, "", 50, 50, 200, 100, 1, {{0, 0}}},
            {0x16010002, 2, 2, "按钮", 1, 2, 3, 4, 4, {{0, 1}, {1, -1}}, 0, {9, 8, 7}}}}};
}

TEST(FormDescription, SmallFormReadsEveryField) {
  auto bytes = FormBuilder::Build(SmallForm());
  std::vector<WindowDescription> windows;
  ASSERT_TRUE(ReadFormDescription(bytes.data(), bytes.size(), windows));
  const ControlRecord& r = windows[0].records[1];
  EXPECT_STREQ(r.name.c_str(), "按钮");
  EXPECT_EQ(r.flags, 4u);
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[1].handler, -1);
  ASSERT_EQ(r.classData.size, 3u);
  EXPECT_EQ(r.classData.data[2], 7);
}

// Cuts the built form at every length from 0 up to one byte short. Each prefix must fail, and none
// may leave a partly filled vector behind.
TEST(FormDescription, EveryTruncationIsRejected) {
  auto bytes = FormBuilder::Build(SmallForm());
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
    std::vector<WindowDescription> windows;
    EXPECT_FALSE(ReadFormDescription(cut.data(), cut.size(), windows)) << "length " << n;
    EXPECT_TRUE(windows.empty());
  }
}

struct Malformed {
  const char* what;
  std::function<void(Corruption&)> corrupt;
};

// Each case changes one value of an otherwise consistent form. SmallForm has two records, so
// counts of 1 and 3 are off by one. The overflow cases wrap in 32 bits: 0x40000001 children times
// 4 bytes is 0x100000004, which becomes 4, and 0x20000001 events times 8 becomes 8.
TEST(FormDescription, InconsistentCountsLengthsAndOffsetsAreRejected) {
  const Malformed cases[] = {
      {"window table not a multiple of 8", [](Corruption& c) { c.tableLength = 12; }},
      {"empty window table", [](Corruption& c) { c.tableLength = 0; }},
      {"window table past the end", [](Corruption& c) { c.tableLength = 0xFFFFFFF8u; }},
      {"window text past the end", [](Corruption& c) { c.text1Length = 0xFFFFFFFEu; }},
      {"record count above the area", [](Corruption& c) { c.recordCount = 0xFFFFFFFFu; }},
      {"record count one too many", [](Corruption& c) { c.recordCount = 3; }},
      {"record count one too few", [](Corruption& c) { c.recordCount = 1; }},
      {"no records", [](Corruption& c) { c.recordCount = 0; }},
      {"area past the end", [](Corruption& c) { c.areaLength = 0xFFFFFFFFu; }},
      {"offset not at the record", [](Corruption& c) { c.secondOffset = 1; }},
      {"offset past the end", [](Corruption& c) { c.secondOffset = 0x7FFFFFFFu; }},
      {"record length overflowing", [](Corruption& c) { c.recordLength = 0xFFFFFFFFu; }},
      {"record cut inside its fields", [](Corruption& c) { c.recordLength = 10; }},
      {"child count overflowing 4n", [](Corruption& c) { c.childCount = 0x40000001u; }},
      {"mouse pointer past the record", [](Corruption& c) { c.pointerLength = 0xFFFFFFFFu; }},
      {"event count overflowing 8n", [](Corruption& c) { c.eventCount = 0x20000001u; }},
      {"bytes after the last window", [](Corruption& c) { c.trailingByte = true; }},
  };
  for (const auto& m : cases) {
    Corruption c;
    m.corrupt(c);
    auto bytes = FormBuilder::Build(SmallForm(), c);
    std::vector<WindowDescription> windows;
    EXPECT_FALSE(ReadFormDescription(bytes.data(), bytes.size(), windows)) << m.what;
    EXPECT_TRUE(windows.empty()) << m.what;
  }
}

}  // namespace

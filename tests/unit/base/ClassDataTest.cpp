/*
 * Tests ReadClassData on bytes from ClassDataWriter: a 12-byte header that carries the tab page,
 * then tagged fields. Each field has a 2-byte tag and a 4-byte length. The cases are one round
 * trip of every decoded kind and a table of broken inputs that must be refused.
 */
#include "base/ClassData.h"

#include <gtest/gtest.h>

#include "support/ClassDataWriter.h"

using kittest::ClassDataWriter;

namespace {

ByteSpan Span(const std::vector<uint8_t>& v) { return ByteSpan{v.data(), v.size()}; }

TEST(ClassData, DecodesTextFontColourImageAndNumberAndSkipsUnknownTags) {
  std::vector<uint8_t> image{1, 2, 3};
  ClassDataWriter w(7);
  // Tag 99 is unknown and must be skipped by its length, not refused.
  w.Text("安装").Font("宋体", 14, 700).Colour(2, 0x00112233).Image(6, image).Field(99, {9, 9});
  // A five-byte field with tag 5 is accepted, while the four-byte one in the refusal table is not.
  w.Field(5, {3, 0xFE, 0xFF, 0xFF, 0xFF});
  ClassData d;
  ASSERT_TRUE(ReadClassData(Span(w.Bytes()), d));
  EXPECT_EQ(d.tabPage, 7u);
  EXPECT_EQ(d.text, Text("安装"));
  EXPECT_TRUE(d.font.present);
  EXPECT_EQ(d.font.face, Text("宋体"));
  EXPECT_EQ(d.font.height, 14);
  EXPECT_EQ(d.font.weight, 700);
  EXPECT_TRUE(d.hasColour[2]);
  EXPECT_EQ(d.colours[2], 0x00112233u);
  ASSERT_EQ(d.images[6].size, 3u);
  EXPECT_EQ(d.images[6].data[2], 3);
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Header only: a writer with no fields gives just the 12 header bytes.
std::vector<uint8_t> Header() { return ClassDataWriter().Bytes(); }
// Raw bytes appended after the header, for hand-built broken fields.
std::vector<uint8_t> With(std::vector<uint8_t> v, std::initializer_list<uint8_t> tail) {
  v.insert(v.end(), tail);
  return v;
}

TEST(ClassData, RejectsTruncatedOrGarbledData) {
  // A valid text-and-font stream; its last 3 bytes are cut off below.
  std::vector<uint8_t> full = ClassDataWriter().Text("abc").Font("f", 12).Bytes();
  const BadCase cases[] = {
      {"empty", {}},
      {"short header", {0x3F, 0xFF, 0, 0, 0, 0}},
      {"wrong magic", {0x3E, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"second word not zero", {0x3F, 0xFF, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"field header cut", With(Header(), {1, 0, 4})},
      {"length past the end", With(Header(), {1, 0, 10, 0, 0, 0, 'a', 0})},
      {"huge length", With(Header(), {4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0})},
      {"text without NUL", With(Header(), {1, 0, 2, 0, 0, 0, 'a', 'b'})},
      {"text with inner NUL", With(Header(), {1, 0, 3, 0, 0, 0, 'a', 0, 0})},
      {"font numbers short", With(Header(), {2, 0, 3, 0, 0, 0, 'f', 0, 1})},
      {"colour wrong size", With(Header(), {3, 0, 2, 0, 0, 0, 1, 2})},
      {"number wrong size", With(Header(), {5, 0, 4, 0, 0, 0, 1, 2, 3, 4})},
      {"image without slot", With(Header(), {4, 0, 0, 0, 0, 0})},
      {"cut inside the last field", std::vector<uint8_t>(full.begin(), full.end() - 3)},
  };
  for (const BadCase& c : cases) {
    ClassData d;
    EXPECT_FALSE(ReadClassData(ByteSpan{c.bytes.data(), c.bytes.size()}, d)) << c.name;
    // A refused read must also leave the text empty, not half-filled.
    EXPECT_TRUE(d.text.IsEmpty()) << c.name;
  }
}

}  // namespace

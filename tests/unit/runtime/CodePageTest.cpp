// Texts to UTF-16 and back with the code page named, whatever the system's ANSI code page.

#include "runtime/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct WideCase {
  const char* name;
  const char* bytes;
  uint32_t codePage;
  bool strict;
  int measured;          // with no buffer
  size_t capacity;       // counts the NUL
  int result;            // characters, or -1
  const wchar_t* wide;   // what `out` holds afterwards when the result is not -1
};

class ToWideCase : public testing::TestWithParam<WideCase> {};

TEST_P(ToWideCase, ConvertsOrRefuses) {
  const WideCase& c = GetParam();
  const size_t length = std::strlen(c.bytes);
  wchar_t out[16];
  for (wchar_t& w : out) w = L'#';
  EXPECT_EQ(ToWide(c.bytes, length, c.codePage, c.strict, nullptr, 0), c.measured) << "measured";
  EXPECT_EQ(ToWide(c.bytes, length, c.codePage, c.strict, out, c.capacity), c.result);
  if (c.result >= 0) {
    EXPECT_EQ(std::wstring(out), c.wide);
  }
}

// B0 B2 D7 B0 is 安装 in GBK and E5 AE 89 E8 A3 85 in UTF-8; 0x81 alone is a lead byte without its
// trail byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToWideCase,
    testing::Values(
        WideCase{"GbkText", "Vorrel\xB0\xB2\xD7\xB0", kCodePageGbk, true, 8, 16, 8, L"Vorrel\u5B89\u88C5"},
        WideCase{"Utf8Text", "\xE5\xAE\x89\xE8\xA3\x85", kCodePageUtf8, true, 2, 16, 2, L"\u5B89\u88C5"},
        WideCase{"EmptyGivesTheNulAlone", "", kCodePageGbk, true, 0, 1, 0, L""},
        WideCase{"ExactFitWithItsNul", "ab", kCodePageGbk, true, 2, 3, 2, L"ab"},
        WideCase{"NoRoomForTheNul", "ab", kCodePageGbk, true, 2, 2, -1, nullptr},
        WideCase{"NoRoomAtAll", "ab", kCodePageGbk, true, 2, 1, -1, nullptr},
        WideCase{"StrictRefusesABrokenCharacter", "a\x81", kCodePageGbk, true, -1, 16, -1, nullptr}),
    [](const testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

TEST(ToWide, WithoutStrictnessABrokenCharacterStillConverts) {
  wchar_t out[8] = {};
  EXPECT_EQ(ToWide("a\x81", 2, kCodePageGbk, false, out, 8), 2);
  EXPECT_EQ(out[0], L'a');
}

TEST(FromWide, GivesTheCodePagesBytesAndTheEmptyTextForNothing) {
  EXPECT_EQ(FromWide(L"Vorrel\u5B89\u88C5", kCodePageGbk), Text("Vorrel\xB0\xB2\xD7\xB0"));
  EXPECT_EQ(FromWide(L"\u5B89\u88C5", kCodePageUtf8), Text("\xE5\xAE\x89\xE8\xA3\x85"));
  EXPECT_TRUE(FromWide(L"", kCodePageGbk).IsEmpty());
  EXPECT_TRUE(FromWide(nullptr, kCodePageGbk).IsEmpty());
}

}  // namespace

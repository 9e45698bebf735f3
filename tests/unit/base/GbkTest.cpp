#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Gbk, ACharacterIsTwoBytesFromAHighBitByteOnAndBrokenAtTheEnd) {
  struct Row {
    const char* text;
    size_t at;
    size_t length;
  } rows[] = {
      {"a", 0, 1},
      {"\\", 0, 1},
      {"\xB0\xB2", 0, 2},        // 安
      {"\x95\x5C", 0, 2},        // a trail byte with the value of "\\"
      {"\x80\x41", 0, 2},        // any byte with its high bit set leads
      {"\xFF\x41", 0, 2},
      {"a\xB0", 1, 0},           // a lead byte at the end: a broken character
      {"\x7F\xB0", 0, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CharacterLength(row.text, row.at, std::strlen(row.text)), row.length) << row.text << " " << row.at;
  }
}

}  // namespace

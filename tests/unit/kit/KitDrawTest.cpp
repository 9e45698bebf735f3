/*
 * Tests the kit's image decoding on the skin's PNG and icon resources: a requested size gives a
 * smaller image, and a truncated PNG gives an empty one. It also tests text conversion, which uses
 * code page 936 in both directions and turns a null pointer into an empty wide string.
 */
#include "kit/KitDraw.h"

#include <gtest/gtest.h>

#include "KitTestSupport.h"

namespace {

ByteSpan Span(const std::vector<uint8_t>& v) { return ByteSpan{v.data(), v.size()}; }

TEST(KitImages, SkinImagesAndIconDecodeWithTheirTransparency) {
  kit::Image bar = kit::DecodeImage(Span(kittest::ResourceImage("minimize-normal.png")));
  ASSERT_EQ(bar.width, 30);
  ASSERT_EQ(bar.height, 30);
  EXPECT_EQ(bar.pixels[0] >> 24, 0u);                     // transparent corner
  EXPECT_EQ(bar.pixels[15 * 30 + 15], 0xFFFFFFFFu);        // the bar, opaque white
  kit::Image icon = kit::DecodeImage(Span(kittest::ResourceImage("window.ico")));
  EXPECT_EQ(icon.width, 100);
  EXPECT_EQ(icon.height, 100);
  kit::Image small = kit::DecodeImage(Span(kittest::ResourceImage("window.ico")), 20, 20);
  EXPECT_EQ(small.width, 20);
  std::vector<uint8_t> garbage{0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_TRUE(kit::DecodeImage(Span(garbage)).Empty());
}

TEST(KitText, ConvertsWithCodePage936WhateverTheAnsiCodePage) {
  EXPECT_EQ(kit::Wide("Vorrel安装"), L"Vorrel\u5B89\u88C5");
  EXPECT_EQ(FromWide(L"\u5B89\u88C5", kCodePageGbk), Text("安装"));
  EXPECT_TRUE(kit::Wide(static_cast<const char*>(nullptr)).empty());
}

}  // namespace

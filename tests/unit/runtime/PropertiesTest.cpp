/*
 * Checks that the runtime reads and writes control properties by converting values to each
 * property's type and keeping its own copy of text. It also checks that common properties come
 * from the live window and from the record's flags, and that the start window is centred. Every
 * test uses the single test window that EnsureTestWindow builds once per process. A write in one
 * test therefore stays visible to the tests that run after it.
 */
#include "runtime/Properties.h"

#include <gtest/gtest.h>

#include "BuiltControls.h"
#include "runtime/Controls.h"
#include "runtime/TestProgram.h"

namespace {

// Property 8 of kBox reaches the test class's property 0, which is text.
TEST(ControlProperties, TextWrittenIsACopyAndEmptyReadsBackNull) {
  EnsureTestWindow();
  {
    Text caption("安装");
    // The caption is destroyed at the end of this block, before the read, so a matching read shows
    // that the control kept its own copy of the text.
    WriteControlProperty(kTestWindow, kBox, 8, -1, PropertyValue::OfText(caption));
  }
  EXPECT_STREQ(ReadControlText(kTestWindow, kBox, 8).c_str(), "安装");
  WriteControlProperty(kTestWindow, kBox, 8, -1, PropertyValue::OfText(""));
  // Writing empty text leaves no buffer, so the read gives a null pointer rather than an empty
  // string.
  EXPECT_EQ(ReadControlText(kTestWindow, kBox, 8).Get(), nullptr);
}

TEST(ControlProperties, ValuesAreConvertedToThePropertyType) {
  EnsureTestWindow();
  WriteControlProperty(kTestWindow, kBox, 9, -1, PropertyValue::OfInteger(-7));
  EXPECT_EQ(ReadControlProperty(kTestWindow, kBox, 9, -1).integer, -7);

  // Property 10 reaches the class's logical property 2; an integer 5 written there reads back
  // typed Logical with value 1.
  WriteControlProperty(kTestWindow, kBox, 10, -1, PropertyValue::OfInteger(5));
  PropertyValue logical = ReadControlProperty(kTestWindow, kBox, 10, -1);
  EXPECT_EQ(logical.type, PropertyType::Logical);
  EXPECT_EQ(logical.integer, 1);

  // The class's own answer, whatever it is, is read as a logical: true only for 1.
  Control* box = FindControl(kTestWindow, kBox);
  // The test class stores and answers its logical raw, so for answers 1, 0, 2 and -1 the reads
  // must be 1, 0, 0 and 0.
  for (int32_t answer : {1, 0, 2, -1}) {
    box->SetProperty(2, PropertyValue::OfInteger(answer));
    PropertyValue read = ReadControlProperty(kTestWindow, kBox, 10, -1);
    EXPECT_EQ(read.type, PropertyType::Logical) << answer;
    EXPECT_EQ(read.integer, answer == 1 ? 1 : 0) << answer;
  }
}

TEST(ControlProperties, CommonPropertiesComeFromTheLiveWindowAndTheRecordFlags) {
  EnsureTestWindow();
  // Properties 0 to 3 match kBox's record rectangle: left 10, top 20, width 100, height 30.
  EXPECT_EQ(ReadControlProperty(kTestWindow, kBox, 0, -1).integer, 10);
  EXPECT_EQ(ReadControlProperty(kTestWindow, kBox, 1, -1).integer, 20);
  EXPECT_EQ(ReadControlProperty(kTestWindow, kBox, 2, -1).integer, 100);
  EXPECT_EQ(ReadControlProperty(kTestWindow, kBox, 3, -1).integer, 30);
  // Property 5 follows flag bit 1: kBox has flags 1|4 and reads 1, kSharer has flags 2 and reads
  // 0, and kSharer's property 6 follows its bit 2.
  EXPECT_EQ(ReadControlProperty(kTestWindow, kBox, 5, -1).integer, 1);
  EXPECT_EQ(ReadControlProperty(kTestWindow, kSharer, 5, -1).integer, 0);
  EXPECT_EQ(ReadControlProperty(kTestWindow, kSharer, 6, -1).integer, 1);
  // A class with its own visibility is not shown from the record's flags.
  EXPECT_EQ(ReadControlProperty(kTestWindow, kSilent, 5, -1).integer, 0);
  // Property 7 reads back as a four-byte value.
  EXPECT_EQ(ReadControlProperty(kTestWindow, kBox, 7, -1).bytes.size(), 4u);

  HWND box = FindControl(kTestWindow, kBox)->Window();
  HWND sharer = FindControl(kTestWindow, kSharer)->Window();
  // Only kBox's record carries flag 4, and only its window gets WS_TABSTOP.
  EXPECT_TRUE(GetWindowLongPtrA(box, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongPtrA(sharer, GWL_STYLE) & WS_TABSTOP);
  // Record order is stacking order: the first control on top.
  EXPECT_EQ(GetWindow(TestFormWindow(), GW_CHILD), box);
  EXPECT_EQ(GetWindow(box, GW_HWNDNEXT), sharer);
}

// The form record stores 300 by 120; on a 1920 by 1080 screen the expected top-left corner is
// (810, 480).
TEST(StartWindow, IsCentredWithItsStoredOuterSize) {
  EnsureTestWindow();
  RECT r;
  GetWindowRect(TestFormWindow(), &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 120);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 120) / 2);
}

}  // namespace

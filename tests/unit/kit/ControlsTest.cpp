/*
 * Tests the skin kit's four control classes by building them as children of a plain STATIC host
 * window, which is created afresh for every test. The tests then drive the controls with window
 * messages and read back their window text, styles, cursor and numbered properties. Make looks up
 * a class's factory in the library's class table by its class number. Build keeps the class-data
 * bytes and the control record in the fixture's vectors for as long as the controls, because the
 * record's span and the site's record pointer refer to them. Events the controls raise reach
 * Recorder through the library's connect call and collect in g_events, which SetUp clears.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "KitTestSupport.h"
#include "kit/SkinKit.h"

using kittest::ClassDataWriter;
using kittest::Record;
using kittest::WindowText;

namespace {

// The same value as kittest::kFirstFormWindow; every control's site carries it, and the button
// test expects it back in the raised event.
constexpr uint32_t kWindowId = 0x52010001;

std::vector<EventNotice> g_events;
// Copies every notice into g_events so that a test can count clicks and check the identifiers that
// each click reported.
bool Recorder(EventNotice& notice) {
  g_events.push_back(notice);
  return true;
}

// A linear search of the class table by number; it returns null when the library has no class with
// that number.
std::unique_ptr<Control> Make(uint16_t classNumber) {
  const SupportLibrary& lib = SkinKitLibrary();
  for (uint32_t i = 0; i < lib.classCount; ++i)
    if (lib.classes[i].classNumber == classNumber) return lib.classes[i].make();
  return nullptr;
}

class KitControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 422 by 103 outer size is what the WindowEx test measures after skinning; the caption and
    // border in this style are what the frame is expected to take away.
    host_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 100, 100, 422,
                            103, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    g_events.clear();
    // Connected again in each test so that every event goes to Recorder and into the g_events just
    // cleared.
    SkinKitLibrary().connect(&Recorder);
  }
  void TearDown() override {
    // Controls are released before their host. IsWindow guards the destroy because the frame's
    // close button may already have destroyed the host.
    controls_.clear();
    if (IsWindow(host_)) DestroyWindow(host_);
  }
  // The bytes are copied into data_, the record is built over that copy, and the control is
  // created from a site pointing at the record. The result is null when Create refuses the class
  // data; the refused control stays in controls_ until TearDown.
  Control* Build(uint16_t classNumber, uint32_t id, RECT r, const std::vector<uint8_t>& data) {
    // The copy sits on the heap so that the record's span stays valid when data_ grows and moves
    // its pointers.
    data_.push_back(std::make_unique<std::vector<uint8_t>>(data));
    records_.push_back(std::make_unique<ControlRecord>(
        Record(id, r.left, r.top, r.right - r.left, r.bottom - r.top, *data_.back())));
    controls_.push_back(Make(classNumber));
    ControlSite site{kWindowId, id, host_, records_.back().get()};
    if (!controls_.back()->Create(site)) return nullptr;
    return controls_.back().get();
  }
  // The press and release come at the same client point, which the button counts as one click.
  void Click(HWND hwnd, int x, int y) {
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  HWND host_ = nullptr;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> data_;
  std::vector<std::unique_ptr<ControlRecord>> records_;
  std::vector<std::unique_ptr<Control>> controls_;
};

TEST_F(KitControls, LibraryOffersTheFourClassesWithOwnVisibility) {
  const SupportLibrary& lib = SkinKitLibrary();
  EXPECT_EQ(lib.libraryNumber, 2);
  ASSERT_EQ(lib.classCount, 4u);
  // The expected class numbers, in the order the library's table must list them.
  const uint16_t numbers[] = {1, 2, 3, 14};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lib.classes[i].classNumber, numbers[i]);
    EXPECT_TRUE(lib.classes[i].ownVisibility);
    EXPECT_TRUE(lib.classes[i].raisesEvents);
  }
}

TEST_F(KitControls, GarbledClassDataIsRefusedByEveryClass) {
  std::vector<uint8_t> bad = ClassDataWriter().Text("x").Bytes();
  bad.resize(bad.size() - 1);  // the text loses its NUL and the field its last byte
  for (uint16_t c : {1, 2, 3, 14}) {
    EXPECT_EQ(Build(c, 0x16010010 + c, {2, 32, 66, 58}, bad), nullptr) << c;
    // An empty class-data block must be refused as well; each build uses a fresh identifier, so no
    // two records share one.
    EXPECT_EQ(Build(c, 0x16010020 + c, {2, 32, 66, 58}, {}), nullptr) << c;
  }
}

TEST_F(KitControls, LabelShowsItsTextAsWindowText) {
  Control* label = Build(3, 369164291, {2, 32, 66, 58}, ClassDataWriter().Text("安装位置:").Font("宋体", 12).Bytes());
  ASSERT_NE(label, nullptr);
  // The window text is Unicode, so the code-page bytes were converted, while property 0 still
  // gives back the original bytes.
  EXPECT_EQ(WindowText(label->Window()), L"\u5B89\u88C5\u4F4D\u7F6E:");
  EXPECT_EQ(label->GetProperty(0).text, Text("安装位置:"));
}

// The records say: no tab stop (flags bit 2, which the run time applies) and the standard
// pointer (the mouse-pointer bytes are zero), the arrow over the kit's own windows; the folder
// box keeps the system edit control's own.
TEST_F(KitControls, ControlsTakeTabStopAndPointerFromTheirRecords) {
  const struct {
    uint16_t classNumber;
    RECT rect;
    bool kitWindow;
  } rows[] = {{1, {0, 0, 48, 48}, true},
              {2, {160, 64, 256, 96}, true},
              {3, {2, 32, 66, 58}, true},
              {14, {67, 32, 379, 58}, false}};
  const HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  for (const auto& row : rows) {
    Control* control = Build(row.classNumber, 0x16010030 + row.classNumber, row.rect,
                             ClassDataWriter().Text("x").Font("宋体", 12).Bytes());
    ASSERT_NE(control, nullptr) << row.classNumber;
    HWND hwnd = control->Window();
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) << row.classNumber;
    // Only the kit's own windows are checked. The folder box, class 14, keeps the cursor of the
    // system edit control.
    if (row.kitWindow) {
      EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR)), arrow) << row.classNumber;
    }
  }
}

// What a paste would put in.
void PutOnClipboard(HWND owner, const wchar_t* text) {
  // The byte count includes the terminating NUL, so the clipboard text ends properly.
  size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  memcpy(GlobalLock(memory), text, bytes);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  // Once SetClipboardData succeeds, the clipboard owns the memory, so it is not freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// Each way of editing is first seen to change a free box, then to leave a restricted one as it was.
TEST_F(KitControls, RestrictedEditboxRefusesEveryUserEditButTakesProgramWrites) {
  const Text initial("D:\\Program Files\\Pellora\\");
  Control* box =
      Build(14, 369164292, {67, 32, 379, 58}, ClassDataWriter().Text(initial.c_str()).Font("宋体", 12).Bytes());
  ASSERT_NE(box, nullptr);
  HWND edit = box->Window();
  EXPECT_EQ(box->TypeOf(0), PropertyType::Text);
  EXPECT_EQ(box->TypeOf(5), PropertyType::Integer);
  EXPECT_EQ(box->GetProperty(0).text, initial);

  struct UserEdit {
    const char* name;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    bool afterTyping;  // undoing needs an edit before it
  };
  const UserEdit edits[] = {
      {"typing", WM_CHAR, 'x', 0, false},
      {"backspace", WM_CHAR, VK_BACK, 0, false},
      {"Ctrl+V", WM_CHAR, 0x16, 0, false},
      {"Ctrl+X", WM_CHAR, 0x18, 0, false},
      {"paste", WM_PASTE, 0, 0, false},
      {"cut", WM_CUT, 0, 0, false},
      {"clear", WM_CLEAR, 0, 0, false},
      {"Delete key", WM_KEYDOWN, VK_DELETE, 0, false},
      {"input method character", WM_IME_CHAR, 0x5B89, 0, false},
      {"replace selection", EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"zz"), false},
      {"undo", WM_UNDO, 0, 0, true},
      {"EM_UNDO", EM_UNDO, 0, 0, true},
      {"Ctrl+Z", WM_CHAR, 0x1A, 0, true},
  };
  // The free pass runs first and shows that each message does change the text, so an unchanged
  // restricted box proves a refusal and not a message with no effect.
  for (int32_t restriction : {0, 1}) {
    for (const UserEdit& e : edits) {
      // The restriction is cleared before the text is reset and before the typing that undo needs,
      // since a restricted box would refuse both.
      box->SetProperty(5, PropertyValue::OfInteger(0));
      box->SetProperty(0, PropertyValue::OfText(initial));
      if (e.afterTyping) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, WM_CHAR, 'x', 0);
      }
      const Text before = box->GetProperty(0).text;
      // The clipboard is refilled every time because cut and Ctrl+X overwrite it, and a paste must
      // bring text that differs from the box's.
      PutOnClipboard(host_, L"zz");
      box->SetProperty(5, PropertyValue::OfInteger(restriction));
      // Selecting everything makes backspace, delete, cut, clear and replace act on the whole
      // text, so each one changes a free box.
      SendMessageW(edit, EM_SETSEL, 0, -1);
      SendMessageW(edit, e.msg, e.wp, e.lp);
      kittest::Pump();  // what the message posts on
      if (restriction == 1) {
        EXPECT_EQ(box->GetProperty(0).text, before) << e.name << " changed a restricted box";
      } else {
        EXPECT_NE(box->GetProperty(0).text, before) << e.name << " did not change a free box";
      }
    }
  }
  // The last pass left restriction at 1, so these writes show that program writes still go
  // through. WM_GETTEXT in the narrow form shows that the window itself holds the same bytes.
  box->SetProperty(0, PropertyValue::OfText("C:\\Apps\\"));
  EXPECT_EQ(box->GetProperty(0).text, Text("C:\\Apps\\"));
  char narrow[64] = {};
  SendMessageA(edit, WM_GETTEXT, sizeof narrow, reinterpret_cast<LPARAM>(narrow));
  EXPECT_STREQ(narrow, "C:\\Apps\\");
  box->SetProperty(0, PropertyValue::OfText(Text()));
  EXPECT_TRUE(box->GetProperty(0).text.IsEmpty());
}

// A click raises event 0 with no arguments, carrying the window and control identifiers from the
// site passed to Create.
TEST_F(KitControls, ButtonClickRaisesEventZeroWithItsIdentifiers) {
  Control* button = Build(2, 369164294, {160, 64, 256, 96}, ClassDataWriter().Text("安装").Font("宋体", 12).Bytes());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(WindowText(button->Window()), L"\u5B89\u88C5");
  Click(button->Window(), 10, 10);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].windowId, kWindowId);
  EXPECT_EQ(g_events[0].controlId, 369164294u);
  EXPECT_EQ(g_events[0].eventNumber, 0u);
  EXPECT_EQ(g_events[0].argumentCount, 0u);

  // Released away from the button: no click.
  SendMessageW(button->Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  // x = 200 lies outside the 96-pixel-wide button.
  SendMessageW(button->Window(), WM_LBUTTONUP, 0, MAKELPARAM(200, 10));
  EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(KitControls, DisabledButtonRaisesNothingButTakesNewCaptions) {
  Control* button = Build(2, 369164294, {160, 64, 256, 96}, ClassDataWriter().Text("安装").Font("宋体", 12).Bytes());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->TypeOf(7), PropertyType::Logical);
  // A click needs the button enabled both when it is pressed and when it is released.
  const struct {
    bool disabledAtPress, disabledAtRelease;
    size_t clicks;
  } rows[] = {{false, false, 1}, {true, true, 0}, {true, false, 0}, {false, true, 0}};
  for (const auto& row : rows) {
    g_events.clear();
    // Property 7 is read and written as a logical value and read back as 1 or 0. It is set once
    // before the press and again before the release.
    button->SetProperty(7, PropertyValue::OfLogical(row.disabledAtPress));
    EXPECT_EQ(button->GetProperty(7).integer, row.disabledAtPress ? 1 : 0);
    SendMessageW(button->Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    button->SetProperty(7, PropertyValue::OfLogical(row.disabledAtRelease));
    SendMessageW(button->Window(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(g_events.size(), row.clicks) << row.disabledAtPress << row.disabledAtRelease;
  }
  // Captions still change on a disabled button, and the last write wins.
  button->SetProperty(7, PropertyValue::OfLogical(true));
  button->SetProperty(0, PropertyValue::OfText("4%"));
  button->SetProperty(0, PropertyValue::OfText("8%"));
  EXPECT_EQ(WindowText(button->Window()), L"8%");
  EXPECT_EQ(button->GetProperty(0).text, Text("8%"));
}

TEST_F(KitControls, WindowExSkinsTheFormWithoutCoveringControls) {
  ClassDataWriter w;
  const char* files[] = {"minimize-normal.png", "minimize-hover.png", "minimize-pressed.png",
                         "close-normal.png",    "close-hover.png",    "close-pressed.png", "window.ico"};
  // Image slots 0 to 6 take the files in the order of the list: minimize states, close states,
  // then the icon.
  for (uint8_t i = 0; i < 7; ++i) w.Image(i, kittest::ResourceImage(files[i]));
  w.Text("Vorrel安装");
  RECT before;
  GetWindowRect(host_, &before);
  Control* frame = Build(1, 369164290, {0, 0, 48, 48}, w.Bytes());
  ASSERT_NE(frame, nullptr);
  // Building the frame puts its text on the host window as the form's title.
  EXPECT_EQ(WindowText(host_), L"Vorrel\u5B89\u88C5");
  RECT outer, client, bar;
  GetWindowRect(host_, &outer);
  GetClientRect(host_, &client);
  EXPECT_EQ(outer.right - outer.left, 422);
  EXPECT_EQ(outer.bottom - outer.top, 103);
  EXPECT_EQ(client.right, 422);  // no system caption or border left
  EXPECT_EQ(client.bottom, 103);
  GetWindowRect(frame->Window(), &bar);
  EXPECT_LE(bar.bottom - bar.top, 32);  // the controls start at y = 32
  EXPECT_NE(SendMessageW(host_, WM_GETICON, ICON_BIG, 0), 0);

  // The close button (top right) closes the form window.
  Click(frame->Window(), 422 - 16, 15);
  // The close acts through queued messages, so the pump must run before the host can be seen to be
  // gone.
  kittest::Pump();
  EXPECT_FALSE(IsWindow(host_));
  EXPECT_FALSE(frame->Exists());
}

}  // namespace

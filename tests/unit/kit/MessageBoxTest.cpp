/*
 * Tests the kit's message box by opening it with ShowMessageBox, which does not return until the
 * box closes, and acting on the box from a thread timer that fires during that wait. Show stores
 * the action in g_action and starts the timer. Act finds this thread's box and records its title,
 * its children's texts and the number of enabled form windows into g_seen. It then presses Enter,
 * clicks the second button, or posts a quit followed by Escape. Each test then checks the returned
 * index, g_seen and the windows' state.
 */
#include "kit/MessageBox.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "runtime/Controls.h"
#include "runtime/Lifecycle.h"
#include "runtime/Startup.h"

namespace {

// What the timer saw of the open box, and what it does to it.
struct Seen {
  std::wstring title;
  std::vector<std::wstring> texts;  // children in creation order
  int enabledForms = 0;             // of the program's form windows, while the box was open
};
Seen g_seen;
int g_action = 0;  // 0 Enter, 1 click the second button, 2 quit then Esc

BOOL CALLBACK Collect(HWND child, LPARAM) {
  g_seen.texts.push_back(kittest::WindowText(child));
  return TRUE;
}

// Stops the enumeration at the first window of the box's class and writes its handle through the
// LPARAM.
BOOL CALLBACK FindBox(HWND w, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(w, name, 32);
  if (lstrcmpW(name, L"VorrelKitMessageBox") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

// The box this thread shows: other test programs in the prefix may show theirs meanwhile.
HWND OwnBox() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

void CALLBACK Act(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer fires every 50 ms until the box exists and is killed only once the box is found, so
  // a slow box is not missed.
  HWND box = OwnBox();
  if (!box) return;
  KillTimer(nullptr, id);
  // Reset so that nothing seen in an earlier test is left behind.
  g_seen = {};
  g_seen.title = kittest::WindowText(box);
  EnumChildWindows(box, Collect, 0);
  HWND forms[4];
  const int formCount = LoadedFormWindows(forms, 4);
  for (int i = 0; i < formCount; ++i) g_seen.enabledForms += IsWindowEnabled(forms[i]) ? 1 : 0;
  // Posted rather than sent, so the box's own loop handles the key after Act returns.
  if (g_action == 0) PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
  if (g_action == 1) {
    HWND first = FindWindowExW(box, nullptr, L"VorrelKitButton", nullptr);
    // The search continues after the first button, so this is the second button; ShowMessageBox
    // must then return 2.
    HWND second = FindWindowExW(box, first, L"VorrelKitButton", nullptr);
    PostMessageW(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(second, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  if (g_action == 2) {
    // The quit goes into the queue before the Escape. The test then checks that it is still
    // waiting, with code 7, after the box returns 0.
    PostQuitMessage(7);
    PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
  }
}

int Show(int action, const MessageBoxArgs& args) {
  g_action = action;
  SetTimer(nullptr, 0, 50, Act);
  return ShowMessageBox(args);
}

TEST(KitMessageBox, EnterPressesTheOnlyButtonAndTheTextsAreReadable) {
  TextArray buttons = SplitText("确定");
  MessageBoxArgs args;
  args.title = Text("告警 :");
  args.message = Text("安装失败！");
  args.buttons = &buttons;
  EXPECT_EQ(Show(0, args), 1);
  EXPECT_EQ(g_seen.title, L"\u544A\u8B66 :");
  ASSERT_EQ(g_seen.texts.size(), 2u);
  EXPECT_EQ(g_seen.texts[0], L"\u5B89\u88C5\u5931\u8D25\uFF01");
  EXPECT_EQ(g_seen.texts[1], L"\u786E\u5B9A");
  // After ShowMessageBox returns, no box of this thread remains.
  EXPECT_EQ(OwnBox(), nullptr);
}

TEST(KitMessageBox, ReturnsTheOneBasedIndexOfTheClickedButton) {
  TextArray buttons = SplitText("是,否,取消");
  MessageBoxArgs args;
  args.message = Text("?");
  args.buttons = &buttons;
  EXPECT_EQ(Show(1, args), 2);
  ASSERT_EQ(g_seen.texts.size(), 4u);
  EXPECT_EQ(g_seen.texts[3], L"\u53D6\u6D88");
}

TEST(KitMessageBox, WithoutButtonsShowsOneAndEscapeReturnsZeroKeepingTheQuit) {
  MessageBoxArgs args;
  EXPECT_EQ(Show(2, args), 0);
  ASSERT_EQ(g_seen.texts.size(), 2u);
  EXPECT_EQ(g_seen.texts[1], L"\u786E\u5B9A");
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

// The program's two form windows, built once per test process.
void LoadFormWindows(HWND* first, HWND* second) {
  // The runtime is initialised and both forms are loaded only on the first call in the process;
  // later calls just fetch the handles.
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    InitializeRuntime();
    LoadStartWindow(kittest::kFirstFormWindow);
    LoadStartWindow(kittest::kSecondFormWindow);
  }
  HWND forms[2] = {};
  ASSERT_EQ(LoadedFormWindows(forms, 2), 2);
  *first = forms[0];
  *second = forms[1];
}

TEST(KitMessageBox, DisablesTheFormWindowsAndGivesEachItsFormerStateBack) {
  HWND first = nullptr, second = nullptr;
  LoadFormWindows(&first, &second);
  ASSERT_NE(second, nullptr);
  EnableWindow(first, TRUE);
  // With one form enabled and one disabled beforehand, the test can tell giving back each form's
  // previous state apart from simply enabling every form.
  EnableWindow(second, FALSE);  // disabled before the box opens
  MessageBoxArgs args;
  EXPECT_EQ(Show(0, args), 1);
  EXPECT_EQ(g_seen.enabledForms, 0) << "a form window took input under the box";
  EXPECT_TRUE(IsWindowEnabled(first));
  EXPECT_FALSE(IsWindowEnabled(second)) << "the box enabled a window that was disabled before it opened";
  EnableWindow(second, TRUE);
}

}  // namespace

/*
 * Builds and runs a modal skinned message box. ShowMessageBox measures the message, then sizes and
 * centres a popup on the active form window or on the work area. It adds a static label and one
 * kit button per caption, then pumps messages until the Box is marked done. BoxProc paints the
 * caption bar and close glyph, and every way out (a button, the close glyph, Enter or Esc, the
 * timer, WM_CLOSE, destruction) goes through Finish, so only the first result counts. The Box
 * lives on ShowMessageBox's stack and its address is the window's creation parameter, so the
 * window is destroyed before the function returns.
 */
#include "kit/MessageBox.h"

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "kit/KitControls.h"
#include "runtime/ModalScope.h"

namespace kit {

namespace {

const wchar_t kBoxClass[] = L"VorrelKitMessageBox";
constexpr int kButtonWidth = 76, kButtonHeight = 26, kGap = 10, kMargin = 16;
constexpr UINT_PTR kTimeoutTimer = 1;
constexpr int kFirstButtonId = 100;  // the buttons' window identifiers, in order

struct Box {
  HWND hwnd = nullptr;
  std::wstring title;
  Font font;
  COLORREF back = kBackground, bar = kTitleBar;
  std::vector<std::unique_ptr<ButtonState>> states;  // one per button, for its life
  // 1-based index of the button that Enter presses; ShowMessageBox clamps it to the button count.
  int defaultButton = 1;
  // 0 means the box was closed without a button.
  int result = 0;
  bool done = false;
  bool closeHover = false;
};

// The first call wins: a later Finish(box, 0), such as the one from WM_NCDESTROY after a button
// click, leaves the result unchanged.
void Finish(Box* box, int result) {
  if (box->done) return;
  box->done = true;
  box->result = result;
}

// Turns a button's window identifier back into its 1-based result: identifier 100 gives 1,
// identifier 102 gives 3.
void ButtonClicked(void* context, int id) { Finish(static_cast<Box*>(context), id - kFirstButtonId + 1); }

RECT CloseRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The close square sits at the caption's right end, one pixel in from the right frame and the
  // top, and is about kTitleHeight wide; painting and hit tests both use it.
  return {r.right - 1 - kTitleHeight + 1, 1, r.right - 1, kTitleHeight};
}

void PaintBox(HWND hwnd, Box* box) {
  // Everything is drawn into a back buffer prefilled with the box colour: title bar, frame, hover
  // highlight, title and the × glyph.
  BufferedPaint paint(hwnd, box->back);
  BackBuffer& buffer = paint.Buffer();
  const RECT& r = paint.Client();
  buffer.Fill({0, 0, r.right, kTitleHeight}, box->bar);
  buffer.Frame(r, kFrame);
  RECT close = CloseRect(hwnd);
  if (box->closeHover) buffer.Fill(close, RGB(0xE8, 0x11, 0x23));
  // The title stops 4 pixels short of the close square.
  RECT text = {10, 1, close.left - 4, kTitleHeight};
  DrawKitText(buffer.Dc(), box->title, text, box->font.Get(), kTitleText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  DrawKitText(buffer.Dc(), L"\u00D7", close, box->font.Get(), kTitleText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* box = WindowData<Box>(hwnd, msg, lp);
  // Messages that arrive before the Box is attached go straight to the default procedure.
  if (!box) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND:
      // Returning 1 skips erasing, since WM_PAINT covers the whole client area from its buffer.
      return 1;
    case WM_PAINT:
      PaintBox(hwnd, box);
      return 0;
    // The message label is drawn on the box's background in the kit's text colour; the DC brush
    // colour is set too, so the stock DC_BRUSH returned here paints the same colour.
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetBkColor(dc, box->back);
      SetTextColor(dc, kText);
      SetDCBrushColor(dc, box->back);
      return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_MOUSEMOVE: {
      RECT close = CloseRect(hwnd);
      bool over = PtInRect(&close, PointOf(lp)) != FALSE;
      // Only a change of hover repaints the close square and asks for WM_MOUSELEAVE, which later
      // clears the highlight.
      if (over != box->closeHover) {
        box->closeHover = over;
        InvalidateRect(hwnd, &close, FALSE);
        TrackMouseLeave(hwnd);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      box->closeHover = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      POINT pt = PointOf(lp);
      RECT close = CloseRect(hwnd);
      // A press on the caption outside the close square drags the box. The close square acts only
      // on release, in WM_LBUTTONUP.
      if (!PtInRect(&close, pt) && pt.y < kTitleHeight) DragByCaption(hwnd, hwnd, pt);
      return 0;
    }
    case WM_LBUTTONUP: {
      RECT close = CloseRect(hwnd);
      if (PtInRect(&close, PointOf(lp))) Finish(box, 0);
      return 0;
    }
    case WM_KEYDOWN:
      // The message loop already catches Enter and Esc for the box and its children; these lines
      // cover key-downs sent straight to the procedure.
      if (wp == VK_RETURN) Finish(box, box->defaultButton);
      if (wp == VK_ESCAPE) Finish(box, 0);
      return 0;
    case WM_TIMER:
      // The timer exists only when a positive time-out was given; it ends the box with result 0.
      if (wp == kTimeoutTimer) Finish(box, 0);
      return 0;
    case WM_CLOSE:
      // WM_CLOSE is not passed on, so the window stays until ShowMessageBox destroys it.
      Finish(box, 0);
      return 0;
    case WM_NCDESTROY:
      // When the window is destroyed from elsewhere, clearing hwnd keeps ShowMessageBox from
      // destroying it again, and Finish ends its loop.
      box->hwnd = nullptr;
      Finish(box, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

SIZE MeasureText(HFONT font, const std::wstring& text) {
  ScopedGetDC screen(nullptr);
  ScopedSelectObject selected(screen.Get(), font);
  // DT_CALCRECT only measures, wrapping words at 480 pixels. An empty message is measured as one
  // space, so it still takes one line of height.
  RECT r = {0, 0, 480, 0};
  DrawTextW(screen.Get(), text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return {r.right, r.bottom};
}

}  // namespace

}  // namespace kit

int ShowMessageBox(const MessageBoxArgs& args) {
  using namespace kit;
  // If the class cannot be registered, the result is 0, the same as a plain close.
  if (!RegisterKitClass(kBoxClass, BoxProc)) return 0;
  Box box;
  box.title = args.title ? Wide(*args.title) : std::wstring();
  box.font = MakeFont(args.fontFace ? *args.fontFace : Text("宋体"), args.fontHeight ? *args.fontHeight : 12,
                      FW_NORMAL, 0);
  // Only the low three colour bytes are kept.
  if (args.backColour) box.back = *args.backColour & 0xFFFFFF;
  if (args.titleBarColour) box.bar = *args.titleBarColour & 0xFFFFFF;

  std::vector<std::wstring> captions;
  const TextArray* array = args.buttons ? *args.buttons : nullptr;
  if (array)
    for (uint32_t i = 0; i < array->Count(); ++i) captions.push_back(Wide(array->At(i)));
  // With no captions, one default button is shown.
  if (captions.empty()) captions.push_back(Wide("确定"));
  int count = static_cast<int>(captions.size());
  // Out-of-range values fall back to 1; for example, 5 with three buttons gives 1.
  box.defaultButton =
      args.defaultButton && *args.defaultButton >= 1 && *args.defaultButton <= count ? *args.defaultButton : 1;

  std::wstring message = args.message ? Wide(*args.message) : std::wstring();
  SIZE text = MeasureText(box.font.Get(), message);
  // Example: three buttons take 3*76 + 2*10 = 248 pixels, so the box is at least 248 + 32 = 280
  // wide, unless the text plus margins or the minimum is wider.
  int buttonsWidth = count * kButtonWidth + (count - 1) * kGap;
  int width = text.cx + 2 * kMargin;
  if (width < buttonsWidth + 2 * kMargin) width = buttonsWidth + 2 * kMargin;
  // A given width counts only from 1 to 1999; otherwise the minimum is 260.
  int minimum = args.width && *args.width > 0 && *args.width < 2000 ? *args.width : 260;
  if (width < minimum) width = minimum;
  int textTop = kTitleHeight + kMargin;
  // The text area is at least 16 pixels tall, even for one short line.
  int textHeight = text.cy < 16 ? 16 : text.cy;
  int buttonTop = textTop + textHeight + kMargin;
  int height = buttonTop + kButtonHeight + 12;

  bool quit = false;
  WPARAM quitCode = 0;
  {
    // Ends before the box goes, so that activation returns to the program's windows.
    ModalScope modal;
    // The box centres on the owner's window when it exists and is not minimised, and otherwise on
    // the work area. The same owner is passed to CreateWindowExW.
    HWND owner = modal.ActiveFormOrFirst();
    RECT area;
    if (owner && IsWindow(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    int left = area.left + (area.right - area.left - width) / 2, top = area.top + (area.bottom - area.top - height) / 2;

    // The Box's address is the creation parameter, which BoxProc receives through WindowData.
    box.hwnd = CreateWindowExW(0, kBoxClass, box.title.c_str(), WS_POPUP | WS_CLIPCHILDREN,
                               left, top, width, height, owner, nullptr, GetModuleHandleW(nullptr), &box);
    // Returning here also ends the ModalScope.
    if (!box.hwnd) return 0;
    HWND hwnd = box.hwnd;
    HWND label = CreateWindowExW(0, L"STATIC", message.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                 kMargin, textTop, width - 2 * kMargin, textHeight, hwnd, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (label) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(box.font.Get()), FALSE);
    // The row of buttons is centred in the box.
    int x = (width - buttonsWidth) / 2;
    for (int i = 0; i < count; ++i) {
      auto state = std::make_unique<ButtonState>();
      state->font = box.font.Get();
      state->onClick = &ButtonClicked;
      // Each ButtonState points back to the stack Box; box.states keeps every state alive as long
      // as the buttons exist.
      state->context = &box;
      CreateKitButton(hwnd, captions[static_cast<size_t>(i)],
                      {x, buttonTop, x + kButtonWidth, buttonTop + kButtonHeight}, state.get(), kFirstButtonId + i);
      box.states.push_back(std::move(state));
      x += kButtonWidth + kGap;
    }
    if (args.timeout && *args.timeout > 0) SetTimer(hwnd, kTimeoutTimer, static_cast<UINT>(*args.timeout), nullptr);

    ShowWindow(hwnd, SW_SHOW);
    // Foreground and focus go to the box, so Enter and Esc reach it at once.
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);

    MSG msg;
    while (!box.done) {
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      // On WM_QUIT, its code is remembered and the loop stops; the quit message is posted again
      // once the box is gone, so the outer loop still sees it.
      if (got == 0) {
        quit = true;
        quitCode = msg.wParam;
        break;
      }
      // If GetMessageW fails, the loop stops with the result still 0 unless Finish ran.
      if (got < 0) break;
      // Enter and Esc work wherever the focus is inside the box.
      if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) &&
          (msg.hwnd == hwnd || IsChild(hwnd, msg.hwnd))) {
        // The key is consumed here and never dispatched, so a focused button does not also handle
        // Enter.
        Finish(&box, msg.wParam == VK_RETURN ? box.defaultButton : 0);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // hwnd is null when the window was already destroyed through WM_NCDESTROY.
  if (box.hwnd) {
    KillTimer(box.hwnd, kTimeoutTimer);
    DestroyWindow(box.hwnd);
  }
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return box.result;
}

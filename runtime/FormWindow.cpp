// The core run time's form window (class 1 窗口 of library 1).

#include <windows.h>

#include <utility>

#include "runtime/RuntimeState.h"

namespace {

// CreateWindowExA must use the same name that RegisterClassOnce registers.
constexpr char kWindowClassName[] = "VorrelFormWindow";
// There is no sizing border and no maximize box, so the user cannot resize the form.
constexpr DWORD kFormStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The top-level window of a form, class 1 of library 1. window_ is set by Procedure on WM_NCCREATE
// and cleared on WM_NCDESTROY, when the run-time state is told the form is gone.
class FormWindow final : public Control {
 public:
  ~FormWindow() override {
    // DestroyWindow delivers WM_NCDESTROY to Procedure while this object still exists, so window_
    // is cleared and FormWindowGone runs before destruction finishes.
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  }

  bool Create(const ControlSite& site) override {
    if (!RegisterClassOnce()) return false;
    windowId_ = site.windowId;
    const ControlRecord& r = *site.record;
    int width = r.width, height = r.height;
    // The window is centred on the primary screen: with a 1920x1080 screen and an 800x600 record,
    // left is 560 and top is 240.
    int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // `this` is passed as the creation parameter so Procedure can link the window to this object
    // before CreateWindowExA returns.
    HWND w = CreateWindowExA(0, kWindowClassName, "", kFormStyle, left, top, width, height, nullptr,
                             nullptr, GetModuleHandleA(nullptr), this);
    if (w == nullptr) return false;
    RECT rect;
    GetWindowRect(w, &rect);
    // The record's width and height are outer sizes; when the created window's rectangle differs
    // from them, the size is set again without moving the window.
    if (rect.right - rect.left != width || rect.bottom - rect.top != height) {
      SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // FALSE here means the window is not redrawn now.
    SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // Only the disabled flag is applied here; Build does not pass record 0 to ApplyRecordFlags,
    // and LoadStartWindow handles visibility.
    if (r.flags & kFlagDisabled) EnableWindow(w, FALSE);
    return true;
  }

  HWND Window() const override { return window_; }

  // Class property 0 is the title; the others are not kept.
  PropertyType TypeOf(int classProperty) const override {
    return classProperty == 0 ? PropertyType::Text : PropertyType::Integer;
  }
  PropertyValue GetProperty(int classProperty) override {
    if (classProperty != 0 || window_ == nullptr) return PropertyValue::OfInteger(0);
    int length = GetWindowTextLengthA(window_);
    // The buffer holds `length` spaces; GetWindowTextA writes at most `length` characters plus the
    // NUL, and TrimAtNul cuts the text back when fewer were written.
    Text title = Text::Filled(static_cast<size_t>(length > 0 ? length : 0), ' ');
    if (length > 0) {
      GetWindowTextA(window_, title.Buffer(), length + 1);
      title.TrimAtNul();
    }
    return PropertyValue::OfText(std::move(title));
  }
  void SetProperty(int classProperty, const PropertyValue& value) override {
    // Any other property number, or a form with no window, is ignored.
    if (classProperty == 0 && window_ != nullptr) SetWindowTextA(window_, value.text.c_str());
  }

 private:
  static bool RegisterClassOnce() {
    // The atom is cached for the whole process. A failed registration leaves it at 0, so the next
    // Create tries again.
    static ATOM atom = 0;
    if (atom != 0) return true;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &FormWindow::Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // A system colour index plus one is the Windows convention for using a system colour as the
    // class background brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClassName;
    atom = RegisterClassExA(&wc);
    return atom != 0;
  }

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The user data holds the owning object. Messages that arrive before WM_NCCREATE find null and
    // are only passed to DefWindowProcA.
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
      self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
      self->window_ = hwnd;
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else if (msg == WM_NCDESTROY && self != nullptr) {
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      self->window_ = nullptr;
      // The pointer is cleared first so later messages for this handle no longer reach the object;
      // FormWindowGone may then post the quit message.
      runtime_state::FormWindowGone(self->windowId_);
    }
    // Every message also goes to DefWindowProcA, so a close request destroys the window by
    // default.
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  HWND window_ = nullptr;
  uint32_t windowId_ = 0;
};

std::unique_ptr<Control> MakeFormWindow() { return std::make_unique<FormWindow>(); }

constexpr ControlClass kCoreClasses[] = {
    {1, false, true, &MakeFormWindow},  // 窗口
};

}  // namespace

const SupportLibrary& CoreLibrary() {
  // Library number 1 with one class, built on the first call. RuntimeState keeps it first in the
  // library list.
  static const SupportLibrary library = {1, kCoreClasses, 1, nullptr, nullptr};
  return library;
}

/*
 * Replaces a form window's system caption and border with a painted title bar. Create reads the
 * class data into stored properties and images, then Skin hooks the form window, and a child
 * title-bar window is created across its top. ParentMessage strips the form's non-client area and
 * paints its frame. TitleBarProc sends the bar's messages to Handle, which tracks hover and press
 * on the minimise and close buttons and drags the form from anywhere else on the bar. Properties
 * set later update the title on both windows or the icons, then repaint the bar.
 */
#include "kit/KitControls.h"

namespace kit {

namespace {

const wchar_t kTitleBarClass[] = L"VorrelKitTitleBar";

// Title-bar buttons are kButtonSize square and drawn one pixel below the top.
constexpr int kButtonSize = 30;
constexpr int kIconSize = 20;
// Image slots of the class data: three looks (normal, hover, pressed) of each title-bar button,
// then the window's icon.
enum Slot { kMinimiseNormal = 0, kCloseNormal = 3, kIconSlot = 6 };

// WindowEx class properties.
enum : int {
  kTitle = 0,
  kIcon = 1,
  kTitleColour = 2,
  kBarColour = 3,
  kFrameColour = 4,
  kMinimiseShown = 5,
  kCloseShown = 6,
};
// The order follows the property enum above: index p here types property p.
const PropertyType kTypes[] = {
    PropertyType::Text,     // 0 title
    PropertyType::Bytes,    // 1 icon file
    PropertyType::Integer,  // 2 title colour
    PropertyType::Integer,  // 3 title bar colour
    PropertyType::Integer,  // 4 frame colour
    PropertyType::Logical,  // 5 minimise button shown
    PropertyType::Logical,  // 6 close button shown
};

class WindowEx final : public KitControl {
 public:
  WindowEx() : KitControl(kTypes, kNoTabPage) {}

  bool Create(const ControlSite& site) override {
    ClassData data;
    // A form window to skin is required.
    if (!site.parent || !Begin(site, data)) return false;
    title_ = Wide(data.text);
    Stored(kTitle) = PropertyValue::OfText(data.text);
    // Each colour left out of the class data takes the kit's default.
    Stored(kTitleColour) = PropertyValue::OfInteger(static_cast<int32_t>(data.hasColour[0] ? data.colours[0] : kTitleText));
    Stored(kBarColour) = PropertyValue::OfInteger(static_cast<int32_t>(data.hasColour[1] ? data.colours[1] : kTitleBar));
    Stored(kFrameColour) = PropertyValue::OfInteger(static_cast<int32_t>(data.hasColour[2] ? data.colours[2] : kFrame));
    // Both buttons start shown; nothing in the class data sets them.
    Stored(kMinimiseShown) = PropertyValue::OfLogical(true);
    Stored(kCloseShown) = PropertyValue::OfLogical(true);
    // Slots 0 to 5 hold the three looks of each button, all decoded at 30×30.
    for (int i = 0; i < kIconSlot; ++i) buttons_[i] = DecodeImage(data.images[i], kButtonSize, kButtonSize);
    // The hook is not installed yet, so SetIcon sends no WM_SETICON here; Skin sends the icons
    // once it has hooked the form.
    SetIcon(data.images[kIconSlot]);
    if (data.images[kIconSlot].size) Stored(kIcon).bytes.assign(data.images[kIconSlot].data,
                                                                data.images[kIconSlot].data + data.images[kIconSlot].size);
    // Skin must succeed before the bar is created, because the hook's WM_SIZE handling keeps the
    // bar's width.
    if (!RegisterKitClass(kTitleBarClass, TitleBarProc) || !Skin()) return false;
    RECT client;
    GetClientRect(site.parent, &client);
    // The bar spans the form's client width at kTitleHeight tall, with this object as its creation
    // parameter.
    hwnd_ = CreateWindowExW(0, kTitleBarClass, title_.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                            client.right, kTitleHeight, site.parent, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) return false;
    SetWindowTextW(site.parent, title_.c_str());
    return true;
  }

  void SetProperty(int p, const PropertyValue& v) override {
    // The value is stored first, so the repaint below draws the new value.
    KitControl::SetProperty(p, v);
    if (p == kTitle) {
      title_ = Wide(v.text);
      if (site_.parent && IsWindow(site_.parent)) SetWindowTextW(site_.parent, title_.c_str());
      if (hwnd_) SetWindowTextW(hwnd_, title_.c_str());
    }
    if (p == kIcon) SetIcon(ByteSpan{v.bytes.data(), v.bytes.size()});
    // Any property change repaints the bar.
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
  }

 private:
  // Replaces the system caption and border by the kit's; the outer size stays. False when the
  // form window cannot be hooked.
  bool Skin() {
    HWND parent = site_.parent;
    // The hook is installed first; if it fails, the form window is left unchanged.
    if (!parentHook_.Install(parent, &ParentMessage, this)) return false;
    RECT outer;
    GetWindowRect(parent, &outer);
    LONG_PTR style = GetWindowLongPtrW(parent, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME);
    SetWindowLongPtrW(parent, GWL_STYLE, style | WS_CLIPCHILDREN);
    LONG_PTR exStyle = GetWindowLongPtrW(parent, GWL_EXSTYLE);
    exStyle &= ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    SetWindowLongPtrW(parent, GWL_EXSTYLE, exStyle);
    // The outer size is kept. SWP_FRAMECHANGED makes Windows ask for the non-client area again,
    // and the hook answers that the client area is the whole window.
    SetWindowPos(parent, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (bigIcon_.IsValid()) SendMessageW(parent, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.Get()));
    if (smallIcon_.IsValid()) SendMessageW(parent, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
    InvalidateRect(parent, nullptr, TRUE);
    return true;
  }

  void SetIcon(ByteSpan bytes) {
    // The same bytes are decoded three times: 20 pixels for the bar, and 32 and 16 pixels for the
    // form's big and small icons.
    icon_ = DecodeImage(bytes, kIconSize, kIconSize);
    HICON big = MakeIcon(DecodeImage(bytes, 32, 32)), small = MakeIcon(DecodeImage(bytes, 16, 16));
    // The new icons reach the form window before bigIcon_ and smallIcon_ are replaced.
    if (parentHook_.IsInstalled()) {
      SendMessageW(site_.parent, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
      SendMessageW(site_.parent, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
    bigIcon_ = AutoIcon(big);
    smallIcon_ = AutoIcon(small);
  }

  // The form window's messages, before its own procedure gets them.
  static LRESULT ParentMessage(void* owner, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<WindowEx*>(owner);
    switch (msg) {
      case WM_NCCALCSIZE:
        // With wp nonzero, returning 0 leaves the proposed rectangle, the whole window, as the
        // client area.
        if (wp) return 0;  // the client area is the whole window
        break;
      case WM_NCPAINT:
        return 0;
      case WM_NCACTIVATE:
        // Returning TRUE lets activation change without drawing a system caption.
        return TRUE;
      case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        // The client area is filled with the kit background and framed in the stored frame colour
        // through a back buffer on the given DC.
        BackBuffer buffer(reinterpret_cast<HDC>(wp), r.right, r.bottom);
        buffer.Fill(r, kBackground);
        buffer.Frame(r, static_cast<COLORREF>(self->Stored(kFrameColour).integer));
        buffer.Present(reinterpret_cast<HDC>(wp));
        return 1;
      }
      case WM_SIZE:
        if (self->hwnd_)
          SetWindowPos(self->hwnd_, nullptr, 0, 0, LOWORD(lp), kTitleHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      default:
        break;
    }
    return Subclass::CallNext(hwnd, msg, wp, lp);
  }

  // Minimise at index 0, close at 1; -1 = neither.
  int ButtonAt(HWND hwnd, LPARAM lp) const {
    RECT r;
    GetClientRect(hwnd, &r);
    const auto [x, y] = PointOf(lp);
    // Example with a client 400 wide: close covers x 369–398 and minimise x 339–368, both for y
    // 1–30.
    if (y < 1 || y >= 1 + kButtonSize) return -1;
    int closeLeft = r.right - 1 - kButtonSize, minLeft = closeLeft - kButtonSize;
    if (x >= closeLeft && x < closeLeft + kButtonSize) return 1;
    if (x >= minLeft && x < closeLeft) return 0;
    return -1;
  }

  void Paint(HWND hwnd) {
    BufferedPaint paint(hwnd, static_cast<COLORREF>(Stored(kBarColour).integer));
    BackBuffer& buffer = paint.Buffer();
    const RECT& r = paint.Client();
    COLORREF frame = static_cast<COLORREF>(Stored(kFrameColour).integer);
    // The frame covers the top, left and right edges; the bar has no bottom line.
    buffer.Fill({0, 0, r.right, 1}, frame);
    buffer.Fill({0, 0, 1, r.bottom}, frame);
    buffer.Fill({r.right - 1, 0, r.right, r.bottom}, frame);
    int iconTop = (r.bottom - kIconSize) / 2;
    buffer.Blend(icon_, 7, iconTop);
    int closeLeft = r.right - 1 - kButtonSize;
    for (int b = 0; b < 2; ++b) {
      // The look is 2 (pressed) only while the pointer is still over the pressed button, 1 on
      // hover, and 0 otherwise; moving off a pressed button shows it normal again.
      int state = pressed_ == b && hover_ == b ? 2 : hover_ == b ? 1 : 0;
      const Image& image = buttons_[(b == 0 ? kMinimiseNormal : kCloseNormal) + state];
      bool shown = Stored(b == 0 ? kMinimiseShown : kCloseShown).integer != 0;
      if (shown) buffer.Blend(image, closeLeft - (1 - b) * kButtonSize, 1);
    }
    // The title starts after the icon, at 7 + 20 + 6 = 33, or at 8 without one, and ends 4 pixels
    // before the minimise button; overflow ends in an ellipsis.
    RECT text = {icon_.Empty() ? 8 : 7 + kIconSize + 6, 1, closeLeft - kButtonSize - 4, r.bottom};
    DrawKitText(buffer.Dc(), title_, text, font_.Get(), static_cast<COLORREF>(Stored(kTitleColour).integer),
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }

  void Press(int button) {
    HWND parent = site_.parent;
    if (button == 0) ShowWindow(parent, SW_MINIMIZE);
    // Close is posted, so the form handles WM_CLOSE after this message returns; minimise happens
    // at once.
    if (button == 1) PostMessageW(parent, WM_CLOSE, 0, 0);
  }

  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT:
        Paint(hwnd);
        return 0;
      case WM_MOUSEMOVE: {
        // Leave tracking is requested once per entry; WM_MOUSELEAVE resets tracking_.
        if (!tracking_) tracking_ = TrackMouseLeave(hwnd);
        int over = ButtonAt(hwnd, lp);
        if (over != hover_) {
          hover_ = over;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
      }
      case WM_MOUSELEAVE:
        tracking_ = false;
        hover_ = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_LBUTTONDOWN: {
        int over = ButtonAt(hwnd, lp);
        if (over >= 0) {
          pressed_ = hover_ = over;
          // Capture makes the button-up arrive even when the pointer leaves the bar.
          SetCapture(hwnd);
          InvalidateRect(hwnd, nullptr, FALSE);
          return 0;
        }
        // Dragging the title area moves the window.
        DragByCaption(site_.parent, hwnd, PointOf(lp));
        return 0;
      }
      case WM_LBUTTONUP:
        if (pressed_ >= 0) {
          int was = pressed_;
          pressed_ = -1;
          if (GetCapture() == hwnd) ReleaseCapture();
          InvalidateRect(hwnd, nullptr, FALSE);
          // The button acts only if the release lands on the button that was pressed.
          if (ButtonAt(hwnd, lp) == was) Press(was);
        }
        return 0;
      case WM_CAPTURECHANGED:
        // Losing capture to another window cancels the press without acting.
        if (reinterpret_cast<HWND>(lp) != hwnd && pressed_ >= 0) {
          pressed_ = -1;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
      default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
  }

  static LRESULT CALLBACK TitleBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = WindowData<WindowEx>(hwnd, msg, lp);
    // On WM_NCDESTROY the object is told to Forget and Handle is skipped; the default procedure
    // finishes the destruction.
    if (msg == WM_NCDESTROY && self) self->Forget();
    return self && msg != WM_NCDESTROY ? self->Handle(hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  }

  std::wstring title_;
  Image buttons_[kIconSlot];
  Image icon_;
  AutoIcon bigIcon_, smallIcon_;
  // -1 means no button.
  int hover_ = -1, pressed_ = -1;
  bool tracking_ = false;
  Subclass parentHook_;
};

}  // namespace

std::unique_ptr<Control> MakeWindowEx() { return std::unique_ptr<Control>(new WindowEx); }

}  // namespace kit

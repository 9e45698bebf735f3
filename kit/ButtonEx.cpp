/*
 * Implements the kit's custom-drawn button. ButtonProc keeps hover, press and mouse-tracking flags
 * in a ButtonState passed as the window's creation parameter and paints the face from them.
 * ButtonEx, the form control, owns that state, maps its caption and disabled properties onto the
 * window, and turns the state's onClick callback into a raised event.
 */
#include "kit/KitControls.h"

namespace kit {

namespace {

const wchar_t kButtonClass[] = L"VorrelKitButton";

constexpr COLORREF kFace = RGB(0x2B, 0x6C, 0xC4);
constexpr COLORREF kFaceHover = RGB(0x3A, 0x7B, 0xD5);
constexpr COLORREF kFacePressed = RGB(0x1F, 0x4E, 0x9A);
constexpr COLORREF kFaceDisabled = RGB(0xC8, 0xCD, 0xD4);
constexpr COLORREF kTextDisabled = RGB(0x80, 0x86, 0x8E);

ButtonState* StateOf(HWND hwnd) { return reinterpret_cast<ButtonState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// The point in lp is in client coordinates, so it can be tested directly against the client
// rectangle.
bool Inside(HWND hwnd, LPARAM lp) {
  RECT r;
  GetClientRect(hwnd, &r);
  return PtInRect(&r, PointOf(lp)) != FALSE;
}

void Paint(HWND hwnd, ButtonState* s) {
  bool disabled = !s || s->disabled || !IsWindowEnabled(hwnd);
  // The face is chosen in this order: disabled, then pressed with the pointer over the button,
  // then hover, then normal. Pressing and then dragging outside shows the normal face.
  COLORREF face = disabled ? kFaceDisabled : s->pressed && s->hover ? kFacePressed : s->hover ? kFaceHover : kFace;
  BufferedPaint paint(hwnd, face);
  const RECT& r = paint.Client();
  paint.Buffer().Frame(r, disabled ? kBorder : kFrame);
  DrawKitText(paint.Buffer().Dc(), WindowTextOf(hwnd), r, s ? s->font : nullptr, disabled ? kTextDisabled : kTitleText,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ButtonState* s = WindowData<ButtonState>(hwnd, msg, lp);
  switch (msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased, because Paint fills the face colour itself.
      return 1;
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_SETTEXT: {
      // A new caption shows at once: handlers write it with no message processing between.
      LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, FALSE);
      UpdateWindow(hwnd);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_MOUSEMOVE:
      if (s) {
        bool inside = Inside(hwnd, lp);
        // Leave tracking is requested once and re-armed after each WM_MOUSELEAVE, so hover is
        // always cleared when the pointer leaves.
        if (!s->tracking) s->tracking = TrackMouseLeave(hwnd);
        if (inside != s->hover) {
          s->hover = inside;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
      }
      return 0;
    case WM_MOUSELEAVE:
      if (s) {
        s->tracking = false;
        s->hover = false;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (s && !s->disabled && IsWindowEnabled(hwnd)) {
        s->pressed = true;
        s->hover = true;
        // Capturing the mouse makes the release arrive here even when it happens outside the
        // button.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s && s->pressed) {
        // pressed is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that follows finds
        // nothing to cancel.
        s->pressed = false;
        bool inside = Inside(hwnd, lp);
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        // A click is a release over the button after a press on it, while it is enabled.
        if (inside && !s->disabled && IsWindowEnabled(hwnd) && s->onClick) s->onClick(s->context, GetDlgCtrlID(hwnd));
      }
      return 0;
    case WM_CAPTURECHANGED:
      // lp names the window taking the capture. When that is another window, the press is dropped
      // with no click.
      if (s && s->pressed && reinterpret_cast<HWND>(lp) != hwnd) {
        s->pressed = false;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// ButtonEx class properties (form numbers 8-17).
enum : int { kCaption = 0, kTabPage = 6, kDisabled = 7 };
// Indexed by form property number minus 8. For example, kButtonDisabled 15 maps to 7, the logical
// entry, and kButtonCaption 8 maps to 0.
const PropertyType kTypes[] = {
    PropertyType::Text,     // 0 caption
    PropertyType::Integer,  // 1 text colour
    PropertyType::Integer,  // 2 face colour
    PropertyType::Integer,  // 3 hover colour
    PropertyType::Integer,  // 4 pressed colour
    PropertyType::Integer,  // 5 border colour
    PropertyType::Integer,  // 6 tab page
    PropertyType::Logical,  // 7 disabled
    PropertyType::Integer,  // 8 font height
    PropertyType::Bytes,    // 9 image
};

class ButtonEx final : public KitControl {
 public:
  ButtonEx() : KitControl(kTypes, kTabPage) {}

  bool Create(const ControlSite& site) override {
    ClassData data;
    if (!Begin(site, data)) return false;
    // font, callback and context must be set before CreateKitButton, which reads the font from the
    // state.
    state_.font = font_.Get();
    state_.onClick = &Clicked;
    state_.context = this;
    const ControlRecord& r = *site.record;
    // The window's child id keeps only the low 16 bits of the control id. Clicked reports the full
    // site_.controlId instead.
    hwnd_ = CreateKitButton(site.parent, Wide(data.text), {r.left, r.top, r.left + r.width, r.top + r.height},
                            &state_, static_cast<int>(site.controlId & 0xFFFF));
    if (!hwnd_) return false;
    Stored(kCaption) = PropertyValue::OfText(data.text);
    return true;
  }

  PropertyValue GetProperty(int p) override {
    // The caption is read from the live window text and converted back to GBK, so it matches what
    // is shown.
    if (p == kCaption && hwnd_) return PropertyValue::OfText(FromWide(WindowTextOf(hwnd_).c_str(), kCodePageGbk));
    if (p == kDisabled) return PropertyValue::OfLogical(state_.disabled);
    return KitControl::GetProperty(p);
  }

  void SetProperty(int p, const PropertyValue& v) override {
    // The value is stored first. Before the window exists, that stored value is all that changes.
    KitControl::SetProperty(p, v);
    if (!hwnd_) return;
    if (p == kCaption) SetWindowTextW(hwnd_, Wide(v.text).c_str());
    if (p == kDisabled) SetKitButtonDisabled(hwnd_, v.integer != 0);
  }

 private:
  static void Clicked(void* context, int) {
    auto* self = static_cast<ButtonEx*>(context);
    EventNotice notice{self->site_.windowId, self->site_.controlId, 0, 0, {}, 0, 0};
    Raise(notice);
  }
  ButtonState state_;
};

}  // namespace

HWND CreateKitButton(HWND parent, const std::wstring& caption, RECT r, ButtonState* state, int id) {
  // Without the class registered, creation gives null.
  if (!RegisterKitClass(kButtonClass, ButtonProc)) return nullptr;
  HWND hwnd = CreateWindowExW(0, kButtonClass, caption.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                              r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), state);
  // The font is applied without a redraw, since the new window paints when it is first shown.
  if (hwnd && state && state->font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  return hwnd;
}

void SetKitButtonDisabled(HWND button, bool disabled) {
  if (ButtonState* s = StateOf(button)) {
    s->disabled = disabled;
    // Clearing pressed also means a pending press cannot turn into a click, because WM_LBUTTONUP
    // requires pressed.
    if (disabled) s->pressed = s->hover = false;
  }
  // UpdateWindow paints at once, before any further message processing.
  InvalidateRect(button, nullptr, FALSE);
  UpdateWindow(button);
}

std::unique_ptr<Control> MakeButtonEx() { return std::unique_ptr<Control>(new ButtonEx); }

}  // namespace kit

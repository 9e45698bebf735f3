/*
 * Implements a label control as a window of its own registered class. The LabelEx object is passed
 * as the creation parameter and found again in the procedure through WindowData. Create copies the
 * class data into stored properties before it creates the window, because painting reads only
 * those stored values. Each property change is stored and then triggers a repaint that goes
 * through a back buffer.
 */
#include "kit/KitControls.h"

namespace kit {

namespace {

const wchar_t kLabelClass[] = L"VorrelKitLabel";

// LabelEx class properties (form numbers 8-13).
enum : int { kTextProperty = 0, kTextColour = 1, kBackColour = 2, kAlignment = 3, kTabPage = 4 };
const PropertyType kTypes[] = {
    PropertyType::Text,     // 0 text
    PropertyType::Integer,  // 1 text colour
    PropertyType::Integer,  // 2 background colour
    PropertyType::Integer,  // 3 alignment (0 left, 1 centre, 2 right)
    PropertyType::Integer,  // 4 tab page
    PropertyType::Logical,  // 5 transparent
};

class LabelEx final : public KitControl {
 public:
  LabelEx() : KitControl(kTypes, kTabPage) {}

  bool Create(const ControlSite& site) override {
    ClassData data;
    if (!Begin(site, data)) return false;
    Stored(kTextProperty) = PropertyValue::OfText(data.text);
    // Colour slot 0 holds the text colour and slot 1 the background; when a slot is absent, the
    // kit's own colours are used.
    Stored(kTextColour) = PropertyValue::OfInteger(static_cast<int32_t>(data.hasColour[0] ? data.colours[0] : kText));
    Stored(kBackColour) =
        PropertyValue::OfInteger(static_cast<int32_t>(data.hasColour[1] ? data.colours[1] : kBackground));
    if (!RegisterKitClass(kLabelClass, Proc)) return false;
    const ControlRecord& r = *site.record;
    hwnd_ = CreateWindowExW(0, kLabelClass, Wide(data.text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                            r.left, r.top, r.width, r.height, site.parent, nullptr, GetModuleHandleW(nullptr), this);
    return hwnd_ != nullptr;
  }

  void SetProperty(int p, const PropertyValue& v) override {
    KitControl::SetProperty(p, v);
    if (!hwnd_) return;
    if (p == kTextProperty) SetWindowTextW(hwnd_, Wide(v.text).c_str());
    // Any property change repaints. FALSE skips erasing, since the buffered paint fills the whole
    // client area.
    InvalidateRect(hwnd_, nullptr, FALSE);
  }

 private:
  void Paint(HWND hwnd) {
    BufferedPaint paint(hwnd, static_cast<COLORREF>(Stored(kBackColour).integer));
    int align = Stored(kAlignment).integer;
    // Alignment 1 centres the text, 2 right-aligns it, and any other value aligns it left.
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    UINT format = (align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE;
    DrawKitText(paint.Buffer().Dc(), Wide(Stored(kTextProperty).text), paint.Client(), font_.Get(),
                static_cast<COLORREF>(Stored(kTextColour).integer), format);
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = WindowData<LabelEx>(hwnd, msg, lp);
    switch (msg) {
      case WM_ERASEBKGND:
        // Reporting the background as erased avoids flicker, since painting covers the whole
        // client area anyway.
        return 1;
      case WM_PAINT:
        // Messages that arrive before WM_NCCREATE find no object and go to DefWindowProcW.
        if (self) {
          self->Paint(hwnd);
          return 0;
        }
        break;
      case WM_NCDESTROY:
        // Forget clears hwnd_, so SetProperty stops touching the destroyed window.
        if (self) self->Forget();
        break;
      default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
};

}  // namespace

std::unique_ptr<Control> MakeLabelEx() { return std::unique_ptr<Control>(new LabelEx); }

}  // namespace kit

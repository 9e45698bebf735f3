#include "kit/KitControls.h"

namespace kit {

namespace {

// EditboxEx class properties (form numbers 8-28).
enum : int { kContent = 0, kRestriction = 5, kTabPage = 16 };
const PropertyType kTypes[] = {
    PropertyType::Text,     // 0 content
    PropertyType::Integer,  // 1 text colour
    PropertyType::Integer,  // 2 background colour
    PropertyType::Integer,  // 3 border colour
    PropertyType::Integer,  // 4 maximum length
    PropertyType::Integer,  // 5 input restriction (1 = the user cannot edit)
    PropertyType::Logical,  // 6 password
    PropertyType::Logical,  // 7 multi-line
    PropertyType::Integer,  // 8 alignment
    PropertyType::Text,     // 9 font face
    PropertyType::Integer,  // 10 font height
    PropertyType::Logical,  // 11 bold
    PropertyType::Integer,  // 12 selection start
    PropertyType::Integer,  // 13 selection length
    PropertyType::Text,     // 14 selected text
    PropertyType::Integer,  // 15 cursor colour
    PropertyType::Integer,  // 16 tab page
    PropertyType::Text,     // 17 hint text
    PropertyType::Integer,  // 18 hint colour
    PropertyType::Bytes,    // 19 background image
    PropertyType::Logical,  // 20 scroll bars
};

class EditboxEx final : public KitControl {
 public:
  EditboxEx() : KitControl(kTypes, kTabPage) {}

  bool Create(const ControlSite& site) override {
    ClassData data;
    if (!Begin(site, data)) return false;
    const ControlRecord& r = *site.record;
    // Multi-line only so that EM_SETRECT can centre the single line vertically.
    hwnd_ = CreateWindowExW(0, L"EDIT", Wide(data.text).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, r.left,
                            r.top, r.width, r.height, site.parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_ || !hook_.Install(hwnd_, &Handle, this)) return false;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
    CentreText();
    return true;
  }

  PropertyValue GetProperty(int p) override {
    if (p == kContent && hwnd_) return PropertyValue::OfText(FromWide(WindowTextOf(hwnd_).c_str(), kCodePageGbk));
    return KitControl::GetProperty(p);
  }

  void SetProperty(int p, const PropertyValue& v) override {
    KitControl::SetProperty(p, v);
    if (p == kContent && hwnd_) SetWindowTextW(hwnd_, Wide(v.text).c_str());
    if (p == kRestriction) restricted_ = v.integer == 1;
  }

 private:
  void CentreText() {
    RECT r;
    GetClientRect(hwnd_, &r);
    TEXTMETRICW tm{};
    {
      ScopedGetDC dc(hwnd_);
      HGDIOBJ font = font_.IsValid() ? static_cast<HGDIOBJ>(font_.Get()) : GetStockObject(DEFAULT_GUI_FONT);
      ScopedSelectObject selected(dc.Get(), font);
      GetTextMetricsW(dc.Get(), &tm);
    }
    int top = (r.bottom - tm.tmHeight) / 2;
    RECT text = {r.left + 3, top > 0 ? top : 0, r.right - 3, r.bottom};
    SendMessageW(hwnd_, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  // Whether a message from the user would change the content.
  static bool Edits(UINT msg, WPARAM wp) {
    switch (msg) {
      case WM_CHAR:
        return wp != 0x03;  // Ctrl+C only copies
      case WM_IME_CHAR:
      case WM_IME_COMPOSITION:
      case WM_PASTE:
      case WM_CUT:
      case WM_CLEAR:
      case WM_UNDO:
      case EM_UNDO:
      case EM_REPLACESEL:
      case WM_CONTEXTMENU:  // its commands edit without passing through messages
        return true;
      case WM_KEYDOWN:
        return wp == VK_DELETE || (wp == VK_INSERT && (GetKeyState(VK_SHIFT) & 0x8000));
      default:
        return false;
    }
  }

  static LRESULT Handle(void* owner, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<EditboxEx*>(owner);
    if (msg == WM_CHAR && (wp == '\r' || wp == '\n')) return 0;  // one line only
    if (self->restricted_ && Edits(msg, wp)) return 0;
    if (msg == WM_NCDESTROY) self->Forget();
    LRESULT r = Subclass::CallNext(hwnd, msg, wp, lp);
    if (msg == WM_SIZE) self->CentreText();
    return r;
  }

  bool restricted_ = false;
  Subclass hook_;
};

}  // namespace

std::unique_ptr<Control> MakeEditboxEx() { return std::unique_ptr<Control>(new EditboxEx); }

}  // namespace kit

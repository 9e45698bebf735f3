#pragma once
// The kit's control classes (internal to the kit; the run time reaches them through
// SkinKitLibrary()).

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/ClassData.h"
#include "kit/KitDraw.h"
#include "kit/KitWindow.h"
#include "runtime/Controls.h"

namespace kit {

// Raises an event through the entry the run time connected (RaiseEvent when none).
bool Raise(EventNotice& notice);

// Shared by the controls: the start of their Create, and property storage for settings the
// kit keeps but does not act on.
class KitControl : public Control {
 public:
  ~KitControl() override;
  HWND Window() const override { return hwnd_; }
  PropertyType TypeOf(int p) const override;
  PropertyValue GetProperty(int p) override;
  void SetProperty(int p, const PropertyValue& value) override;
  // Called from the window procedures when the window goes away.
  void Forget() { hwnd_ = nullptr; }

 protected:
  static constexpr int kNoTabPage = -1;

  // `types` gives each class property's type; `tabPage` is the one that keeps the class data's
  // tab page, or kNoTabPage.
  template <size_t N>
  KitControl(const PropertyType (&types)[N], int tabPage)
      : types_(types), count_(static_cast<int>(N)), stored_(N), tabPage_(tabPage) {
    for (size_t i = 0; i < N; ++i) stored_[i].type = types[i];
  }
  // Reads the record's class data into `data`, keeps the site, makes the font and keeps the tab
  // page; false when the class data cannot be read.
  bool Begin(const ControlSite& site, ClassData& data);
  bool Valid(int p) const { return p >= 0 && p < count_; }
  PropertyValue& Stored(int p) { return stored_[static_cast<size_t>(p)]; }

  ControlSite site_{};
  HWND hwnd_ = nullptr;
  Font font_;

 private:
  const PropertyType* types_;
  int count_;
  std::vector<PropertyValue> stored_;
  int tabPage_ = kNoTabPage;
};

// The kit's push button window, shared by ButtonEx and the message box.
struct ButtonState {
  HFONT font = nullptr;
  bool hover = false, pressed = false, disabled = false, tracking = false;
  void (*onClick)(void* context, int id) = nullptr;  // id: the button's window identifier
  void* context = nullptr;
};
// Caption is the window text; `state` must outlive the window. The button is no tab stop of
// its own: where a record asks for one, the run time makes it one.
HWND CreateKitButton(HWND parent, const std::wstring& caption, RECT r, ButtonState* state, int id);
void SetKitButtonDisabled(HWND button, bool disabled);

std::unique_ptr<Control> MakeWindowEx();
std::unique_ptr<Control> MakeButtonEx();
std::unique_ptr<Control> MakeLabelEx();
std::unique_ptr<Control> MakeEditboxEx();

}  // namespace kit

#pragma once
// The kit's control classes (internal to the kit; the run time reaches them through
// SkinKitLibrary()).

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ClassData.h"
#include "kit/KitDraw.h"
#include "runtime/Controls.h"

namespace kit {

// Raises an event through the entry the run time connected (RaiseEvent when none).
bool Raise(EventNotice& notice);

// Shared by the controls: property storage for settings the kit keeps but does not act on.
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
  KitControl(const PropertyType* types, int count);
  bool Valid(int p) const { return p >= 0 && p < count_; }
  PropertyValue& Stored(int p) { return stored_[static_cast<size_t>(p)]; }
  void MakeFont(const ClassData& data);

  ControlSite site_{};
  HWND hwnd_ = nullptr;
  Font font_;

 private:
  const PropertyType* types_;
  int count_;
  std::vector<PropertyValue> stored_;
};

// The kit's push button window, shared by ButtonEx and the message box.
struct ButtonState {
  HFONT font = nullptr;
  bool hover = false, pressed = false, disabled = false, tracking = false;
  void (*onClick)(void* context) = nullptr;
  void* context = nullptr;
};
// Caption is the window text; `state` must outlive the window.
HWND CreateKitButton(HWND parent, const std::wstring& caption, RECT r, ButtonState* state, int id);
void SetKitButtonDisabled(HWND button, bool disabled);

std::unique_ptr<Control> MakeWindowEx();
std::unique_ptr<Control> MakeButtonEx();
std::unique_ptr<Control> MakeLabelEx();
std::unique_ptr<Control> MakeEditboxEx();

}  // namespace kit

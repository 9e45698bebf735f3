/*
 * Disables the program's top-level form windows for as long as a modal window is open. A window
 * counts as top-level when it lacks the WS_CHILD style. At most kCapacity windows are noted,
 * because LoadedFormWindows fills no more than that.
 */
#include "runtime/ModalScope.h"

#include "runtime/Controls.h"

ModalScope::ModalScope() : active_(GetActiveWindow()), foreground_(GetForegroundWindow()) {
  HWND forms[kCapacity];
  const int formCount = LoadedFormWindows(forms, kCapacity);
  for (int i = 0; i < formCount; ++i) {
    if (GetWindowLongPtrA(forms[i], GWL_STYLE) & WS_CHILD) continue;
    noted_[count_++] = {forms[i], IsWindowEnabled(forms[i]) != FALSE};
    EnableWindow(forms[i], FALSE);
  }
}

ModalScope::~ModalScope() {
  for (int i = 0; i < count_; ++i) {
    if (IsWindow(noted_[i].window)) EnableWindow(noted_[i].window, noted_[i].enabled);
  }
  if (foreground_ != nullptr && IsWindow(foreground_)) SetForegroundWindow(foreground_);
  if (active_ != nullptr && IsWindow(active_)) SetActiveWindow(active_);
}

// If the active window was, for example, a message box rather than a form, the first noted form
// window is returned.
HWND ModalScope::ActiveFormOrFirst() const {
  for (int i = 0; i < count_; ++i) {
    if (noted_[i].window == active_) return active_;
  }
  return count_ > 0 ? noted_[0].window : nullptr;
}

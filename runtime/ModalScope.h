#pragma once
// The program's form windows held disabled while a modal window of the program is open: the
// folder picker and the kit's message box.

#include <windows.h>

// Notes the active and the foreground window, then disables every loaded form window that has
// no parent, noting whether each was enabled. When it ends, each noted window gets its former
// state back, in the order noted (so a window that was disabled before stays disabled), then
// the noted foreground window is brought to the foreground and the noted active window
// activated, each only if it still exists.
class ModalScope {
 public:
  ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
  ~ModalScope();

  // The window that was active when the scope began (may be null or gone since).
  HWND Active() const { return active_; }
  // That window when it is one of the noted form windows, else the first of them; null when
  // the program has none.
  HWND ActiveFormOrFirst() const;

 private:
  static constexpr int kCapacity = 32;
  struct Noted {
    HWND window;
    bool enabled;
  };

  HWND active_;
  HWND foreground_;
  Noted noted_[kCapacity];
  int count_ = 0;
};

#pragma once
// The window plumbing the kit's windows share: class registration, the object behind a
// window, its text, and a hook in front of a window the kit did not create.

#include <windows.h>

#include <string>

namespace kit {

// Registers a kit window class in this module (standard arrow cursor, no background brush);
// true when it is registered, now or before.
bool RegisterKitClass(const wchar_t* name, WNDPROC proc);

// For a window procedure: the object kept in GWLP_USERDATA. WM_NCCREATE sets it to the creation
// parameter; WM_NCDESTROY, the window's last message, still gets it and clears it.
template <typename T>
T* WindowData(HWND hwnd, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  }
  T* data = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return data;
}

// The window's text in UTF-16.
std::wstring WindowTextOf(HWND hwnd);

// The point a mouse message carries, in the client coordinates of its window.
inline POINT PointOf(LPARAM lp) { return {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}; }

// Asks for one WM_MOUSELEAVE when the mouse leaves the window; true when it will come.
bool TrackMouseLeave(HWND hwnd);

// A press at `point` in `pressed` (its client coordinates) goes on as a press on the caption of
// `moved`, so that the user drags `moved` with it.
void DragByCaption(HWND moved, HWND pressed, POINT point);

// A procedure put in front of a window's own, for a window whose procedure belongs to someone
// else (the form window, a system edit control). The handler gets every message first, with
// the owner given to Install, and hands on what it does not answer itself with CallNext. The
// hook comes off when the window is destroyed or the holder goes, whichever comes first; if
// another procedure was put in front of it meanwhile, it stays in that chain and hands every
// message on.
class Subclass {
 public:
  using Handler = LRESULT (*)(void* owner, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  Subclass() = default;
  Subclass(const Subclass&) = delete;
  Subclass& operator=(const Subclass&) = delete;
  ~Subclass() { Remove(); }

  // False for no window, or one that already carries a kit hook; nothing changes then.
  bool Install(HWND hwnd, Handler handler, void* owner);
  void Remove();
  // True from a successful Install until the hook comes off.
  bool IsInstalled() const { return hwnd_ != nullptr; }
  // The window's own procedure for this message.
  static LRESULT CallNext(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  HWND hwnd_ = nullptr;
  Handler handler_ = nullptr;
  void* owner_ = nullptr;
};

}  // namespace kit

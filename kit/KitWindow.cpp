/*
 * Provides window plumbing: class registration, window text, mouse-leave tracking, caption
 * dragging, and Subclass, which puts Procedure in front of a window's own procedure. A hook's
 * state lives in two window properties, the Subclass pointer and the previous procedure, so the
 * one static Procedure serves every hooked window and CallNext can reach the previous procedure.
 * Remove restores the previous procedure only while Procedure is still on top. Otherwise it leaves
 * the next-procedure property, so a later hook chained above it still reaches the original.
 */
#include "kit/KitWindow.h"

namespace kit {

namespace {

// Window properties: the hook's holder, and the procedure it hands messages on to. The second
// outlives the first where a later hook keeps this one in its chain.
const wchar_t kHookProperty[] = L"VorrelKitHook";
const wchar_t kNextProperty[] = L"VorrelKitHookNext";

}  // namespace

bool RegisterKitClass(const wchar_t* name, WNDPROC proc) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  // A class that is already registered counts as success, so every control can call this on each
  // Create.
  if (GetClassInfoW(module, name, &wc)) return true;
  wc.lpfnWndProc = proc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = name;
  return RegisterClassW(&wc) != 0;
}

std::wstring WindowTextOf(HWND hwnd) {
  int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The string is trimmed to the count actually copied, which excludes the NUL and may be shorter
  // than the measured length.
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

bool TrackMouseLeave(HWND hwnd) {
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
  return TrackMouseEvent(&track) != FALSE;
}

void DragByCaption(HWND moved, HWND pressed, POINT point) {
  ClientToScreen(pressed, &point);
  // Capture is released so that the system's move loop, started by the caption press below, can
  // take the mouse.
  ReleaseCapture();
  SendMessageW(moved, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

bool Subclass::Install(HWND hwnd, Handler handler, void* owner) {
  // A next-procedure property left by an earlier hook that is still chained also blocks a new
  // Install.
  if (hwnd_ != nullptr || hwnd == nullptr || !IsWindow(hwnd) || GetPropW(hwnd, kHookProperty) != nullptr ||
      GetPropW(hwnd, kNextProperty) != nullptr) {
    return false;
  }
  hwnd_ = hwnd;
  handler_ = handler;
  owner_ = owner;
  SetPropW(hwnd, kHookProperty, this);
  // The previous procedure is stored before the switch, so the first message Procedure receives
  // can already be handed on.
  SetPropW(hwnd, kNextProperty, reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)));
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  return true;
}

void Subclass::Remove() {
  HWND hwnd = hwnd_;
  // hwnd_ is cleared first, so a second Remove, including the one in the destructor, does nothing.
  hwnd_ = nullptr;
  if (hwnd == nullptr || !IsWindow(hwnd) || GetPropW(hwnd, kHookProperty) != this) return;
  RemovePropW(hwnd, kHookProperty);
  // When another procedure sits above this one, the property stays, and Procedure, now without a
  // holder, hands every message on through CallNext.
  if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Procedure)) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(hwnd, kNextProperty)));
    RemovePropW(hwnd, kNextProperty);
  }
}

LRESULT Subclass::CallNext(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto next = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kNextProperty));
  return next != nullptr ? CallWindowProcW(next, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Subclass::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* hook = static_cast<Subclass*>(GetPropW(hwnd, kHookProperty));
  const LRESULT result =
      hook != nullptr ? hook->handler_(hook->owner_, hwnd, msg, wp, lp) : CallNext(hwnd, msg, wp, lp);
  // The cleanup runs after the handler, because the handler may still need the hook during
  // WM_NCDESTROY.
  if (msg == WM_NCDESTROY) {
    // Nothing of the hook may outlive the window; the holder may be gone after its handler ran.
    if (auto* still = static_cast<Subclass*>(GetPropW(hwnd, kHookProperty))) still->Remove();
    RemovePropW(hwnd, kNextProperty);
  }
  return result;
}

}  // namespace kit

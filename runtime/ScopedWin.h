#pragma once
// Owners of Windows resources (handles, keys, GDI objects and device contexts, icons, COM
// pointers) that close or give them back on scope exit.

#include <windows.h>

namespace scoped_detail {

// Traits give Empty(), IsEmpty(h) and Close(h) (true when closing worked).
template <typename H, typename Traits>
class Owner {
 public:
  Owner() = default;
  explicit Owner(H h) : h_(h) {}
  Owner(Owner&& other) noexcept : h_(other.Detach()) {}
  Owner& operator=(Owner&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = other.Detach();
    }
    return *this;
  }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  ~Owner() { Reset(); }

  bool IsValid() const { return !Traits::IsEmpty(h_); }
  H Get() const { return h_; }
  // Closes what is held now; false when closing failed. Empty afterwards either way.
  bool Reset() {
    bool ok = true;
    if (IsValid()) ok = Traits::Close(h_);
    h_ = Traits::Empty();
    return ok;
  }
  // Gives up ownership without closing.
  H Detach() {
    H h = h_;
    h_ = Traits::Empty();
    return h;
  }
  // For functions that return a new resource through a pointer; call it while empty, as
  // what the pointer receives is taken as held, even after a failed call.
  H* Out() { return &h_; }

 private:
  H h_ = Traits::Empty();
};

template <typename H, BOOL(WINAPI* CloseFn)(H)>
struct NullEmpty {
  static H Empty() { return nullptr; }
  static bool IsEmpty(H h) { return h == nullptr; }
  static bool Close(H h) { return CloseFn(h) != FALSE; }
};

struct HandleTraits {
  static HANDLE Empty() { return nullptr; }
  static bool IsEmpty(HANDLE h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
  static bool Close(HANDLE h) { return CloseHandle(h) != FALSE; }
};

struct RegKeyTraits {
  static HKEY Empty() { return nullptr; }
  static bool IsEmpty(HKEY h) { return h == nullptr; }
  static bool Close(HKEY h) { return RegCloseKey(h) == ERROR_SUCCESS; }
};

template <typename H>
struct GdiTraits {
  static H Empty() { return nullptr; }
  static bool IsEmpty(H h) { return h == nullptr; }
  static bool Close(H h) { return DeleteObject(h) != FALSE; }
};

template <typename T>
struct ComTraits {
  static T* Empty() { return nullptr; }
  static bool IsEmpty(T* p) { return p == nullptr; }
  static bool Close(T* p) {
    p->Release();
    return true;
  }
};

}  // namespace scoped_detail

// A kernel handle; null and INVALID_HANDLE_VALUE both count as empty.
using AutoHandle = scoped_detail::Owner<HANDLE, scoped_detail::HandleTraits>;
using AutoRegKey = scoped_detail::Owner<HKEY, scoped_detail::RegKeyTraits>;
using AutoIcon = scoped_detail::Owner<HICON, scoped_detail::NullEmpty<HICON, DestroyIcon>>;
template <typename H = HGDIOBJ>
using AutoGdiObject = scoped_detail::Owner<H, scoped_detail::GdiTraits<H>>;
// A device context of its own (CreateCompatibleDC), deleted on scope exit.
using AutoDC = scoped_detail::Owner<HDC, scoped_detail::NullEmpty<HDC, DeleteDC>>;

// A window's device context (the screen's for a null window), released on scope exit.
class ScopedGetDC {
 public:
  explicit ScopedGetDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;
  ~ScopedGetDC() {
    if (dc_ != nullptr) ReleaseDC(hwnd_, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// An object selected into a device context; the one it replaced goes back on scope exit.
// Nothing is selected for a null context or object.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(dc != nullptr && object != nullptr ? SelectObject(dc, object) : nullptr) {}
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
  ~ScopedSelectObject() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// One reference to a COM object, released on scope exit.
template <typename T>
class ScopedComPtr : public scoped_detail::Owner<T*, scoped_detail::ComTraits<T>> {
 public:
  using scoped_detail::Owner<T*, scoped_detail::ComTraits<T>>::Owner;
  T* operator->() const { return this->Get(); }
};

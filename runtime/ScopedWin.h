#pragma once
// Owners of Windows resources (handles, keys, modules, GDI objects, icons, COM pointers) that close them on scope exit.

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
using AutoModule = scoped_detail::Owner<HMODULE, scoped_detail::NullEmpty<HMODULE, FreeLibrary>>;
using AutoIcon = scoped_detail::Owner<HICON, scoped_detail::NullEmpty<HICON, DestroyIcon>>;
template <typename H = HGDIOBJ>
using AutoGdiObject = scoped_detail::Owner<H, scoped_detail::GdiTraits<H>>;

// One reference to a COM object, released on scope exit.
template <typename T>
class ScopedComPtr : public scoped_detail::Owner<T*, scoped_detail::ComTraits<T>> {
 public:
  using scoped_detail::Owner<T*, scoped_detail::ComTraits<T>>::Owner;
  T* operator->() const { return this->Get(); }
};

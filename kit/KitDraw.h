#pragma once
// The kit's drawing helpers: GBK to UTF-16 (code page 936), fonts with a CJK fallback,
// images decoded by WIC into premultiplied pixels, a back buffer that composes them, and the
// window plumbing the kit's windows share.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/FormDescription.h"
#include "base/Text.h"
#include "runtime/ScopedWin.h"

namespace kit {

// The kit's look.
inline constexpr COLORREF kBackground = RGB(0xF4, 0xF6, 0xF9);
inline constexpr COLORREF kTitleBar = RGB(0x2B, 0x6C, 0xC4);
inline constexpr COLORREF kTitleText = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kFrame = RGB(0x1F, 0x4E, 0x9A);
inline constexpr COLORREF kText = RGB(0x20, 0x20, 0x20);
inline constexpr COLORREF kBorder = RGB(0xA8, 0xB4, 0xC4);
inline constexpr int kTitleHeight = 31;

std::wstring Wide(const char* gbk);  // code page 936
inline std::wstring Wide(const Text& t) { return Wide(t.c_str()); }
Text Narrow(const wchar_t* wide);  // code page 936

using Font = AutoGdiObject<HFONT>;

// The face when installed, else an installed CJK face (GB2312 character set).
std::wstring ResolveFace(const std::wstring& wanted);
// height in pixels (<= 0 takes 12).
Font MakeFont(const Text& faceGbk, int32_t height, int32_t weight, uint32_t flags);

// Premultiplied BGRA, top-down.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool Empty() const { return pixels.empty(); }
};
// Decodes PNG, ICO or any format WIC knows; scales when width/height > 0. Empty on failure.
Image DecodeImage(ByteSpan bytes, int width = 0, int height = 0);
// An icon from the image (null when empty). The caller destroys it.
HICON MakeIcon(const Image& image);

// A 32-bpp top-down memory surface for flicker-free painting.
class BackBuffer {
 public:
  BackBuffer(HDC target, int width, int height);
  ~BackBuffer();
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;
  HDC Dc() const { return dc_; }
  void Fill(const RECT& r, COLORREF c);
  void Frame(const RECT& r, COLORREF c);
  void Blend(const Image& image, int x, int y);  // source-over with its alpha
  void Present(HDC target);
 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// Registers a kit window class in this module, with the arrow or the hand cursor; true when
// it is registered, now or before.
bool RegisterKitClass(const wchar_t* name, WNDPROC proc, bool handCursor = false);

// The window's text in UTF-16.
std::wstring WindowTextOf(HWND hwnd);

// For a window procedure: the object kept in GWLP_USERDATA, which WM_NCCREATE first sets to
// the creation parameter.
template <typename T> T* WindowData(HWND hwnd, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Draws GBK text with the wide-character API.
void DrawKitText(HDC dc, const std::wstring& text, RECT r, HFONT font, COLORREF colour, UINT format);

}  // namespace kit

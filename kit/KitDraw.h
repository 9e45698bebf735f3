#pragma once
// The kit's drawing helpers: its texts in UTF-16, fonts with a CJK fallback, images decoded by
// WIC into premultiplied pixels, and a back buffer that composes them.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/FormDescription.h"
#include "base/Text.h"
#include "runtime/CodePage.h"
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

// A GBK text in UTF-16 (code page 936, whatever the system's ANSI code page); FromWide with
// kCodePageGbk goes the other way.
std::wstring Wide(const Text& gbk);

using Font = AutoGdiObject<HFONT>;

// height in pixels (<= 0 takes 12). A face that is not installed gives way to an installed
// CJK face (GB2312 character set).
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
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;
  HDC Dc() const { return dc_.Get(); }
  void Fill(const RECT& r, COLORREF c);
  void Frame(const RECT& r, COLORREF c);
  void Blend(const Image& image, int x, int y);  // source-over with its alpha
  void Present(HDC target);

 private:
  int width_, height_;
  uint32_t* bits_ = nullptr;  // filled in while bitmap_ is made
  AutoDC dc_;
  AutoGdiObject<HBITMAP> bitmap_;
  ScopedSelectObject selected_;
};

// A window's WM_PAINT through a back buffer of its client area, filled with `background`
// first; what is drawn on Buffer() reaches the window when the painter goes.
class BufferedPaint {
 public:
  BufferedPaint(HWND hwnd, COLORREF background);
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;
  ~BufferedPaint();
  BackBuffer& Buffer() { return buffer_; }
  const RECT& Client() const { return client_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_;
  HDC dc_;
  RECT client_;
  BackBuffer buffer_;
};

// Draws UTF-16 text in the font and colour, on a transparent background.
void DrawKitText(HDC dc, const std::wstring& text, RECT r, HFONT font, COLORREF colour, UINT format);

}  // namespace kit

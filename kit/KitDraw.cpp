/*
 * Converts GBK text to UTF-16, makes fonts that fall back to an installed GB2312-charset face,
 * decodes images through WIC into premultiplied 32-bit pixels, turns them into icons, and composes
 * onto a 32-bpp DIB back buffer. BufferedPaint copies that buffer to the window in its destructor.
 * The fallback face is searched once per process and cached in file-scope globals. BackBuffer
 * writes straight into the DIB's memory, so each path that touches pixels first calls GdiFlush,
 * which makes pending GDI drawing on Dc() land before the CPU reads or writes the bits.
 */
#include "kit/KitDraw.h"

#include <wincodec.h>

#include <utility>

namespace kit {

namespace {

std::wstring g_fallbackFace;
// The fallback search runs at most once, even when it finds nothing; an empty result then stays
// empty.
bool g_fallbackSearched = false;

int CALLBACK FindFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 stops the enumeration at the first family that matches.
  return 0;
}

int CALLBACK CollectCjk(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM out) {
  auto* face = reinterpret_cast<std::wstring*>(out);
  // Faces starting with '@' are skipped and the enumeration goes on.
  if (lf->lfFaceName[0] == L'@') return 1;  // vertical variants
  std::wstring name = lf->lfFaceName;
  // Prefer the face Wine installs from fonts-wqy-zenhei when there is a choice.
  if (face->empty() || name == L"WenQuanYi Zen Hei") *face = name;
  return name == L"WenQuanYi Zen Hei" ? 0 : 1;
}

bool FaceInstalled(HDC dc, const std::wstring& face) {
  // LF_FACESIZE counts the NUL, so a name that long cannot be matched; an empty name is never
  // installed.
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, FindFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// The face when installed, else an installed CJK face.
std::wstring ResolveFace(const std::wstring& wanted) {
  ScopedGetDC screen(nullptr);
  if (FaceInstalled(screen.Get(), wanted)) return wanted;
  if (!g_fallbackSearched) {
    g_fallbackSearched = true;
    LOGFONTW lf{};
    lf.lfCharSet = GB2312_CHARSET;
    EnumFontFamiliesExW(screen.Get(), &lf, CollectCjk, reinterpret_cast<LPARAM>(&g_fallbackFace), 0);
  }
  // When no CJK face exists, the wanted name goes through unchanged and font mapping picks a face.
  return g_fallbackFace.empty() ? wanted : g_fallbackFace;
}

// A 32-bpp top-down DIB section compatible with `target`; its pixels go to `bits`.
HBITMAP MakeSurface(HDC target, int width, int height, uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  // A negative height makes the rows top-down, so bits[y * width + x] with y = 0 is the top row.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(target, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<uint32_t*>(pixels);
  return bitmap;
}

RECT ClientRect(HWND hwnd) {
  RECT r = {};
  GetClientRect(hwnd, &r);
  return r;
}

}  // namespace

std::wstring Wide(const Text& gbk) {
  // The first call, with no buffer, only measures; the second writes into a string of that size.
  const int length = ToWide(gbk.Get(), gbk.Length(), kCodePageGbk, false, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ToWide(gbk.Get(), gbk.Length(), kCodePageGbk, false, wide.data(), wide.size() + 1);
  return wide;
}

Font MakeFont(const Text& faceGbk, int32_t height, int32_t weight, uint32_t flags) {
  std::wstring face = ResolveFace(Wide(faceGbk));
  LOGFONTW lf{};
  // Heights outside 1..199 become 12. A negative lfHeight asks for the character height rather
  // than the cell height, so 16 becomes -16.
  lf.lfHeight = -(height > 0 && height < 200 ? height : 12);
  lf.lfWeight = weight > 0 && weight <= 1000 ? weight : FW_NORMAL;
  // Bit 0 of the flags is italic and bit 1 is underline.
  lf.lfItalic = (flags & 1) ? TRUE : FALSE;
  lf.lfUnderline = (flags & 2) ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  if (!face.empty() && face.size() < LF_FACESIZE) lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  return Font(CreateFontIndirectW(&lf));
}

Image DecodeImage(ByteSpan bytes, int width, int height) {
  Image out;
  // Sizes above 0x7FFFFFFF are rejected so that the DWORD cast for InitializeFromMemory keeps the
  // real size.
  if (!bytes.data || bytes.size == 0 || bytes.size > 0x7FFFFFFF) return out;
  ScopedComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()))))
    return out;
  ScopedComPtr<IWICStream> stream;
  ScopedComPtr<IWICBitmapDecoder> decoder;
  ScopedComPtr<IWICBitmapFrameDecode> frame;
  ScopedComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data), static_cast<DWORD>(bytes.size))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom)))
    return out;
  IWICBitmapSource* source = converter.Get();
  ScopedComPtr<IWICBitmapScaler> scaler;
  UINT w = 0, h = 0;
  // The 4096 cap bounds w * h * 4 at 67,108,864, which fits the UINT buffer size passed to
  // CopyPixels.
  if (FAILED(source->GetSize(&w, &h)) || w == 0 || h == 0 || w > 4096 || h > 4096) return out;
  // Scaling happens only when both requested sizes are positive and differ from the decoded size;
  // otherwise the native size is kept.
  if (width > 0 && height > 0 && (static_cast<UINT>(width) != w || static_cast<UINT>(height) != h)) {
    if (FAILED(factory->CreateBitmapScaler(scaler.Out())) ||
        FAILED(scaler->Initialize(source, width, height, WICBitmapInterpolationModeFant)))
      return out;
    source = scaler.Get();
    w = width;
    h = height;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  if (FAILED(source->CopyPixels(nullptr, w * 4, w * h * 4, reinterpret_cast<BYTE*>(pixels.data()))))
    return out;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.pixels = std::move(pixels);
  return out;
}

HICON MakeIcon(const Image& image) {
  if (image.Empty()) return nullptr;
  BITMAPV5HEADER bh{};
  bh.bV5Size = sizeof bh;
  bh.bV5Width = image.width;
  bh.bV5Height = -image.height;
  bh.bV5Planes = 1;
  bh.bV5BitCount = 32;
  bh.bV5Compression = BI_BITFIELDS;
  bh.bV5RedMask = 0x00FF0000;
  bh.bV5GreenMask = 0x0000FF00;
  bh.bV5BlueMask = 0x000000FF;
  bh.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  AutoGdiObject<HBITMAP> colour(CreateDIBSection(ScopedGetDC(nullptr).Get(), reinterpret_cast<BITMAPINFO*>(&bh),
                                                 DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!colour.Get() || !bits) return nullptr;
  // Icons take straight alpha.
  auto* dst = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    uint32_t p = image.pixels[i], a = p >> 24;
    if (a == 0) { dst[i] = 0; continue; }
    // Premultiplied channels never exceed alpha, so the result stays within 255: a = 128 with a
    // stored red of 64 gives 64 * 255 / 128 = 127.
    uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a, b = (p & 0xFF) * 255 / a;
    dst[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  // ICONINFO needs a monochrome mask of the same size; transparency comes from the colour bitmap's
  // alpha. CreateIconIndirect copies both bitmaps, so they can be destroyed when this returns.
  AutoGdiObject<HBITMAP> mask(CreateBitmap(image.width, image.height, 1, 1, nullptr));
  ICONINFO ii{};
  ii.fIcon = TRUE;
  ii.hbmColor = colour.Get();
  ii.hbmMask = mask.Get();
  return CreateIconIndirect(&ii);
}

// Sizes are clamped to at least 1 so an empty client area still gets a surface. The declaration
// order matters here: width_, height_ and bits_ are set before MakeSurface reads the sizes and
// writes bits_.
BackBuffer::BackBuffer(HDC target, int width, int height)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      dc_(CreateCompatibleDC(target)),
      bitmap_(MakeSurface(target, width_, height_, &bits_)),
      selected_(dc_.Get(), bitmap_.Get()) {
  // Without a DC, bits_ is cleared, so Fill and Blend do nothing.
  if (!dc_.IsValid()) bits_ = nullptr;
}

void BackBuffer::Fill(const RECT& r, COLORREF c) {
  if (!bits_) return;
  GdiFlush();
  // COLORREF is 0x00BBGGRR while the DIB pixel is 0xAARRGGBB, so red and blue swap places, and
  // alpha is made opaque.
  uint32_t px = 0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  // The loops clip the rectangle to the surface, so negative or oversized coordinates are safe to
  // pass.
  for (int y = r.top < 0 ? 0 : r.top; y < r.bottom && y < height_; ++y)
    for (int x = r.left < 0 ? 0 : r.left; x < r.right && x < width_; ++x) bits_[y * width_ + x] = px;
}

void BackBuffer::Frame(const RECT& r, COLORREF c) {
  Fill({r.left, r.top, r.right, r.top + 1}, c);
  Fill({r.left, r.bottom - 1, r.right, r.bottom}, c);
  Fill({r.left, r.top, r.left + 1, r.bottom}, c);
  Fill({r.right - 1, r.top, r.right, r.bottom}, c);
}

void BackBuffer::Blend(const Image& image, int x0, int y0) {
  if (!bits_ || image.Empty()) return;
  GdiFlush();
  for (int y = 0; y < image.height; ++y) {
    int ty = y0 + y;
    if (ty < 0 || ty >= height_) continue;
    for (int x = 0; x < image.width; ++x) {
      int tx = x0 + x;
      if (tx < 0 || tx >= width_) continue;
      uint32_t s = image.pixels[static_cast<size_t>(y) * image.width + x], a = s >> 24;
      // Source-over blending with a premultiplied source: each channel is s + d * (255 - a) / 255,
      // rounded. With s = 100, a = 128 and d = 200, that gives 100 + 25527 / 255 = 200.
      if (a == 0) continue;
      uint32_t& d = bits_[ty * width_ + tx];
      // The destination alpha is always made opaque.
      uint32_t inv = 255 - a, out = 0xFF000000;
      for (int shift = 0; shift < 24; shift += 8) {
        uint32_t v = ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * inv + 127) / 255;
        out |= (v > 255 ? 255 : v) << shift;
      }
      d = out;
    }
  }
}

void BackBuffer::Present(HDC target) {
  if (dc_.IsValid() && bitmap_.IsValid()) BitBlt(target, 0, 0, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
}

// The members are built in declaration order: BeginPaint fills paint_ before dc_ is kept, and
// buffer_ comes last because it needs dc_ and client_. The client rectangle starts at 0,0, so
// right and bottom are the width and height.
BufferedPaint::BufferedPaint(HWND hwnd, COLORREF background)
    : hwnd_(hwnd),
      dc_(BeginPaint(hwnd, &paint_)),
      client_(ClientRect(hwnd)),
      buffer_(dc_, client_.right, client_.bottom) {
  buffer_.Fill(client_, background);
}

BufferedPaint::~BufferedPaint() {
  // Present must come before EndPaint, because dc_ is valid only until then.
  buffer_.Present(dc_);
  EndPaint(hwnd_, &paint_);
}

void DrawKitText(HDC dc, const std::wstring& text, RECT r, HFONT font, COLORREF colour, UINT format) {
  ScopedSelectObject selected(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  // DT_NOPREFIX makes '&' draw literally instead of underlining the next character.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
}

}  // namespace kit

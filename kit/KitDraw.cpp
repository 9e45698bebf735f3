#include "kit/KitDraw.h"

#include <wincodec.h>

namespace kit {

namespace {

constexpr UINT kGbk = 936;

std::wstring g_fallbackFace;
bool g_fallbackSearched = false;

int CALLBACK FindFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

int CALLBACK CollectCjk(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM out) {
  auto* face = reinterpret_cast<std::wstring*>(out);
  if (lf->lfFaceName[0] == L'@') return 1;  // vertical variants
  std::wstring name = lf->lfFaceName;
  // Prefer the face Wine installs from fonts-wqy-zenhei when there is a choice.
  if (face->empty() || name == L"WenQuanYi Zen Hei") *face = name;
  return name == L"WenQuanYi Zen Hei" ? 0 : 1;
}

bool FaceInstalled(HDC dc, const std::wstring& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, FindFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

std::wstring Wide(const char* gbk) {
  if (!gbk || !*gbk) return {};
  int n = MultiByteToWideChar(kGbk, 0, gbk, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kGbk, 0, gbk, -1, w.data(), n);
  w.resize(static_cast<size_t>(n - 1));
  return w;
}

Text Narrow(const wchar_t* wide) {
  if (!wide || !*wide) return {};
  int n = WideCharToMultiByte(kGbk, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  Text t = Text::Filled(static_cast<size_t>(n - 1), ' ');
  WideCharToMultiByte(kGbk, 0, wide, -1, t.Buffer(), n, nullptr, nullptr);
  t.TrimAtNul();
  return t;
}

bool RegisterKitClass(const wchar_t* name, WNDPROC proc, bool handCursor) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(handCursor ? IDC_HAND : IDC_ARROW));
  wc.lpszClassName = name;
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::wstring WindowTextOf(HWND hwnd) {
  int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

std::wstring ResolveFace(const std::wstring& wanted) {
  HDC dc = GetDC(nullptr);
  std::wstring face = wanted;
  if (!FaceInstalled(dc, wanted)) {
    if (!g_fallbackSearched) {
      g_fallbackSearched = true;
      LOGFONTW lf{};
      lf.lfCharSet = GB2312_CHARSET;
      EnumFontFamiliesExW(dc, &lf, CollectCjk, reinterpret_cast<LPARAM>(&g_fallbackFace), 0);
    }
    if (!g_fallbackFace.empty()) face = g_fallbackFace;
  }
  ReleaseDC(nullptr, dc);
  return face;
}

Font MakeFont(const Text& faceGbk, int32_t height, int32_t weight, uint32_t flags) {
  std::wstring face = ResolveFace(Wide(faceGbk));
  LOGFONTW lf{};
  lf.lfHeight = -(height > 0 && height < 200 ? height : 12);
  lf.lfWeight = weight > 0 && weight <= 1000 ? weight : FW_NORMAL;
  lf.lfItalic = (flags & 1) ? TRUE : FALSE;
  lf.lfUnderline = (flags & 2) ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  if (!face.empty() && face.size() < LF_FACESIZE) lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  return Font(CreateFontIndirectW(&lf));
}

Image DecodeImage(ByteSpan bytes, int width, int height) {
  Image out;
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
  if (FAILED(source->GetSize(&w, &h)) || w == 0 || h == 0 || w > 4096 || h > 4096) return out;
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
  out.pixels = static_cast<std::vector<uint32_t>&&>(pixels);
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
  HDC dc = GetDC(nullptr);
  AutoGdiObject<HBITMAP> colour(CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bh), DIB_RGB_COLORS, &bits,
                                             nullptr, 0));
  ReleaseDC(nullptr, dc);
  if (!colour.Get() || !bits) return nullptr;
  // Icons take straight alpha.
  auto* dst = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    uint32_t p = image.pixels[i], a = p >> 24;
    if (a == 0) { dst[i] = 0; continue; }
    uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a, b = (p & 0xFF) * 255 / a;
    dst[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  AutoGdiObject<HBITMAP> mask(CreateBitmap(image.width, image.height, 1, 1, nullptr));
  ICONINFO ii{};
  ii.fIcon = TRUE;
  ii.hbmColor = colour.Get();
  ii.hbmMask = mask.Get();
  return CreateIconIndirect(&ii);
}

BackBuffer::BackBuffer(HDC target, int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width_;
  bi.bmiHeader.biHeight = -height_;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dc_ = CreateCompatibleDC(target);
  bitmap_ = CreateDIBSection(target, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<uint32_t*>(bits);
  if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
}

BackBuffer::~BackBuffer() {
  if (dc_ && old_) SelectObject(dc_, old_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

void BackBuffer::Fill(const RECT& r, COLORREF c) {
  if (!bits_) return;
  GdiFlush();
  uint32_t px = 0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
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
      if (a == 0) continue;
      uint32_t& d = bits_[ty * width_ + tx];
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
  if (dc_ && bitmap_) BitBlt(target, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
}

void DrawKitText(HDC dc, const std::wstring& text, RECT r, HFONT font, COLORREF colour, UINT format) {
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
}

}  // namespace kit

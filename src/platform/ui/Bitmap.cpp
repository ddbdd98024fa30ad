/*
 * Keeps a picture in a 24-bit DIB section that is selected into its own memory DC, so GDI draws on
 * it through the canvas while Pixel and SetPixels touch the bytes directly. Because both ways
 * reach the same memory, GDI's queued drawing is flushed before the bytes are used. The resource
 * and copy constructors first delegate to the sized one, then fill the pixels and take over any
 * palette.
 */
#include "platform/ui/Bitmap.h"

#include <algorithm>

#include "platform/com/Errors.h"
#include "platform/com/Module.h"

namespace plindo {
namespace {

constexpr int kBytesPerPixel = 3;
constexpr int kLargestPalette = 256;

const BITMAPINFO& FindBitmap(const char* name) {
  const HRSRC resource = Win32Check(FindResourceA(ThisModule(), name, MAKEINTRESOURCEA(2)));
  return *static_cast<const BITMAPINFO*>(LockResource(Win32Check(LoadResource(ThisModule(), resource))));
}

// Finds the colours right behind the header. A count in biClrUsed wins; with 0 there, 4 bits a
// pixel mean 1 << 4 = 16 colours, and 24 bits mean none.
std::span<const RGBQUAD> ColorTable(const BITMAPINFO& stored) {
  const BITMAPINFOHEADER& header = stored.bmiHeader;
  const size_t count = header.biClrUsed         ? header.biClrUsed
                       : header.biBitCount <= 8 ? 1 << header.biBitCount
                                                : 0;
  return {reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&stored) + header.biSize), count};
}

GdiObject<HPALETTE> MakePalette(std::span<const RGBQUAD> colors) {
  constexpr WORD kVersion = 0x300;
  // Laid out like LOGPALETTE, which declares room for a single entry, but with space for 256.
  // Further colours are dropped.
  struct {
    WORD version = kVersion, count = 0;
    PALETTEENTRY entries[kLargestPalette];
  } palette;
  for (const RGBQUAD& color : colors.first(std::min<size_t>(colors.size(), kLargestPalette))) {
    palette.entries[palette.count++] = {color.rgbRed, color.rgbGreen, color.rgbBlue, 0};
  }
  return GdiObject<HPALETTE>(Win32Check(CreatePalette(reinterpret_cast<LOGPALETTE*>(&palette))));
}

}  // namespace

TBitmap::TBitmap(int width, int height)
    : FWidth(width), FHeight(height), FDc(Win32Check(CreateCompatibleDC(nullptr))), FCanvas(FDc.get()) {
  // An empty picture keeps its DC, but has no pixels: FPixels stays null.
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first in memory, as PixelBytes expects.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 8 * kBytesPerPixel;
  void* pixels = nullptr;
  FHandle.reset(Win32Check(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0)));
  FPixels = static_cast<BYTE*>(pixels);
  SelectObject(FDc.get(), FHandle.get());
}

TBitmap::TBitmap(const char* resourceName) : TBitmap(FindBitmap(resourceName)) {}

TBitmap::TBitmap(const BITMAPINFO& stored) : TBitmap(stored.bmiHeader.biWidth, stored.bmiHeader.biHeight) {
  const auto colors = ColorTable(stored);
  // The pixels start where the colour table ends: 16 colours of 4 bytes put them 64 bytes past the
  // header. GDI converts them to 24 bits here.
  Win32Check(SetDIBitsToDevice(FDc.get(), 0, 0, FWidth, FHeight, 0, 0, 0, FHeight,
                               colors.data() + colors.size(), &stored, DIB_RGB_COLORS));
  GdiFlush();
  if (colors.empty()) return;
  FPalette = MakePalette(colors);
  PaletteModified = true;
}

// The palette handle is shared, not duplicated. PaletteModified is set afresh, even if the
// original's palette has already been announced.
TBitmap::TBitmap(const TBitmap& other) : TBitmap(other.FWidth, other.FHeight) {
  BitBlt(FDc.get(), 0, 0, FWidth, FHeight, other.FDc.get(), 0, 0, SRCCOPY);
  GdiFlush();
  Transparent = other.Transparent;
  FPalette = other.FPalette;
  PaletteModified = FPalette != nullptr;
}

TColor TBitmap::Pixel(TPoint at) const {
  // PixelBytes does no range check, so this must come first.
  if (!Contains(at)) return CLR_INVALID;
  const BYTE* pixel = PixelBytes(at);
  return RGB(pixel[2], pixel[1], pixel[0]);
}

void TBitmap::SetPixels(std::span<const TPoint> points, TColor color) {
  const COLORREF rgb = ColorToRgb(color);
  const BYTE pixel[] = {GetBValue(rgb), GetGValue(rgb), GetRValue(rgb)};
  for (const TPoint at : points) {
    if (Contains(at)) std::ranges::copy(pixel, PixelBytes(at));
  }
  // Raised once after the loop, even if no point lay inside.
  if (FCanvas.OnChange) FCanvas.OnChange();
}

BYTE* TBitmap::PixelBytes(TPoint at) const {
  // Rows are padded to a multiple of 4 bytes: at width 5, 15 bytes become 16. The pixel at (2, 1)
  // is then at 16 + 6 = 22.
  const int stride = (kBytesPerPixel * FWidth + 3) & ~3;
  return FPixels + at.y * stride + at.x * kBytesPerPixel;
}

}  // namespace plindo

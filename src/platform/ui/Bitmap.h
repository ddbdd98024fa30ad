// A picture in memory, always at 24 bits a pixel.
#pragma once

#include <span>

#include "platform/ui/Canvas.h"

namespace plindo {

class TBitmap {
 public:
  TBitmap(int width, int height);
  // From a bitmap resource of this module.
  explicit TBitmap(const char* resourceName);
  // The copy has a canvas of its own, which notifies nobody.
  TBitmap(const TBitmap& other);

  // When set, pixels of TransparentColor are not drawn.
  bool Transparent = false;
  // Set when the bitmap comes with a palette that no window has been told of yet.
  bool PaletteModified = false;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TCanvas& Canvas() { return FCanvas; }
  const TCanvas& Canvas() const { return FCanvas; }
  // Null unless the bitmap was stored with a colour table.
  HPALETTE Palette() const { return FPalette.get(); }

  bool Contains(TPoint at) const { return TBounds{0, 0, FWidth, FHeight}.Contains(at); }
  // CLR_INVALID outside the bitmap.
  TColor Pixel(TPoint at) const;
  // The colour of the bottom left pixel.
  TColor TransparentColor() const { return Pixel({0, FHeight - 1}); }
  // One change, however many points. Those outside the bitmap are skipped.
  void SetPixels(std::span<const TPoint> points, TColor color);

 private:
  struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
  };

  explicit TBitmap(const BITMAPINFO& stored);
  // Blue, green and red.
  BYTE* PixelBytes(TPoint at) const;

  const int FWidth, FHeight;
  BYTE* FPixels = nullptr;
  GdiObject<HBITMAP> FHandle;
  std::shared_ptr<HPALETTE__> FPalette;
  // After the bitmap, which can't be deleted while it is selected.
  std::unique_ptr<HDC__, DcDeleter> FDc;
  TCanvas FCanvas;
};

}  // namespace plindo

// Drawing on a device context that belongs to someone else.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "platform/ui/Graphics.h"

namespace plindo {

class TBitmap;

enum class TAlignment : UINT { kLeft = DT_LEFT, kCenter = DT_CENTER, kRight = DT_RIGHT };

class TCanvas {
 public:
  explicit TCanvas(HDC dc) : FDc(dc) {}

  TColor PenColor = clBlack;
  TColor BrushColor = clWhite;
  // Raised after each drawing call.
  std::function<void()> OnChange;

  HDC Handle() const { return FDc; }

  void Fill(const TBounds& area, TColor color);
  // Outlined with the pen and filled with the brush.
  void Polygon(std::span<const TPoint> corners);

  void Draw(TPoint at, const TBitmap& bitmap);
  void StretchDraw(const TBounds& area, const TBitmap& bitmap);
  // Draws one part of the bitmap.
  void StretchDraw(const TBounds& area, const TBitmap& bitmap, const TBounds& part);

  // From the top of the area, and clipped to it.
  void Text(const TBounds& area, std::string_view text, const TFont& font, TAlignment alignment, bool wrap);
  // The room that Text needs: lines are wrapped at `wrapWidth`, unless that is 0.
  SIZE TextExtent(std::string_view text, const TFont& font, int wrapWidth = 0);

  // Runs `draw` with the origin at the area's corner and everything outside the area protected.
  void Within(const TBounds& area, const std::function<void()>& draw);

  // Lets `draw` compose a picture of the area's size out of sight and shows it in one step, without flicker.
  void Buffered(const TBounds& area, const std::function<void(TCanvas&)>& draw);

 private:
  RECT LayOutText(RECT area, std::string_view text, const TFont& font, UINT format);
  void Changed();

  const HDC FDc;
};

}  // namespace plindo

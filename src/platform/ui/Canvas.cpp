#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/com/Errors.h"
#include "platform/ui/Bitmap.h"

namespace plindo {
namespace {

// Puts back whatever is selected or set while it lives. Declare it after the GDI objects it covers.
class SavedState {
 public:
  explicit SavedState(HDC dc) : FDc(dc), FSaved(SaveDC(dc)) {}
  SavedState(const SavedState&) = delete;
  // Not by its level: in a metafile, that would name one of the player's own states.
  ~SavedState() {
    if (FSaved) RestoreDC(FDc, -1);
  }

 private:
  const HDC FDc;
  const bool FSaved;
};

}  // namespace

void TCanvas::Fill(const TBounds& area, TColor color) {
  const RECT rect = area.Rect();
  // An old-style metafile doesn't record the colour of the stock DC brush.
  const GdiObject<HBRUSH> brush(Win32Check(CreateSolidBrush(ColorToRgb(color))));
  FillRect(FDc, &rect, brush.get());
  Changed();
}

void TCanvas::Polygon(std::span<const TPoint> corners) {
  SelectObject(FDc, GetStockObject(DC_PEN));
  SelectObject(FDc, GetStockObject(DC_BRUSH));
  SetDCPenColor(FDc, ColorToRgb(PenColor));
  SetDCBrushColor(FDc, ColorToRgb(BrushColor));
  ::Polygon(FDc, corners.data(), corners.size());
  Changed();
}

void TCanvas::Draw(TPoint at, const TBitmap& bitmap) {
  StretchDraw({at.x, at.y, bitmap.Width(), bitmap.Height()}, bitmap);
}

void TCanvas::StretchDraw(const TBounds& area, const TBitmap& bitmap) {
  StretchDraw(area, bitmap, {0, 0, bitmap.Width(), bitmap.Height()});
}

void TCanvas::StretchDraw(const TBounds& area, const TBitmap& bitmap, const TBounds& part) {
  if (part.width <= 0 || part.height <= 0) return;
  const HDC source = bitmap.Canvas().Handle();
  if (bitmap.Transparent) {
    GdiTransparentBlt(FDc, area.left, area.top, area.width, area.height, source, part.left, part.top,
                      part.width, part.height, bitmap.TransparentColor());
  } else {
    SetStretchBltMode(FDc, COLORONCOLOR);
    StretchBlt(FDc, area.left, area.top, area.width, area.height, source, part.left, part.top, part.width,
               part.height, SRCCOPY);
  }
  Changed();
}

void TCanvas::Text(const TBounds& area, std::string_view text, const TFont& font, TAlignment alignment,
                   bool wrap) {
  LayOutText(area.Rect(), text, font, static_cast<UINT>(alignment) | (wrap ? DT_WORDBREAK : 0));
  Changed();
}

SIZE TCanvas::TextExtent(std::string_view text, const TFont& font, int wrapWidth) {
  const RECT room =
      LayOutText({0, 0, wrapWidth, 0}, text, font, DT_CALCRECT | (wrapWidth ? DT_WORDBREAK : 0));
  return {room.right, room.bottom};
}

void TCanvas::Within(const TBounds& area, const std::function<void()>& draw) {
  const SavedState saved(FDc);
  OffsetWindowOrgEx(FDc, -area.left, -area.top, nullptr);
  IntersectClipRect(FDc, 0, 0, area.width, area.height);
  draw();
}

void TCanvas::Buffered(const TBounds& area, const std::function<void(TCanvas&)>& draw) {
  if (area.width <= 0 || area.height <= 0) return;
  TBitmap buffer(area.width, area.height);
  draw(buffer.Canvas());
  Draw({area.left, area.top}, buffer);
}

RECT TCanvas::LayOutText(RECT area, std::string_view text, const TFont& font, UINT format) {
  if (text.empty()) return {};
  const GdiObject<HFONT> handle = font.Realize();
  const SavedState saved(FDc);
  SelectObject(FDc, handle.get());
  SetTextColor(FDc, ColorToRgb(font.Color));
  SetBkMode(FDc, TRANSPARENT);
  DrawTextA(FDc, text.data(), std::min(text.size(), kLongestShownText), &area, format | DT_EXPANDTABS);
  return area;
}

void TCanvas::Changed() {
  // A bitmap's pixels are read and written directly, so GDI must not hold any drawing back.
  GdiFlush();
  if (OnChange) OnChange();
}

}  // namespace plindo

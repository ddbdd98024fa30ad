/*
 * Reads the screen's resolution, which turns points into pixels and back, and makes GDI fonts from
 * TFont values.
 */
#include "platform/ui/Graphics.h"

#include <algorithm>

#include "platform/com/Errors.h"

namespace plindo {

int ScreenPixelsPerInch() {
  const HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // TFont::Size divides by this, so it must not be 0.
  return pixelsPerInch > 0 ? pixelsPerInch : USER_DEFAULT_SCREEN_DPI;
}

GdiObject<HFONT> TFont::Realize() const {
  // Taller than any of our windows; glyphs far beyond it only exhaust memory.
  constexpr int kTallest = 512;
  LOGFONTA font{};
  font.lfHeight = std::clamp(Height, -kTallest, kTallest);
  font.lfWeight = Weight;
  font.lfItalic = Italic;
  font.lfUnderline = Underline;
  font.lfStrikeOut = StrikeOut;
  font.lfCharSet = Charset;
  // Cut at 31 characters; the zeroed last byte ends the name.
  Name.copy(font.lfFaceName, LF_FACESIZE - 1);
  return GdiObject<HFONT>(Win32Check(CreateFontIndirectA(&font)));
}

}  // namespace plindo

// Colours, geometry and fonts as plain values, and the owner of a GDI object.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/com/Com.h"

namespace plindo {

// 0x00BBGGRR, or a system colour's index with the top bit set, as in an OLE_COLOR.
using TColor = DWORD;

constexpr TColor kSystemColor = 0x80000000;
constexpr TColor clBtnFace = kSystemColor | COLOR_BTNFACE;
constexpr TColor clGrayText = kSystemColor | COLOR_GRAYTEXT;
constexpr TColor clWindowText = kSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clYellow = 0x00FFFF;

inline COLORREF ColorToRgb(TColor color) { return color & kSystemColor ? GetSysColor(color & 0xFF) : color; }

using TPoint = POINT;

struct TBounds {
  int left = 0, top = 0, width = 0, height = 0;

  // From a RECT or a RECTL.
  static TBounds Of(const auto& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  }
  bool operator==(const TBounds&) const = default;
  RECT Rect() const { return {left, top, left + width, top + height}; }
  bool Contains(TPoint at) const {
    return at.x >= left && at.x < left + width && at.y >= top && at.y < top + height;
  }
};

// No window has room for more, and Windows takes minutes to lay out a text of megabytes.
constexpr size_t kLongestShownText = 4096;

struct GdiDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <class Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiDeleter>;

int ScreenPixelsPerInch();

struct TFont {
  std::string Name = "MS Sans Serif";
  // In pixels; negative for the height of the characters alone.
  int Height = -11;
  TColor Color = clWindowText;
  BYTE Charset = DEFAULT_CHARSET;
  int Weight = FW_NORMAL;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  // In points.
  int Size() const { return -MulDiv(Height, 72, ScreenPixelsPerInch()); }
  void SetSize(int points) { Height = -MulDiv(points, ScreenPixelsPerInch(), 72); }

  GdiObject<HFONT> Realize() const;

  bool operator==(const TFont&) const = default;
};

}  // namespace plindo

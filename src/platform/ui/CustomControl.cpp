/*
 * Paints a window together with its windowless children and shares the mouse out among them.
 * PaintArea draws the children in list order into one buffer, and ControlAt searches backwards, so
 * the topmost child gets the mouse. A press captures the mouse and sets FPressed, which receives
 * moves and the release until the button goes up or the capture is lost.
 */
#include "platform/ui/CustomControl.h"

#include <ranges>

#include <windowsx.h>

namespace plindo {

LRESULT TCustomControl::WndProc(const TMessage& message) {
  switch (message.id) {
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT:
      PaintWindow(message.window);
      // Raised after EndPaint, when the picture is already on the screen.
      if (OnPaint) OnPaint();
      return 0;
    case WM_PRINTCLIENT: PaintArea(reinterpret_cast<HDC>(message.wParam), ClientArea().Rect()); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: Mouse(message); return 0;
    case WM_CAPTURECHANGED: FPressed = nullptr; return 0;
    case WM_SETCURSOR:
      // The hit must be in this window's own client area; borders and child windows are left to
      // the base class.
      if (reinterpret_cast<HWND>(message.wParam) == message.window && LOWORD(message.lParam) == HTCLIENT) {
        TPoint at{};
        GetCursorPos(&at);
        ScreenToClient(message.window, &at);
        UseCursor(ControlAt(at).Cursor());
        return TRUE;
      }
      break;
    case WM_QUERYNEWPALETTE: return RealizePalettes(message.window);
  }
  return TWinControl::WndProc(message);
}

void TCustomControl::RemoveControl(TControl& control) {
  // A control may go away while it is pressed, and FPressed would then dangle.
  if (FPressed == &control) FPressed = nullptr;
  TWinControl::RemoveControl(control);
}

void TCustomControl::PaintWindow(HWND window) {
  // Pairs BeginPaint with EndPaint even if painting throws.
  struct Painting : PAINTSTRUCT {
    explicit Painting(HWND painted) : window(painted) { BeginPaint(window, this); }
    ~Painting() { EndPaint(window, this); }
    const HWND window;
  } painting(window);
  PaintArea(painting.hdc, painting.rcPaint);
}

void TCustomControl::PaintArea(HDC dc, const RECT& area) {
  const TBounds part = TBounds::Of(area);
  TCanvas(dc).Buffered(part, [&](TCanvas& canvas) {
    canvas.Fill({0, 0, part.width, part.height}, Color());
    for (TControl* control : Controls()) {
      auto* graphic = dynamic_cast<TGraphicControl*>(control);
      if (!graphic || !graphic->Visible()) continue;
      // The buffer starts at the corner of the painted part: a child at 50 in a part that begins
      // at 40 is drawn at 10.
      TBounds place = graphic->Bounds();
      place.left -= part.left;
      place.top -= part.top;
      canvas.Within(place, [&] {
        graphic->EraseBackground(canvas);
        graphic->Paint(canvas);
      });
    }
  });
}

void TCustomControl::Mouse(const TMessage& message) {
  if (!Enabled()) return;
  TPoint at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
  // While the button is down the pressed control stays the target, even if the pointer has left
  // it, so `at` may be negative or too large.
  TControl& target = FPressed ? *FPressed : ControlAt(at);
  if (&target != this) at = {at.x - target.Bounds().left, at.y - target.Bounds().top};

  if (message.id == WM_MOUSEMOVE) {
    target.MouseMove(at);
    // WM_SETCURSOR came before the move, which may have chosen another cursor.
    UseCursor(target.Cursor());
  } else if (message.id == WM_LBUTTONUP) {
    // Worked out first, because ReleaseCapture sends WM_CAPTURECHANGED, which clears FPressed. A
    // click needs press and release on the same control.
    const bool clicked = FPressed && FClickPending && target.ClientArea().Contains(at);
    FPressed = nullptr;
    if (GetCapture() == message.window) ReleaseCapture();
    if (target.OnMouseUp) target.OnMouseUp(at);
    if (clicked) target.Click();
  } else {
    SetCapture(message.window);
    FPressed = &target;
    // The second press of a double click raises OnDblClick, and its release doesn't count as
    // another click.
    FClickPending = message.id == WM_LBUTTONDOWN;
    target.MouseDown(at);
    if (message.id == WM_LBUTTONDBLCLK && target.OnDblClick) target.OnDblClick();
  }
}

TControl& TCustomControl::ControlAt(TPoint at) {
  for (TControl* control : Controls() | std::views::reverse) {
    // Hidden and disabled children are passed over, so the mouse reaches what lies beneath them.
    if (dynamic_cast<TGraphicControl*>(control) && control->Visible() && control->Enabled() &&
        control->Bounds().Contains(at)) {
      return *control;
    }
  }
  return *this;
}

bool TCustomControl::RealizePalettes(HWND window) {
  bool realized = false;
  for (const TControl* control : Controls()) {
    const HPALETTE palette = control->Visible() ? control->Palette() : nullptr;
    if (!palette) continue;
    // The first palette gets the foreground.
    const HDC dc = GetDC(window);
    // `realized` is the force-background flag: false for the first palette, true for later ones.
    const HPALETTE previous = SelectPalette(dc, palette, realized);
    // A positive count means that system colours were remapped, so the window must be repainted.
    if (RealizePalette(dc) > 0) Invalidate();
    SelectPalette(dc, previous, TRUE);
    ReleaseDC(window, dc);
    realized = true;
  }
  return realized;
}

}  // namespace plindo

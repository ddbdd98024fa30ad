/*
 * Runs a form's window inside a foreign container and draws the form when asked to. Messages enter
 * at WndProc, pass through the controller's filter and reach OwnWndProc, which leaves what it
 * doesn't finish to the base form. FContainer becomes the parent when the window is made, so it
 * has to be set before the handle is first asked for. FController is null until the control object
 * sets it, and message handling relies on it.
 */
#include "platform/ole/ActiveForm.h"

#include "platform/ole/ActiveFormControl.h"

namespace plindo {

TActiveForm::TActiveForm(const TDesign& design) : TCustomForm(nullptr, design) {
  TabStop = true;
  FontAdapter.OnChange = [this] { PropertyChanged(L"Font"); };
}

void TActiveForm::SetAxBorderStyle(TBorderStyle style) {
  // The new style is stored even without a window; Params applies it when one is made.
  if (std::exchange(FBorderStyle, style) == style || !HasWindow()) return;
  // The frame is rebuilt around the same window: containers keep its handle, and some subclass it.
  const WindowParams wanted = Params();
  // Clears the given bits, then takes them from the wanted style, so that the window's other bits,
  // such as its visibility, survive.
  const auto restyle = [window = Handle()](int index, DWORD bits, DWORD value) {
    SetWindowLongA(window, index, (GetWindowLongA(window, index) & ~bits) | (value & bits));
  };
  restyle(GWL_STYLE, WS_BORDER | WS_DLGFRAME, wanted.style);
  restyle(GWL_EXSTYLE, WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE, wanted.exStyle);
  // Windows caches the frame's measurements, and SWP_FRAMECHANGED makes it work them out again.
  // Position, size and order stay as they are.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

IUnknown* TActiveForm::Identity() const { return FController ? FController->Identity() : nullptr; }

ITypeInfo& TActiveForm::AutomationType() const { return FController->AutomationType(); }

HRESULT TActiveForm::ReportCurrentError() const noexcept {
  return FController ? FController->ReportError(CurrentError()) : CurrentErrorCode();
}

void TActiveForm::PropertyChanged(const wchar_t* name) {
  // A sink may release the control while it is being told.
  const ComPtr<IUnknown> alive = Identity();
  FController->PropertyChanged(name);
}

void TActiveForm::FireEvent(ComPtr<IDispatch> sink, DISPID id, std::span<VARIANT> arguments) {
  // The sink is tested first, so that without one FController isn't touched and may still be null.
  if (!sink || FController->EventsFrozen()) return;
  // Invoke expects the arguments from last to first, so the caller has to fill the span in that
  // order.
  DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

TActiveForm::WindowParams TActiveForm::Params() {
  WindowParams params = TCustomForm::Params();
  params.parent = FContainer;
  switch (FBorderStyle) {
    case TBorderStyle::kSingle: params.style |= WS_BORDER; break;
    case TBorderStyle::kSunken: params.exStyle |= WS_EX_CLIENTEDGE; break;
    case TBorderStyle::kRaised:
      params.style |= WS_DLGFRAME;
      params.exStyle |= WS_EX_WINDOWEDGE;
      break;
    default: break;
  }
  return params;
}

LRESULT TActiveForm::WndProc(const TMessage& message) {
  // An event handler of the host may release the control.
  const ComPtr<IUnknown> alive = Identity();
  return FController->FilterMessage(message, [&] { return OwnWndProc(message); });
}

LRESULT TActiveForm::OwnWndProc(const TMessage& message) {
  switch (message.id) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS;
    // Some containers move the window themselves.
    case WM_WINDOWPOSCHANGED: {
      // The frame comes in screen coordinates, but bounds count from the parent's client area.
      // With that area's corner at (100, 50), a window at (110, 70) on the screen gets the bounds'
      // corner (10, 20).
      RECT frame{};
      GetWindowRect(message.window, &frame);
      MapWindowPoints(nullptr, GetParent(message.window), reinterpret_cast<POINT*>(&frame), 2);
      SetBounds(TBounds::Of(frame));
      break;
    }
    // A child window has no activation of its own: the form is active while it has the focus.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FController->FocusChanged(message.id == WM_SETFOCUS);
      // Focus is asked for after the controller was told: if it has moved on by then, the form
      // must not become active.
      SetActive(message.id == WM_SETFOCUS && Focused());
      return 0;
  }
  return TCustomForm::WndProc(message);
}

void TActiveForm::Changed(Change change) {
  TCustomForm::Changed(change);
  if (change == Change::kFont) FontAdapter.ControlFontChanged();
}

void TActiveForm::MouseDown(TPoint at) {
  if (HasWindow()) SetFocus();
  TCustomForm::MouseDown(at);
}

std::optional<TFont> TActiveForm::InheritedFont() const {
  const ComPtr<IUnknown> ambient = FController ? FController->AmbientFont() : nullptr;
  if (!ambient) return {};
  return ReadOleFont(*ambient.Get(), Font());
}

void TActiveForm::OpenWindow(HWND container, const RECT& position, const RECT& clip) {
  // Params reads the container as the parent, so it is set before Handle makes the window. Place
  // comes last because it can clip only a window that exists.
  FContainer = container;
  SetBounds(TBounds::Of(position));
  Handle();
  Place(position, clip);
}

void TActiveForm::ShowInContainer(bool shown) {
  // SW_SHOWNA shows the window without activating it. A form that the host made invisible stays
  // hidden even when the container wants it shown.
  if (HasWindow()) ShowWindow(Handle(), shown && Visible() ? SW_SHOWNA : SW_HIDE);
}

void TActiveForm::CloseWindow() {
  DestroyHandle();
  FContainer = nullptr;
  SetActive(false);
}

void TActiveForm::Place(const RECT& position, const RECT& clip) {
  SetBounds(TBounds::Of(position));
  if (!HasWindow()) return;
  const RECT whole = Bounds().Rect();
  RECT shown;
  // With the window at (10, 10)-(110, 60) and a clip of (0, 0)-(60, 100), the shown part is (10,
  // 10)-(60, 60). A region counts from the window's own corner, so the part is shifted to (0,
  // 0)-(50, 50).
  IntersectRect(&shown, &whole, &clip);
  const bool clipped = !EqualRect(&shown, &whole);
  OffsetRect(&shown, -whole.left, -whole.top);
  // A null region lifts an earlier clip, so an unclipped window must still get the call below.
  GdiObject<HRGN> region(clipped ? CreateRectRgnIndirect(&shown) : nullptr);
  // Windows takes the region over.
  if (SetWindowRgn(Handle(), region.get(), TRUE)) region.release();
}

void TActiveForm::DrawTo(HDC dc, const TBounds& area) {
  TCanvas canvas(dc);
  canvas.Within(area, [&] {
    const TBounds whole{0, 0, area.width, area.height};
    RECT edge = whole.Rect();
    // The background goes first, or it would cover the border. The border is drawn by hand, as
    // this path uses no window whose frame Windows would paint.
    canvas.Fill(whole, Color());
    switch (FBorderStyle) {
      case TBorderStyle::kSingle: FrameRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
      case TBorderStyle::kSunken: DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT); break;
      case TBorderStyle::kRaised: DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT); break;
      default: break;
    }
  });
  if (OnPaint) OnPaint();
}

}  // namespace plindo

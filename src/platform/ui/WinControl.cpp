/*
 * Ties a control to a real window, which is made when Handle is first called and may go before the
 * control does. Handle builds the windows from the parent down and stores the control's address in
 * each. WindowProc uses that address to pass messages to WndProc, and what WndProc doesn't answer
 * goes to the window class's own procedure. Changed carries new properties over to a window that
 * exists; otherwise Params and Handle read them when it is made.
 */
#include "platform/ui/WinControl.h"

#include "platform/com/Module.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDialog.h"

namespace plindo {
namespace {

// Windows keeps a library's classes after the library has gone, so ours is unregistered at unload.
class WindowClass {
 public:
  static constexpr char kName[] = "PlindoWindow";

  WindowClass() {
    WNDCLASSA windowClass{};
    // Without CS_DBLCLKS no double clicks would arrive; the other two repaint the whole window
    // when its size changes.
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // ClassProc looks this up, so windows of our class and of a system class get their default
    // handling the same way.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kName;
    Win32Check(RegisterClassA(&windowClass));
  }
  ~WindowClass() { UnregisterClassA(kName, ThisModule()); }
};

const char* OwnClass() {
  // Registered at first use. If that raises, the next call tries again.
  static const WindowClass registered;
  return WindowClass::kName;
}

std::string WindowText(const std::string& caption) { return caption.substr(0, kLongestShownText); }

}  // namespace

TWinControl::~TWinControl() { DestroyHandle(); }

HWND TWinControl::Handle() {
  // The parent makes its controls' windows, in tab order.
  if (!FWindow && Parent()) Parent()->Handle();
  // Often the parent has just made this window in its loop below. When that loop itself calls us,
  // the parent's FWindow is already set, so its Handle returns here at once and we go on to make
  // ours.
  if (FWindow) return FWindow;

  const WindowParams params = Params();
  const TBounds& at = params.bounds;
  FWindow = Win32Check(CreateWindowExA(params.exStyle, params.systemClass ? params.systemClass : OwnClass(),
                                       WindowText(Caption()).c_str(), params.style, at.left, at.top, at.width,
                                       at.height, params.parent, nullptr, ThisModule(), nullptr));
  // Until now the class's procedure has had the messages, so WndProc sees none from the creation.
  // The address is stored before the procedure is replaced, ready for the first message.
  SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
  WindowCreated();
  for (TControl* control : FControls) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->Handle();
  }
  return FWindow;
}

// One hidden or disabled ancestor is enough to rule it out. A control without a parent passes
// whatever its own flags say.
bool TWinControl::CanFocus() const { return !Parent() || (Visible() && Enabled() && Parent()->CanFocus()); }

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

void TWinControl::Invalidate() {
  // The child windows are clipped out of ours, so they have to be invalidated along with it.
  if (FWindow) RedrawWindow(FWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TWinControl::InvalidateArea(const TBounds& area) {
  const RECT rect = area.Rect();
  if (FWindow) InvalidateRect(FWindow, &rect, FALSE);
}

void TWinControl::Update() {
  if (FWindow) UpdateWindow(FWindow);
}

TWinControl::WindowParams TWinControl::Params() {
  WindowParams params{.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, .bounds = Bounds()};
  if (Visible()) params.style |= WS_VISIBLE;
  if (!Enabled()) params.style |= WS_DISABLED;
  if (TabStop) params.style |= WS_TABSTOP;
  if (Parent()) params.parent = Parent()->Handle();
  return params;
}

LRESULT TWinControl::WndProc(const TMessage& message) {
  std::optional<LRESULT> answer;
  switch (message.id) {
    case WM_KEYDOWN:
      // A key that the form has used, such as Tab, must not reach the control as well.
      if (Form().DialogKey(message.wParam)) return 0;
      break;
    case WM_SETFOCUS: Form().FocusEntered(*this); break;
    case WM_COMMAND:
    // Windows sends these to the parent, though it is the child's control that knows the answer.
    // Both carry the child's window in lParam.
    case WM_CTLCOLORSTATIC: answer = Reflect(reinterpret_cast<HWND>(message.lParam), message); break;
    case WM_DRAWITEM:
      answer = Reflect(reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam)->hwndItem, message);
      break;
    // The host may destroy our window together with its own.
    case WM_NCDESTROY: FWindow = nullptr; break;
  }
  // After WM_NCDESTROY FWindow is null, but the message still has the handle that the class's
  // procedure needs.
  return answer ? *answer : ClassProc(message);
}

void TWinControl::RemoveControl(TControl& control) {
  std::erase(FControls, &control);
  // What lay behind a windowless control has to be painted again.
  InvalidateArea(control.Bounds());
}

void TWinControl::Changed(Change change) {
  if (change == Change::kFont) {
    // Done before the check for a window, as the controls need the font even when no window exists
    // yet.
    for (TControl* control : FControls) control->FollowParentFont();
  }
  if (!FWindow) return;
  // Keys would go nowhere if the focus stayed on a control that can't have it.
  if (Focused() && !CanFocus()) Form().SetFocus();

  const TBounds& at = Bounds();
  switch (change) {
    case Change::kBounds: MoveWindow(FWindow, at.left, at.top, at.width, at.height, TRUE); break;
    case Change::kVisible: ShowWindow(FWindow, Visible() ? SW_SHOWNA : SW_HIDE); break;
    case Change::kEnabled: EnableWindow(FWindow, Enabled()); break;
    case Change::kCaption: SetWindowTextA(FWindow, WindowText(Caption()).c_str()); break;
    default: break;
  }
  TControl::Changed(change);
}

void TWinControl::DestroyHandle() {
  if (!FWindow) return;
  // The control may be half destroyed by now, so it hears nothing more from the window.
  SetWindowLongPtrA(FWindow, GWLP_USERDATA, 0);
  // FWindow is cleared first, so a call that comes in during the destruction finds no window.
  // Child windows go along with ours; they still have their controls' addresses, and each clears
  // its own FWindow at WM_NCDESTROY.
  DestroyWindow(std::exchange(FWindow, nullptr));
}

LRESULT TWinControl::WindowProc(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
  const TMessage message{window, id, wParam, lParam};
  auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Null once DestroyHandle has cut the link; the remaining messages get default handling only.
  if (!control) return ClassProc(message);
  LRESULT answer = 0;
  // No exception may pass through Windows' own frames. After an error the answer stays 0.
  ShowingErrors([&] { answer = control->WndProc(message); });
  return answer;
}

LRESULT TWinControl::ClassProc(const TMessage& message) {
  const auto proc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(message.window, GCLP_WNDPROC));
  // CallWindowProcA, because the value can be a handle that stands for a procedure and not an
  // address to call.
  return proc ? CallWindowProcA(proc, message.window, message.id, message.wParam, message.lParam) : 0;
}

std::optional<LRESULT> TWinControl::Reflect(HWND child, const TMessage& message) {
  for (TControl* control : FControls) {
    auto* windowed = dynamic_cast<TWinControl*>(control);
    // The test of child matters: a WM_COMMAND from a menu has a null lParam, which would match a
    // control that has no window yet.
    if (child && windowed && windowed->FWindow == child) return windowed->Reflected(message);
  }
  return {};
}

}  // namespace plindo

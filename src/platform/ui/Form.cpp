/*
 * Keeps the list of living forms and runs a dialog on the host's own message queue. ShowModal
 * disables the other windows, shows the dialog and dispatches messages until FModalResult is set
 * and CloseQuery agrees. The close box, a WM_QUIT and a lost window all end up as a result in that
 * one field. FActiveControl remembers where the focus belongs while the dialog is inactive, and is
 * the starting point for Tab and Enter.
 */
#include "platform/ui/Form.h"

#include <algorithm>

#include "platform/ScopedValue.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/MessageLoop.h"

namespace plindo {
namespace {

// Not owning: the constructor and destructor keep it in step with the forms that exist.
// UsableWindows goes through it to find the host's frames.
std::vector<TCustomForm*> gOpenForms;

// A dialog starts hidden whatever its design says; ShowModal makes it visible once the other
// windows are disabled.
TDesign Hidden(TDesign design) {
  design.visible = false;
  return design;
}

// The first button with that role, if it can be clicked.
TBitBtn* FindButton(const TForm& form, bool TBitBtn::Options::*role) {
  for (TComponent* component : form.Components()) {
    auto* button = dynamic_cast<TBitBtn*>(component);
    if (button && button->Kind().*role && button->CanFocus()) return button;
  }
  return nullptr;
}

}  // namespace

TCustomForm::TCustomForm(TComponent* owner, const TDesign& design) : TCustomControl(owner, design) {
  gOpenForms.push_back(this);
}

TCustomForm::~TCustomForm() { std::erase(gOpenForms, this); }

const std::vector<TCustomForm*>& TCustomForm::OpenForms() { return gOpenForms; }

void TCustomForm::RequestPalette(bool atOnce) {
  if (atOnce) {
    SendMessageA(Handle(), WM_QUERYNEWPALETTE, 0, 0);
  } else {
    PostMessageA(Handle(), WM_QUERYNEWPALETTE, 0, 0);
  }
}

LRESULT TCustomForm::WndProc(const TMessage& message) {
  if (message.id != WM_CHAR || !OnKeyPress) return TCustomControl::WndProc(message);
  char key = static_cast<char>(message.wParam);
  OnKeyPress(key);
  // The cast to BYTE keeps the sign out: 0xE9 is negative as a signed char, and has to go on as
  // 0xE9, not as 0xFFFFFFE9.
  return key ? TCustomControl::WndProc({message.window, WM_CHAR, static_cast<BYTE>(key), message.lParam}) : 0;
}

void TCustomForm::SetActive(bool active) {
  // FActive changes before the event, so a handler sees the new state, and being told the same
  // state twice raises nothing.
  if (std::exchange(FActive, active) == active) return;
  if (const TNotifyEvent& event = active ? OnActivate : OnDeactivate) event();
}

TForm::TForm(TComponent* owner, const TDesign& design) : TCustomForm(owner, Hidden(design)) {}

int TForm::ShowModal() {
  // Both are read first, because disabling the windows and activating the dialog change them.
  const HWND previous = GetActiveWindow();
  const HWND previousFocus = GetFocus();
  // A window in the middle of a drag would go on getting the mouse behind the dialog, so it is
  // told to let go.
  if (const HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  {
    // Enabled again before the dialog goes, or Windows would activate another program.
    const DisabledWindows others(Handle());
    SetVisible(true);
    // Showing the dialog runs handlers, after which the window may be gone. Handle() would then
    // make a new one, hence HasWindow first.
    if (HasWindow()) SetActiveWindow(Handle());
    // A host without windows is in the background, and activation alone would leave the dialog there.
    if (HasWindow() && !GetWindow(Handle(), GW_OWNER)) SetForegroundWindow(Handle());
    RunModalLoop();
  }
  // Activated while the dialog still has its window, so that Windows needn't choose a successor.
  // The host may have destroyed its window meanwhile.
  if (IsWindow(previous)) SetActiveWindow(previous);
  DestroyHandle();
  SetVisible(false);
  // Comes last, since activating the window can move the focus within it.
  if (IsWindow(previousFocus)) ::SetFocus(previousFocus);
  return FModalResult;
}

void TForm::RunModalLoop() {
  for (;;) {
    // Once there is a result, nothing more is dispatched before CloseQuery has been asked.
    const Dispatched last = FModalResult == mrNone ? ProcessMessage() : Dispatched::kMessage;
    const bool mustEnd = last == Dispatched::kQuit || !HasWindow();
    // Changes nothing if a result stands already: with mrOk set and the window then lost, the
    // answer is still mrOk.
    if (mustEnd) SetModalResult(mrCancel);
    if (FModalResult != mrNone) {
      if (CloseQuery() || mustEnd) return;
      // The handler refused, so the dialog goes on and can take a new result.
      FModalResult = mrNone;
    } else if (last == Dispatched::kNothing) {
      // Waits only when the queue was found empty, because messages already seen there need not
      // end the wait.
      WaitForMessage();
    }
  }
}

bool TForm::CloseQuery() {
  bool canClose = true;
  // No handler means yes. One that raises has its error shown and counts as a refusal.
  return !OnCloseQuery || (SUCCEEDED(ShowingErrors([&] { OnCloseQuery(canClose); })) && canClose);
}

void TForm::SetModalResult(int result) {
  if (FModalResult == mrNone) FModalResult = result;
}

void TForm::PostClose() { PostMessageA(Handle(), WM_CLOSE, 0, 0); }

std::optional<bool> TForm::AskYesNo(std::string_view question, MessageKind kind) {
  const ScopedValue asking(FAsking, true);
  const std::optional<bool> answer = plindo::AskYesNo(question, kind);
  // Posted, not sent, so the close arrives after this has returned and FAsking no longer holds it
  // back.
  if (std::exchange(FCloseWaiting, false) && HasWindow()) PostClose();
  return answer;
}

void TForm::SetActiveControl(TWinControl& control) {
  if (!control.CanFocus()) return;
  // Remembered even while the dialog is inactive; RestoreFocus uses it at the next activation.
  FActiveControl = &control;
  if (Active() && HasWindow()) control.SetFocus();
}

bool TForm::DialogKey(WPARAM virtualKey) {
  TBitBtn* button = nullptr;
  switch (virtualKey) {
    case VK_TAB:
      // GetKeyState is negative while the key is down. Tab counts as used even if there is nowhere
      // to go.
      if (TWinControl* next = NextTabStop(GetKeyState(VK_SHIFT) < 0)) next->SetFocus();
      return true;
    case VK_RETURN:
      // A focused button gets Enter ahead of the default one. Without any button the answer is
      // false, and the key goes on to the control.
      button = dynamic_cast<TBitBtn*>(FActiveControl);
      if (!button || !button->CanFocus()) button = FindButton(*this, &TBitBtn::Options::isDefault);
      break;
    case VK_ESCAPE: button = FindButton(*this, &TBitBtn::Options::isCancel); break;
  }
  if (button) button->Click();
  return button != nullptr;
}

void TForm::FocusEntered(TWinControl& control) {
  // The dialog itself has the focus only for want of a control; noting that would lose the one to
  // return to.
  if (&control != this) FActiveControl = &control;
}

TForm::WindowParams TForm::Params() {
  WindowParams params{.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                      .exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE,
                      .parent = FrontWindow()};
  RECT frame = ClientArea().Rect();
  // This moves the left and top edges outwards too, so the size is the difference of both edges.
  AdjustWindowRectEx(&frame, params.style, FALSE, params.exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(params.parent, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& screen = monitor.rcMonitor;
  // Adding the edges works on any monitor: a dialog 306 wide on one from 1920 to 3840 starts at
  // (1920 + 3840 - 306) / 2 = 2727.
  params.bounds = {(screen.left + screen.right - width) / 2, (screen.top + screen.bottom - height) / 2, width,
                   height};
  return params;
}

LRESULT TForm::WndProc(const TMessage& message) {
  switch (message.id) {
    // Answered here, or DefWindowProc would destroy the window before CloseQuery is asked.
    case WM_CLOSE:
      if (FAsking) {
        FCloseWaiting = true;
      } else {
        SetModalResult(mrCancel);
      }
      return 0;
    case WM_ACTIVATE:
      // The focus is in place before OnActivate runs, so a handler can still move it.
      if (LOWORD(message.wParam) != WA_INACTIVE) RestoreFocus();
      SetActive(LOWORD(message.wParam) != WA_INACTIVE);
      return 0;
  }
  return TCustomForm::WndProc(message);
}

void TForm::RemoveControl(TControl& control) {
  if (FActiveControl == &control) FActiveControl = nullptr;
  TCustomForm::RemoveControl(control);
}

// The order is turned until the active control is last. With A, B, C and B active, forwards tries
// C, A, B and backwards A, C, B, so B is found again if it is the only stop. With none active, the
// search starts at the first or the last.
TWinControl* TForm::NextTabStop(bool backwards) const {
  std::vector<TComponent*> order = Components();
  if (backwards) std::ranges::reverse(order);
  if (const auto active = std::ranges::find(order, FActiveControl); active != order.end()) {
    std::ranges::rotate(order, active + 1);
  }
  for (TComponent* component : order) {
    auto* control = dynamic_cast<TWinControl*>(component);
    if (control && control->TabStop && control->CanFocus()) return control;
  }
  return nullptr;
}

void TForm::RestoreFocus() {
  TWinControl* control = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : NextTabStop(false);
  (control ? *control : *this).SetFocus();
}

}  // namespace plindo

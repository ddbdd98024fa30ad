// A window that we paint ourselves, and on which windowless controls are painted and get the mouse.
#pragma once

#include "platform/ui/WinControl.h"

namespace plindo {

class TCustomControl : public TWinControl {
 public:
  // Raised once the window has been painted, so what a handler draws stays.
  TNotifyEvent OnPaint;

 protected:
  using TWinControl::TWinControl;

  LRESULT WndProc(const TMessage& message) override;
  void RemoveControl(TControl& control) override;

 private:
  void PaintWindow(HWND window);
  void PaintArea(HDC dc, const RECT& area);
  void Mouse(const TMessage& message);
  // The frontmost windowless control there that takes the mouse, or else this one.
  TControl& ControlAt(TPoint at);
  bool RealizePalettes(HWND window);

  // The control on which the left button went down; it has the mouse until the button comes up.
  TControl* FPressed = nullptr;
  // The second half of a double click is no click.
  bool FClickPending = false;
};

}  // namespace plindo

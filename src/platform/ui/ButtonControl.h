// A control whose window is one of Windows' own buttons.
#pragma once

#include "platform/ui/WinControl.h"

namespace plindo {

// Windows reports a click to the parent as WM_COMMAND; once reflected here, it becomes Click.
// Derived classes choose the look with a button style.
class TButtonControl : public TWinControl {
 protected:
  TButtonControl(TWinControl& parent, const TDesign& design, DWORD buttonStyle)
      : TWinControl(parent, design), FButtonStyle(buttonStyle) {
    TabStop = true;
  }

  WindowParams Params() override {
    WindowParams params = TWinControl::Params();
    params.systemClass = "BUTTON";
    params.style |= FButtonStyle;
    return params;
  }

  std::optional<LRESULT> Reflected(const TMessage& message) override {
    // An empty result means that the message was not handled here.
    if (message.id != WM_COMMAND || HIWORD(message.wParam) != BN_CLICKED) return {};
    if (CanFocus()) Click();
    return 0;
  }

 private:
  const DWORD FButtonStyle;
};

}  // namespace plindo

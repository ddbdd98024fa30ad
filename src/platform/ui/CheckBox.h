// A check box on its parent's colour.
#pragma once

#include "platform/ui/ButtonControl.h"

namespace plindo {

// The member, not the window, holds the state, so Checked works without a window.
class TCheckBox : public TButtonControl {
 public:
  TCheckBox(TWinControl& parent, const TDesign& design) : TButtonControl(parent, design, BS_CHECKBOX) {}

  bool Checked() const { return FChecked; }
  void SetChecked(bool checked);

 protected:
  void Clicked() override;
  void Changed(Change change) override;
  void WindowCreated() override;
  std::optional<LRESULT> Reflected(const TMessage& message) override;

 private:
  void SendFont();

  bool FChecked = false;
  // Must outlive its use by the window, since WM_SETFONT doesn't hand over ownership.
  GdiObject<HFONT> FFontHandle;
};

}  // namespace plindo

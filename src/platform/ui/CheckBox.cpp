/*
 * Keeps the checked state in FChecked and mirrors it, with the font, to the system check box.
 * WindowCreated sends both, so they can be set before there is a window.
 */
#include "platform/ui/CheckBox.h"

namespace plindo {

void TCheckBox::SetChecked(bool checked) {
  FChecked = checked;
  if (HasWindow()) SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Clicked() {
  // BS_CHECKBOX doesn't toggle by itself. Toggling first lets OnClick see the new state.
  SetChecked(!FChecked);
  TButtonControl::Clicked();
}

void TCheckBox::Changed(Change change) {
  if (change == Change::kFont && HasWindow()) SendFont();
  TButtonControl::Changed(change);
}

void TCheckBox::WindowCreated() {
  SendFont();
  SetChecked(FChecked);
}

std::optional<LRESULT> TCheckBox::Reflected(const TMessage& message) {
  if (message.id != WM_CTLCOLORSTATIC) return TButtonControl::Reflected(message);
  const auto dc = reinterpret_cast<HDC>(message.wParam);
  SetTextColor(dc, ColorToRgb(Font().Color));
  SetBkColor(dc, ColorToRgb(Color()));
  SetDCBrushColor(dc, ColorToRgb(Color()));
  // A stock brush, so nobody has to delete it.
  return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
}

void TCheckBox::SendFont() {
  GdiObject<HFONT> font = Font().Realize();
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  // The old font is freed only now that the window uses the new one.
  FFontHandle = std::move(font);
}

}  // namespace plindo

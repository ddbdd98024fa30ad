// Shows a control's font to automation clients as an OLE font, and keeps the two in step.
#pragma once

#include <optional>

#include "platform/com/ConnectionPoint.h"
#include "platform/ui/Control.h"

namespace plindo {

// `font` with the settings of an OLE font, which has no colour.
TFont ReadOleFont(IUnknown& oleFont, TFont font);

class TFontAdapter {
 public:
  explicit TFontAdapter(TControl& control);
  ~TFontAdapter();

  // Raised when a client has changed the control's font through the OLE font.
  TNotifyEvent OnChange;

  // Made from the control's font at first use.
  ComPtr<IFontDisp> OleFont();
  // The control takes the font's settings and follows it from now on.
  void SetOleFont(IFontDisp& font);
  void ControlFontChanged();

 private:
  class Listener;

  void Follow(IFontDisp& font, bool own);
  void OleFontChanged();

  TControl& FControl;
  const ComPtr<Listener> FListener;
  ComPtr<IFontDisp> FOleFont;
  bool FOwnFont = false;
  // Set while one side is copied to the other, which must not copy back.
  bool FCopying = false;
  std::optional<Connection> FConnection;
};

}  // namespace plindo

// A text, or a plain patch of colour, of a fixed size.
#pragma once

#include "platform/ui/Control.h"

namespace plindo {

// Draws its caption in its font over a background that the base class paints, unless the label is
// transparent.
class TLabel : public TGraphicControl {
 public:
  struct Options {
    TAlignment alignment = TAlignment::kLeft;
    bool wordWrap = false;
    bool transparent = false;
  };

  TLabel(TWinControl& parent, const TDesign& design, const Options& options)
      : TGraphicControl(parent, design), FOptions(options) {}
  TLabel(TWinControl& parent, const TDesign& design) : TLabel(parent, design, Options{}) {}

 protected:
  void EraseBackground(TCanvas& canvas) override {
    // A transparent label leaves what is already painted behind it.
    if (!FOptions.transparent) TGraphicControl::EraseBackground(canvas);
  }
  void Paint(TCanvas& canvas) override {
    canvas.Text(ClientArea(), Caption(), Font(), FOptions.alignment, FOptions.wordWrap);
  }

 private:
  // Fixed at construction, so another alignment or wrapping takes a new label.
  const Options FOptions;
};

}  // namespace plindo

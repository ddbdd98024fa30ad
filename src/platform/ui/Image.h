// Shows a picture at its own size in the top left corner, clipped to the control.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"

namespace plindo {

class TImage : public TGraphicControl {
 public:
  struct Options {
    bool transparent = false;
  };

  TImage(TWinControl& parent, const TDesign& design, const Options& options)
      : TGraphicControl(parent, design) {
    Picture.OnChange = [this, options] {
      if (Picture.Graphic()) Picture.Graphic()->Transparent = options.transparent;
      Invalidate();
    };
  }
  TImage(TWinControl& parent, const TDesign& design) : TImage(parent, design, Options{}) {}

  TPicture Picture;

 protected:
  void EraseBackground(TCanvas&) override {}
  void Paint(TCanvas& canvas) override {
    if (Picture.Graphic()) canvas.Draw({0, 0}, *Picture.Graphic());
  }
  HPALETTE Palette() const override { return Picture.Graphic() ? Picture.Graphic()->Palette() : nullptr; }
};

}  // namespace plindo

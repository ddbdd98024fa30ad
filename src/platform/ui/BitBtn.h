// A push button with a glyph beside its caption.
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/ButtonControl.h"

namespace plindo {

class TBitBtn : public TButtonControl {
 public:
  struct Options {
    // A bitmap resource with two images side by side: normal and disabled.
    const char* glyph = nullptr;
    // Enter clicks it, unless another button has the focus.
    bool isDefault = false;
    // Esc clicks it.
    bool isCancel = false;
    // When not 0, a click gives the dialog this result before OnClick is raised.
    int modalResult = 0;
  };

  TBitBtn(TWinControl& parent, const TDesign& design, const Options& options);

  const Options& Kind() const { return FOptions; }

 protected:
  void Clicked() override;
  LRESULT WndProc(const TMessage& message) override;
  std::optional<LRESULT> Reflected(const TMessage& message) override;

 private:
  void Draw(TCanvas& canvas, UINT state);

  const Options FOptions;
  TBitmap FGlyph;
};

}  // namespace plindo

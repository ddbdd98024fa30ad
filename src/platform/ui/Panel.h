// A flat child window that groups controls.
#pragma once

#include "platform/ui/CustomControl.h"

namespace plindo {

class TPanel : public TCustomControl {
 public:
  TPanel(TWinControl& parent, const TDesign& design) : TCustomControl(parent, design) {}
};

}  // namespace plindo

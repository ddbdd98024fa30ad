// What the enrollment and the verification dialog have in common.
#pragma once

#include "dialogs/ImgFinger.h"
#include "engine/VeltOstrel.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace plindo {

constexpr TColor kBackColor = 0xCC6600;
constexpr TColor kEnrolledColor = 0x008000;
constexpr TColor kDuressColor = 0x000080;

constexpr int kPoorImagePause = 2000;
constexpr int kOutcomePause = 500;

// The colour in which a finger of that state is shown.
TColor StateColor(char state, TColor backColor);

// Paints the fingers that the finger-state string covers.
void PaintFingerStates(TImgFinger& hands, std::string_view states, TColor backColor);

// Shows the engine's last image in `oval`, framed by the picture of `frame`, at once.
void ShowLiveImage(TVeltOstrel& engine, TImage& oval, const TImage& frame, TColor backColor);

// Shows what a result of InitEngine means, if there is a message for it.
void HintStartFailure(TLabel& hintLine, long code);

// A dialog's hold on the engine's events. However the dialog ends, no handler outlives this.
class EngineHooks {
 public:
  struct Handlers {
    TVeltOstrelOnImageReceived imageReceived = {};
    TVeltOstrelOnFeatureInfo featureInfo = {};
    TVeltOstrelOnEnroll enroll = {};
    TVeltOstrelOnCapture capture = {};
  };

  EngineHooks(TVeltOstrel& engine, Handlers handlers) : FEngine(engine) { Set(std::move(handlers)); }
  EngineHooks(const EngineHooks&) = delete;
  ~EngineHooks() { Set({}); }

 private:
  void Set(Handlers handlers);

  TVeltOstrel& FEngine;
};

}  // namespace plindo

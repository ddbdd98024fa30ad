/*
 * Holds what the two dialogs share: colouring the fingers, composing the live picture, wording a
 * start failure and hooking events. The live picture is built in an off-screen bitmap and assigned
 * to the control when complete, so no half-drawn stage is shown. Hooking and unhooking run through
 * the same assignment of all four handlers.
 */
#include "dialogs/SensorDialog.h"

#include "lang/LangStr.h"

namespace plindo {

TColor StateColor(char state, TColor backColor) {
  return state == kEnrolled ? kEnrolledColor : state == kDuress ? kDuressColor : backColor;
}

void PaintFingerStates(TImgFinger& hands, std::string_view states, TColor backColor) {
  int finger = 0;
  // Fingers are numbered from 1. A string longer than kFingerCount is cut, and a shorter one
  // leaves the remaining fingers as they were.
  for (const char state : states.substr(0, kFingerCount))
    hands.PaintFinger(++finger, StateColor(state, backColor));
}

void ShowLiveImage(TVeltOstrel& engine, TImage& oval, const TImage& frame, TColor backColor) {
  constexpr int kMarginX = 18, kMarginY = 19;
  const TBounds whole = oval.ClientArea();
  TBitmap work(whole.width, whole.height);
  TCanvas& canvas = work.Canvas();
  canvas.Fill(whole, backColor);
  // Whatever the engine leaves selected or set in the device context is undone.
  canvas.Within(whole, [&] {
    engine.PaintImageAt(canvas.Handle(), kMarginX, kMarginY, whole.width - 2 * kMarginX,
                        whole.height - 2 * kMarginY, backColor);
  });
  // The frame is drawn last, or the engine's image would cover it.
  canvas.Draw({0, 0}, *frame.Picture.Graphic());
  oval.Picture.Assign(&work);
  oval.Repaint();
}

void HintStartFailure(TLabel& hintLine, long code) {
  if (code == kDriverNotInstalled) hintLine.SetCaption(sNotInstallDriver);
  if (code == kSensorNotConnected) hintLine.SetCaption(sNotConnectSensor);
}

// An empty Handlers clears all four events, which is how the destructor unhooks.
void EngineHooks::Set(Handlers handlers) {
  FEngine.OnImageReceived = std::move(handlers.imageReceived);
  FEngine.OnFeatureInfo = std::move(handlers.featureInfo);
  FEngine.OnEnroll = std::move(handlers.enroll);
  FEngine.OnCapture = std::move(handlers.capture);
}

}  // namespace plindo

// The verification dialog: matches presses against a template, or captures one press.
#pragma once

#include "dialogs/SensorDialog.h"
#include "lang/Sound.h"
#include "platform/ui/Timer.h"

namespace plindo {

inline TColor gCheckBackColor = 0;

class TFMCheck : public TForm {
 public:
  explicit TFMCheck(TComponent* owner);

  TLabel Label1, Label2;
  TImage ImgEllipse, ImgEllipsePic;
  TLabel fcLblHint;
  // Marks the place of the hands.
  TImage ImageFinger;
  TTimer TimerCloseWindow;
  // Gone once the dialog has closed.
  std::unique_ptr<TImgFinger> FImgFinger;

  // Lent by the caller before StartEngine, and left running.
  TVeltOstrel* FEngine = nullptr;
  Bstr FRegTemplate;
  std::string FCapturedTemplate;
  std::string FFingerStates;
  // 0 or less allows one try.
  long FTriesLeft = 0;
  // When false, the first capture ends the dialog.
  bool FMatchMode = true;

  // Starts the engine and says how that went.
  void StartEngine();
  // Also paints FFingerStates.
  void HookEngineEvents();

 private:
  void FormCreate();
  void FormCloseQuery();
  void TimerCloseWindowTimer();
  void EngineImageReceived();
  void EngineFeatureInfo(long quality);
  void EngineCapture();
  void MatchCapture();
  void AskForFinger(Playback playback);
  TVeltOstrel& Engine() { return RequireEngine(FEngine); }

  std::optional<EngineHooks> FHooks;
};

}  // namespace plindo

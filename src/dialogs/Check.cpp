/*
 * Runs the fingerprint verification dialog around an engine lent by the caller. Construction
 * builds the form and loads its pictures; the caller then sets the public fields, starts the
 * engine and hooks its events. Each press arrives as engine events: the image is shown, its
 * quality is judged, and the capture either ends the dialog or is matched against the given
 * template, with a new request while tries remain. The outcome is left in the modal result.
 */
#include "dialogs/Check.h"

#include "lang/IniLang.h"
#include "lang/LangStr.h"
#include "platform/com/Errors.h"

namespace plindo {
namespace {

TDesign Instruction(const char* name, int left, int top, const char* caption) {
  return {.name = name,
          .bounds = {left, top, 200, 16},
          .caption = caption,
          .font = TFont{.Name = "宋体", .Height = -16, .Color = clWhite},
          .visible = false};
}

}  // namespace

TFMCheck::TFMCheck(TComponent* owner)
    : TForm(owner, {"FMCheck", {0, 0, 457, 291}, "指纹验证", kBackColor}),
      Label1(*this, Instruction("Label1", 218, 236, "１.请水平轻按手指进行比对")),
      Label2(*this, Instruction("Label2", 220, 265, "２.每次按压半秒后移开手指")),
      ImgEllipse(*this, {"ImgEllipse", {13, 67, 160, 213}}, {.transparent = true}),
      ImgEllipsePic(*this, {.name = "ImgEllipsePic", .bounds = {62, 73, 160, 213}, .visible = false},
                    {.transparent = true}),
      fcLblHint(*this,
                {.name = "fcLblHint",
                 .bounds = {0, 13, 457, 36},
                 .caption = "请选择手指比对指纹",
                 .font = TFont{.Name = "宋体", .Height = -32, .Color = clYellow, .Weight = FW_BOLD}},
                {.alignment = TAlignment::kCenter, .wordWrap = true, .transparent = true}),
      ImageFinger(*this, {"ImageFinger", {188, 69, 109, 76}}),
      TimerCloseWindow(*this, "TimerCloseWindow") {
  Scaled = false;
  OnCloseQuery = [this](bool&) { FormCloseQuery(); };
  TimerCloseWindow.OnTimer = [this] { TimerCloseWindowTimer(); };
  FormCreate();
}

void TFMCheck::FormCreate() {
  TranslateForm(*this);
  ImgEllipsePic.Picture.LoadFromResource("ELLIPSE");
  gCheckBackColor = kBackColor;
  ImgEllipse.Picture.Assign(ImgEllipsePic.Picture.Graphic());
  SetCaption(sVerifyTitle);
  FImgFinger =
      std::make_unique<TImgFinger>(*this, TPoint{ImageFinger.Bounds().left, ImageFinger.Bounds().top});
  FImgFinger->LoadHandPicture();
}

void TFMCheck::FormCloseQuery() {
  // The hooks go first, so that no engine event reaches a dialog that is being taken apart.
  // HookEngineEvents can't run after this, since it paints on FImgFinger.
  FHooks.reset();
  FImgFinger.reset();
}

void TFMCheck::TimerCloseWindowTimer() { SetModalResult(mrCancel); }

void TFMCheck::StartEngine() {
  if (Engine().Active()) return AskForFinger(Playback::kInBackground);
  const HRESULT status = Guarded([&] {
    const long code = Engine().InitEngine();
    if (code == kEngineStarted) return AskForFinger(Playback::kToItsEnd);
    HintStartFailure(fcLblHint, code);
    Engine().EndEngine();
  });
  if (FAILED(status)) fcLblHint.SetCaption(sInitializationFailed);
}

void TFMCheck::HookEngineEvents() {
  FHooks.emplace(Engine(), EngineHooks::Handlers{
                               .imageReceived = [this](auto&, auto&) { EngineImageReceived(); },
                               .featureInfo = [this](auto&, long quality) { EngineFeatureInfo(quality); },
                               .capture = [this](auto&, auto, auto&) { EngineCapture(); },
                           });
  PaintFingerStates(*FImgFinger, FFingerStates, gCheckBackColor);
}

void TFMCheck::EngineImageReceived() {
  ShowLiveImage(Engine(), ImgEllipse, ImgEllipsePic, gCheckBackColor);
  fcLblHint.SetCaption(sImageReceivedOK);
  // Drawn at once, because the prompt below plays to its end before this handler returns.
  fcLblHint.Repaint();
  PlayPrompt(gPromptAcquired, Playback::kToItsEnd);
}

// A poor image costs no try: the hint stays up for a pause and the finger is asked for again,
// while FTriesLeft is lowered by MatchCapture alone.
void TFMCheck::EngineFeatureInfo(long quality) {
  if (quality != kGoodQuality) {
    fcLblHint.SetCaption(sVerFingerprintQualityIsPoor);
    WaitPumping(kPoorImagePause);
    AskForFinger(Playback::kToItsEnd);
  } else {
    fcLblHint.SetCaption(sFeatureOk);
  }
  fcLblHint.Repaint();
}

void TFMCheck::EngineCapture() {
  // The dialog hears the engine until a running pause is over, but its first outcome stands.
  if (ModalResult() != mrNone) return;
  fcLblHint.SetCaption(sFingerVerifing);
  fcLblHint.Repaint();
  FCapturedTemplate = ToAnsi(Engine().GetTemplateText());
  // Without matching, one capture decides: text gives mrOk, an empty template mrCancel. With
  // matching, a missing registered template cancels at once, since there is nothing to compare.
  if (!FMatchMode) {
    SetModalResult(FCapturedTemplate.empty() ? mrCancel : mrOk);
  } else if (FRegTemplate == L"") {
    SetModalResult(mrCancel);
  } else {
    MatchCapture();
  }
}

// With FTriesLeft at 3, two failed matches lower it to 2 and then 1, and the third ends the dialog
// with mrCancel. The result is set before the closing prompt plays, so that EngineCapture drops a
// capture that comes meanwhile.
void TFMCheck::MatchCapture() {
  VARIANT_BOOL changed = VARIANT_FALSE;
  if (Engine().MatchTextTemplates(FRegTemplate, Bstr(ToWide(FCapturedTemplate)).Get(), false, changed)) {
    fcLblHint.SetCaption(sVerifySucceed);
    SetModalResult(mrOk);
    PlayPrompt(gPromptVerifyOk, Playback::kToItsEnd);
    return;
  }
  fcLblHint.SetCaption(sVerifyFailed);
  if (FTriesLeft <= 1) {
    SetModalResult(mrCancel);
    PlayPrompt(gPromptVerifyFail, Playback::kToItsEnd);
    return;
  }
  // Lowered before the pause, because a capture handled during it must see the new count.
  --FTriesLeft;
  WaitPumping(kOutcomePause);
  AskForFinger(Playback::kToItsEnd);
}

void TFMCheck::AskForFinger(Playback playback) {
  fcLblHint.SetCaption(sSelectFingerToVerify);
  PlayPrompt(gPromptWaitFor, playback);
}

}  // namespace plindo

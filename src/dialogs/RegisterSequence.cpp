// The enrollment itself: from the engine's start, through the pick and the presses, to the templates.
#include <cmath>

#include "dialogs/Register.h"
#include "lang/LangStr.h"
#include "lang/Sound.h"
#include "platform/ScopedValue.h"
#include "platform/ui/MessageDialog.h"

namespace plindo {
namespace {

constexpr TColor kEnrollingColor = clYellow;
constexpr TColor kPressDoneColor = clSilver;

struct Templates {
  std::string registration, verification;
};

}  // namespace

// An engine that already runs isn't initialised again. A refused start shows its own message,
// turns off the picture and the OK button and ends the engine; a failed call gets the general
// message. The hooks are made after each of these outcomes.
void TFMRegister::StartEngine() {
  if (!Engine().Active()) {
    const HRESULT status = Guarded([&] {
      const long code = Engine().InitEngine();
      if (code == kEngineStarted) return;
      HintStartFailure(fcLblHint, code);
      FImgFinger->SetEnabled(false);
      BitBtnOK.SetEnabled(false);
      Engine().EndEngine();
    });
    if (FAILED(status)) fcLblHint.SetCaption(sInitializationFailed);
  }
  if (Engine().Active()) fcLblHint.SetCaption(sSelectFingerToRegister);
  HookEngineEvents();
}

void TFMRegister::HookEngineEvents() {
  // An earlier caller may have left an enrollment running.
  Engine().CancelEnroll();
  // Hooked after the cancel, so that what the cancel sets off isn't heard here. A result of
  // VARIANT_TRUE is -1 and reaches EngineEnroll as true.
  FHooks.emplace(Engine(), EngineHooks::Handlers{
                               .imageReceived = [this](auto&, auto&) { EngineImageReceived(); },
                               .featureInfo = [this](auto&, long quality) { EngineFeatureInfo(quality); },
                               .enroll = [this](auto&, VARIANT_BOOL result, auto&) { EngineEnroll(result); },
                           });
}

void TFMRegister::ImgFingerClick() {
  const int finger = FImgFinger->CurFinger;
  if (Engine().IsRegister()) {
    Engine().CancelEnroll();
    // FSelFinger still names the old finger here, so this must come before the new one is stored.
    PaintAtRest(FSelFinger);
  }
  // Locked until an enrollment succeeds or the question about deletion is answered.
  // StoreEnrollment reads the box, so duress has to be ticked before the finger is clicked.
  chkDuressFP.SetEnabled(false);
  ImgEllipse.SetVisible(false);
  ResetProgress();
  if (!IsFinger(finger)) return;

  FSelFinger = finger;
  // By the colour, not the state: a preselection passes the background colour to enroll a finger anew.
  if (FImgFinger->CurColor == kEnrolledColor || FImgFinger->CurColor == kDuressColor) {
    OfferDeletion(finger);
  } else {
    BeginEnrollment(finger);
  }
}

void TFMRegister::OfferDeletion(int finger) {
  if (AskYesNo(sDeleteFingerprint, MessageKind::kInformation).value_or(false)) {
    FImgFinger->PaintFinger(finger, gRegisterBackColor);
    fcLblHint.SetCaption(sSelectFingerToRegister);
    FFingerStates[finger - 1] = kDeleted;
    ForgetTemplates(finger);
    BitBtnOK.SetEnabled(true);
    SetActiveControl(BitBtnOK);
  }
  chkDuressFP.SetEnabled(true);
}

void TFMRegister::BeginEnrollment(int finger) {
  // Counted before anything else, so that a handler paused in FinishEnrollment finds itself
  // overtaken.
  ++FEnrollmentsBegun;
  const long presses = Engine().EnrollCount();
  fcLblHint.SetCaption(sPressFinger + std::to_string(presses));
  for (int mark = 1; mark <= kMaxPresses; ++mark) {
    // Presses that aren't needed count as done, which leaves the last marks for the real ones:
    // with presses one below kMaxPresses, mark 1 alone is coloured.
    if (presses <= kMaxPresses - mark) ColorMark(mark, kPressDoneColor);
  }
  FImgFinger->PaintFinger(finger, kEnrollingColor);
  ImgEllipse.SetVisible(true);
  ImgEllipse.Picture.Assign(ImgEllipsePic.Picture.Graphic());
  pnlBackGround.SetVisible(true);
  // If the engine refuses, the finger gets its resting colour back and the marks are hidden before
  // the error goes on to the caller.
  try {
    Engine().BeginEnroll();
  } catch (...) {
    ImgEllipse.SetVisible(false);
    ShowFailure();
    ResetProgress();
    throw;
  }
  PlayPrompt(gPromptWaitFor, Playback::kInBackground);
}

void TFMRegister::EngineImageReceived() {
  if (!Engine().IsRegister()) return;
  ShowLiveImage(Engine(), ImgEllipse, ImgEllipsePic, gRegisterBackColor);
  PlayPrompt(gPromptAcquired, Playback::kToItsEnd);
}

// A poor press shows the number needed unchanged and colours no mark. A good one with 3 needed
// shows 2 and colours mark kMaxPresses - 2; with 1 needed it colours mark kMaxPresses.
void TFMRegister::EngineFeatureInfo(long quality) {
  if (!Engine().IsRegister()) return;
  // The presses still needed, this one included.
  const std::int64_t needed = Engine().EnrollIndex();
  if (quality != kGoodQuality) {
    DrawCross(ImgEllipse, 35, 40, 15, 15);
    fcLblHint.SetCaption(sFingerprintQualityIsPoor + std::to_string(needed));
    WaitPumping(kPoorImagePause);
  } else {
    fcLblHint.SetCaption(sPressFinger + std::to_string(needed - 1));
    if (needed >= 1) ColorMark(kMaxPresses + 1 - needed, kPressDoneColor);
  }
  fcLblHint.Repaint();
  // Read again: presses during the pause have changed it.
  if (Engine().EnrollIndex() > 1) PlayPrompt(gPromptWaitFor, Playback::kToItsEnd);
  // Takes away the live image and the cross, which was drawn into this bitmap.
  ImgEllipse.Picture.Assign(ImgEllipsePic.Picture.Graphic());
}

void TFMRegister::EngineEnroll(bool succeeded) {
  if (!IsFinger(FSelFinger)) return;
  ImgEllipse.SetVisible(false);
  // A click during the pause in FinishEnrollment raises the count, say from 1 to 2; the marks then
  // belong to the newer enrollment and are left alone.
  const unsigned enrollment = FEnrollmentsBegun;
  if (succeeded) {
    FinishEnrollment();
  } else {
    ShowFailure();
    PlayPrompt(gPromptRegFail, Playback::kToItsEnd);
  }
  if (enrollment == FEnrollmentsBegun) ResetProgress();
  // With the OK button hidden, the dialog closes itself after one outcome, be it success or
  // failure.
  if (!BitBtnOK.Visible()) PostClose();
}

void TFMRegister::ShowFailure() {
  fcLblHint.SetCaption(sRegisterFailed);
  PaintAtRest(FSelFinger);
}

void TFMRegister::FinishEnrollment() {
  // Taken before the pause: a click during it may pick another finger, and the engine then starts afresh.
  const int finger = FSelFinger;
  const unsigned enrollment = FEnrollmentsBegun;
  // EngineEnroll(false) does what a failure needs, its reset and close included. The rethrow then
  // leaves the outer EngineEnroll, so those steps aren't run again.
  try {
    StoreEnrollment(finger);
  } catch (...) {
    // Without its templates, the enrollment has failed after all.
    EngineEnroll(false);
    throw;
  }
  // StoreEnrollment has read the box by now; clearing it keeps duress to this one finger.
  chkDuressFP.SetChecked(false);

  for (TLabel* mark : FProgressLabels) mark->SetColor(kEnrolledColor);
  WaitPumping(kOutcomePause);

  // The hint, the check box and the colour of its own finger belong to an enrollment begun meanwhile.
  const bool overtaken = enrollment != FEnrollmentsBegun;
  if (!overtaken) {
    fcLblHint.SetCaption(sRegisterSuccess);
    chkDuressFP.SetEnabled(true);
  }
  // If finger 3 is done and 7 was clicked in the pause, 3 still gets its colour; if 3 was clicked
  // again, it keeps the colour of the running enrollment.
  if (!overtaken || FSelFinger != finger) PaintAtRest(finger);
  BitBtnOK.SetEnabled(true);
  SetActiveControl(BitBtnOK);
  PlayPrompt(gPromptRegSuc, Playback::kToItsEnd);
}

void TFMRegister::StoreEnrollment(int finger) {
  // Everything is fetched first, so that an engine that fails half way leaves no half enrollment.
  Templates version9, version10;
  version9.registration = ToAnsi(Engine().GetRegTemplateText(kVersion9));
  version10.registration = ToAnsi(Engine().GetRegTemplateText(kVersion10));
  version9.verification = ToAnsi(Engine().TemplateVariantToText(Engine().GetVerTemplateVariant(kVersion9)));
  version10.verification = ToAnsi(Engine().TemplateVariantToText(Engine().GetVerTemplateVariant(kVersion10)));
  // A version other than 9 counts as 10. This is the last question to the engine, asked before the
  // first table is written.
  const Templates& inUse = Engine().FPEngineVersion() == kVersion9 ? version9 : version10;

  gRegTemplates9[finger] = version9.registration;
  gVerTemplates9[finger] = version9.verification;
  gRegTemplates10[finger] = version10.registration;
  gVerTemplates10[finger] = version10.verification;
  gRegTemplates[finger] = inUse.registration;
  gVerTemplates[finger] = inUse.verification;
  FFingerStates[finger - 1] = chkDuressFP.Checked() ? kDuress : kEnrolled;
  FEnrolledHere[finger] = true;

  // A dialog that was cancelled during a pause still hears the engine until the pause is over.
  if (ModalResult() == mrDiscard) return;
  FLastTemplate9 = version9.registration;
  FLastTemplate10 = version10.registration;
  FLastTemplate = inUse.registration;
}

void TFMRegister::PaintAtRest(int finger) {
  if (!IsFinger(finger)) return;
  const char state = FEnrolledHere[finger] ? FFingerStates[finger - 1] : kNotEnrolled;
  FImgFinger->PaintFinger(finger, StateColor(state, gRegisterBackColor));
}

// Draws two crossed bars into the image's bitmap, in the proportions of the control. For 160 by
// 213 with margin 35 and top 40, they span x from 35 to 125; 213 / 160 * 90 rounds to 120, so they
// end at y 160. The cast keeps 213 / 160 from being cut to 1.
void TFMRegister::DrawCross(TImage& image, int margin, int top, int barX, int barY) {
  if (!image.Picture.Graphic()) return;
  const TBounds& size = image.Bounds();
  const int width = size.width - 2 * margin;
  const int left = margin, right = left + width;
  const int bottom = top + std::lrint(static_cast<double>(size.height) / size.width * width);

  TCanvas& canvas = image.Picture.Graphic()->Canvas();
  const ScopedValue brush(canvas.BrushColor, clRed), pen(canvas.PenColor, clRed);
  const TPoint falling[] = {
      {left + barX, top}, {right, bottom - barY}, {right - barX, bottom}, {left, top + barY}};
  const TPoint rising[] = {
      {right - barX, top}, {right, top + barY}, {left + barX, bottom}, {left, bottom - barY}};
  canvas.Polygon(falling);
  canvas.Polygon(rising);
}

}  // namespace plindo

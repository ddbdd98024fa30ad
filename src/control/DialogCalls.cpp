// The three calls that run a dialog. Each dialog lives for one call and borrows the control's engine.
#include <algorithm>

#include "control/AFXPlindoMainImpl.h"
#include "dialogs/Check.h"
#include "dialogs/Register.h"
#include "lang/LangStr.h"
#include "platform/ui/MessageDialog.h"

namespace plindo {

// Sets the result before the body runs, so that a host which overlooks a failed HRESULT still
// reads false.
template <class Body>
HRESULT TAFXPlindoMain::DialogCall(VARIANT_BOOL* result, Body&& body) {
  if (result) *result = VARIANT_FALSE;
  return Answer(result, body);
}

HRESULT TAFXPlindoMain::Register(VARIANT_BOOL* Result) {
  return DialogCall(Result, [&] {
    TFMRegister dialog(this);
    PrepareEnrollment(dialog);
    // The dialog works on global tables. They are copied only on acceptance, so after a cancelled
    // dialog the getters still give the previous enrollment.
    if (dialog.ShowModal() == mrOk && dialog.BitBtnOK.Enabled()) {
      FRegTemplates9 = gRegTemplates9;
      FVerTemplates9 = gVerTemplates9;
      FRegTemplates10 = gRegTemplates10;
      FVerTemplates10 = gVerTemplates10;
      FCheckFinger = dialog.FFingerStates;
    }
    // Taken over even when the dialog was cancelled, so these can differ from the tables above.
    FRegisterTemplate = dialog.FLastTemplate;
    FLastTemplate9 = dialog.FLastTemplate9;
    FLastTemplate10 = dialog.FLastTemplate10;
    return !FRegisterTemplate.empty();
  });
}

void TAFXPlindoMain::PrepareEnrollment(TFMRegister& dialog) {
  dialog.FEngine = FEngine.get();
  dialog.StartEngine();

  if (FCheckFinger.empty()) FCheckFinger.assign(kFingerCount, kNotEnrolled);
  // Changes the member itself, so the duress marks do not come back when support is switched on
  // later.
  if (!FIsSupportDuress) std::ranges::replace(FCheckFinger, kDuress, kEnrolled);
  dialog.SetFingerStates(FCheckFinger);
  dialog.chkDuressFP.SetVisible(FIsSupportDuress);

  if (!dialog.FImgFinger->Enabled() || !IsFinger(FDefaultRegFinger)) return;
  // Reached only with a usable default finger. Otherwise the person has to choose one and needs
  // the buttons.
  if (FIsAutoRegister) {
    dialog.BitBtnOK.SetVisible(false);
    dialog.BitBtnCancel.SetVisible(false);
  }
  dialog.FImgFinger->CurFinger = FDefaultRegFinger;
  // The colour of a free finger, so that an enrolled one is enrolled anew, not offered for deletion.
  dialog.FImgFinger->CurColor = kBackColor;
  // Acts on CurFinger and CurColor, so both have to be set before it.
  dialog.ImgFingerClick();
}

HRESULT TAFXPlindoMain::Verify(VARIANT_BOOL* Result) {
  return DialogCall(Result, [&] {
    // Optional so that the dialog can be destroyed before the message below is shown.
    std::optional<TFMCheck> dialog(this);
    dialog->FEngine = FEngine.get();
    // Stands outside the try, so an error from Engine() reaches DialogCall and does not show the
    // data message.
    const std::string chosen = Engine().FPEngineVersion() == kVersion9 ? FLastTemplate9 : FLastTemplate10;
    if (FRegisterTemplate.empty()) return false;
    try {
      dialog->StartEngine();
      dialog->FTriesLeft = FVerifyCount;
      dialog->FRegTemplate = Bstr(ToWide(chosen));
      dialog->FFingerStates = FCheckFinger;
      dialog->HookEngineEvents();
      const bool matched = dialog->ShowModal() == mrOk;
      FVerifyTemplate = dialog->FCapturedTemplate;
      return matched;
    } catch (...) {
      // Freed first, so that presses during the message reach nothing.
      dialog.reset();
    }
    ShowMessage(sFPDataErr, MessageKind::kWarning);
    return false;
  });
}

HRESULT TAFXPlindoMain::GetVerTemplate(VARIANT_BOOL* Result) {
  return DialogCall(Result, [&] {
    TFMCheck dialog(this);
    dialog.FEngine = FEngine.get();
    dialog.StartEngine();
    dialog.FMatchMode = false;
    dialog.FFingerStates = FCheckFinger;
    dialog.HookEngineEvents();
    // Started before ShowModal, which does not return until the dialog closes.
    dialog.TimerCloseWindow.Start(std::chrono::seconds(FDefaultWindowClose));
    if (!FVerHint.empty()) dialog.SetCaption(FVerHint);
    const bool captured = dialog.ShowModal() == mrOk;
    // Stored even when the dialog did not end with mrOk, so it can replace an earlier template
    // while the call answers false.
    FVerifyTemplate = dialog.FCapturedTemplate;
    return captured;
  });
}

}  // namespace plindo

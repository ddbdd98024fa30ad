/*
 * Builds the enrollment form and handles its buttons, its close and the state it shares with the
 * enrollment steps in RegisterSequence.cpp. Construction clears the global template tables, so
 * they hold the work of one dialog at a time. FFingerStates records the state of each finger, and
 * an enabled OK button stands for changes to accept. OK turns those states into what the caller
 * reads, Cancel asks first, and the close query unhooks and ends the engine.
 */
#include "dialogs/Register.h"

#include <algorithm>

#include "lang/IniLang.h"
#include "lang/LangStr.h"
#include "platform/ui/MessageDialog.h"

namespace plindo {
namespace {

constexpr TPoint kHandsPlace{23, 263};

TFont DialogFont(TColor color = clWindowText) { return {.Height = -13, .Color = color}; }

TDesign Mark(const char* name, int left, int width) {
  return {.name = name, .bounds = {left, 2, width, 7}, .color = clSilver};
}

}  // namespace

TFMRegister::TFMRegister(TComponent* owner)
    : TForm(owner, {.name = "FMRegister", .bounds = {0, 0, 448, 428}, .color = kBackColor}),
      ImgHint(*this, {"ImgHint", {232, 1, 216, 125}}),
      Label1(*this,
             {.name = "Label1", .bounds = {239, 161, 87, 16}, .font = DialogFont(clWhite), .visible = false}),
      Label2(*this,
             {.name = "Label2", .bounds = {240, 204, 87, 16}, .font = DialogFont(clWhite), .visible = false}),
      // This text ("sensor unavailable") is seen only after a start failure that has no message of its own.
      fcLblHint(*this,
                {.name = "fcLblHint",
                 .bounds = {268, 18, 177, 46},
                 .caption = "指纹仪不可用",
                 .font = DialogFont(clYellow)},
                {.alignment = TAlignment::kRight, .wordWrap = true, .transparent = true}),
      ImgEllipse(*this, {.name = "ImgEllipse", .bounds = {67, 35, 160, 213}, .visible = false},
                 {.transparent = true}),
      ImgEllipsePic(*this, {.name = "ImgEllipsePic", .bounds = {286, 35, 160, 213}, .visible = false},
                    {.transparent = true}),
      pnlBackGround(*this, {.name = "pnlBackGround", .bounds = {309, 81, 133, 11}, .color = kBackColor}),
      lbFirst(pnlBackGround, Mark("lbFirst", 3, 19)),
      lbSecord(pnlBackGround, Mark("lbSecord", 26, 19)),
      lbThird(pnlBackGround, Mark("lbThird", 49, 19)),
      lbFourth(pnlBackGround, Mark("lbFourth", 72, 19)),
      lbSuccess(pnlBackGround, Mark("lbSuccess", 95, 35)),
      BitBtnOK(*this,
               {.name = "BitBtnOK", .bounds = {325, 329, 86, 25}, .font = DialogFont(), .enabled = false},
               {.glyph = "GLYPH_OK", .isDefault = true, .modalResult = mrOk}),
      BitBtnCancel(*this, {.name = "BitBtnCancel", .bounds = {326, 369, 86, 25}, .font = DialogFont()},
                   {.glyph = "GLYPH_CANCEL", .isCancel = true}),
      chkDuressFP(*this, {.name = "chkDuressFP",
                          .bounds = {325, 292, 137, 17},
                          .caption = "Duress Fingerprint",
                          .font = DialogFont()}) {
  Scaled = false;
  OnCloseQuery = [this](bool&) { FormCloseQuery(); };
  BitBtnOK.OnClick = [this] { BitBtnOKClick(); };
  BitBtnCancel.OnClick = [this] { BitBtnCancelClick(); };
  FormCreate();
}

void TFMRegister::FormCreate() {
  TranslateForm(*this);
  // Kept hidden as a clean copy: ImgEllipse is drawn over during the presses and filled from this
  // one again.
  ImgEllipsePic.Picture.LoadFromResource("ELLIPSE");
  ImgHint.Picture.LoadFromResource("HINT");
  gRegisterBackColor = kBackColor;
  for (int finger = 1; finger <= kFingerCount; ++finger) ForgetTemplates(finger);
  // Needs gRegisterBackColor from above, the colour in which the marks are reset.
  ResetProgress();

  FImgFinger = std::make_unique<TImgFinger>(*this, kHandsPlace);
  FImgFinger->OnClick = [this] { ImgFingerClick(); };
  FImgFinger->LoadHandPicture();

  // After the translation: these four come from the message strings, whatever the form's section says.
  SetCaption(sRegisterTitle);
  BitBtnOK.SetCaption(sBtnOK);
  BitBtnCancel.SetCaption(sBtnCancel);
  chkDuressFP.SetCaption(sDuressCheck);
}

void TFMRegister::FormCloseQuery() {
  // Unhooked before the engine ends, so that ending it can't call handlers that use the picture
  // freed below.
  FHooks.reset();
  // An engine that won't end must not keep the dialog open, and its enrollments out of reach.
  ShowingErrors([&] { Engine().EndEngine(); });
  FImgFinger.reset();
}

void TFMRegister::SetFingerStates(const std::string& states) {
  PaintFingerStates(*FImgFinger, states, gRegisterBackColor);
  FFingerStates = states;
  // Brings the string to ten characters: "11" becomes "1100000000", and whatever follows the tenth
  // is cut off.
  FFingerStates.resize(kFingerCount, kNotEnrolled);
}

// Deleted fingers leave the dialog as not enrolled: "1203000000" becomes "1003000000".
void TFMRegister::BitBtnOKClick() { std::ranges::replace(FFingerStates, kDeleted, kNotEnrolled); }

// An enabled OK button means that a finger was enrolled or deleted. Yes goes on as if OK had been
// clicked, no discards, and a question closed without an answer leaves the dialog open.
// FFingerStates and the global tables aren't rolled back, so a caller has to go by mrDiscard.
void TFMRegister::BitBtnCancelClick() {
  if (BitBtnOK.Enabled()) {
    const std::optional<bool> keep = AskYesNo(sCancelFingerprintChanged, MessageKind::kWarning);
    if (!keep.has_value()) return;
    if (*keep) return BitBtnOK.Click();
  }
  FLastTemplate = FLastTemplate9 = FLastTemplate10 = "";
  SetModalResult(mrDiscard);
}

void TFMRegister::ResetProgress() {
  pnlBackGround.SetVisible(false);
  for (TLabel* mark : FProgressLabels) mark->SetColor(gRegisterBackColor);
}

// The number is checked here, because callers work it out from press counts that the engine
// reports; mark 1 is item 0.
void TFMRegister::ColorMark(std::int64_t mark, TColor color) {
  if (mark >= 1 && mark <= std::ssize(FProgressLabels)) FProgressLabels[mark - 1]->SetColor(color);
}

// Takes a number from 1 to 10; the at() behind the tables throws for another.
void TFMRegister::ForgetTemplates(int finger) {
  for (TTemplateTable* table : {&gRegTemplates, &gVerTemplates, &gRegTemplates9, &gVerTemplates9,
                                &gRegTemplates10, &gVerTemplates10}) {
    (*table)[finger].clear();
  }
}

}  // namespace plindo

// The enrollment dialog: the person picks a finger on two hands and presses it until it is enrolled.
// Register.cpp has the form, its buttons and its close; RegisterSequence.cpp has the enrollment.
#pragma once

#include "dialogs/SensorDialog.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Panel.h"

namespace plindo {

// The work of the latest enrollment dialog of any control, accepted or not: registration and verification
// templates of the version in use, of version "9" and of version "10".
inline TTemplateTable gRegTemplates, gVerTemplates, gRegTemplates9, gVerTemplates9, gRegTemplates10,
    gVerTemplates10;

inline TColor gRegisterBackColor = 0;

// The result of leaving through Cancel without keeping the changes.
constexpr int mrDiscard = 101;

class TFMRegister : public TForm {
 public:
  explicit TFMRegister(TComponent* owner);

  TImage ImgHint;
  TLabel Label1, Label2, fcLblHint;
  TImage ImgEllipse, ImgEllipsePic;
  TPanel pnlBackGround;
  TLabel lbFirst, lbSecord, lbThird, lbFourth, lbSuccess;
  TBitBtn BitBtnOK, BitBtnCancel;
  TCheckBox chkDuressFP;
  // Gone once the dialog has closed.
  std::unique_ptr<TImgFinger> FImgFinger;

  // Lent by the caller before StartEngine.
  TVeltOstrel* FEngine = nullptr;
  // Always ten characters.
  std::string FFingerStates = std::string(kFingerCount, kNotEnrolled);
  // The registration templates of the last finger enrolled: of the version in use, of "9" and of "10".
  std::string FLastTemplate, FLastTemplate9, FLastTemplate10;

  // Starts the engine, says how that went, and hooks its events.
  void StartEngine();
  void SetFingerStates(const std::string& states);
  // Acts on the picture's CurFinger and CurColor.
  void ImgFingerClick();

 private:
  void FormCreate();
  void FormCloseQuery();
  void BitBtnOKClick();
  void BitBtnCancelClick();
  void ResetProgress();
  // Marks are numbered 1 to 5; any other number names none.
  void ColorMark(std::int64_t mark, TColor color);
  static void ForgetTemplates(int finger);

  TVeltOstrel& Engine() { return RequireEngine(FEngine); }
  void HookEngineEvents();
  void OfferDeletion(int finger);
  void BeginEnrollment(int finger);
  void EngineImageReceived();
  void EngineFeatureInfo(long quality);
  void EngineEnroll(bool succeeded);
  void ShowFailure();
  void FinishEnrollment();
  void StoreEnrollment(int finger);
  // In the background colour, unless this dialog holds an enrollment of the finger.
  void PaintAtRest(int finger);
  static void DrawCross(TImage& image, int margin, int top, int barX, int barY);

  // The finger picked last.
  int FSelFinger = 0;
  // Tells a handler that paused whether a newer enrollment has begun meanwhile.
  unsigned FEnrollmentsBegun = 0;
  PerFinger<bool> FEnrolledHere;
  const std::array<TLabel*, 5> FProgressLabels{&lbFirst, &lbSecord, &lbThird, &lbFourth, &lbSuccess};
  std::optional<EngineHooks> FHooks;
};

}  // namespace plindo

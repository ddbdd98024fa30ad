// The control: the form that hosts embed, and its automation interface. The members are spread by subject:
//   AFXPlindoMainImpl.cpp  creation, events and the language file
//   FormProperties.cpp     the standard properties of the form
//   DialogCalls.cpp        enrollment and verification
//   EngineCalls.cpp        what passes through to the engine
//   Settings.cpp           the template getters and the settings
#pragma once

#include "dialogs/Fingers.h"
#include "engine/VeltOstrel.h"
#include "platform/ole/ActiveForm.h"
#include "platform/ole/ActiveFormFactory.h"
#include "veltplindo_TLB.h"

namespace plindo {

// Declared only, since PrepareEnrollment takes it by reference. Code that uses its members
// includes dialogs/Register.h.
class TFMRegister;

// The factory of AFXPlindoMain, made when the library loads.
extern TActiveFormFactory gClassFactory;

// Holds the engine, the results of the last dialogs and the settings for the next one. The dialog
// calls copy results into the members, and the getters read them from there later without the
// device. Automation bodies run inside Answer, Guarded or the two wrappers declared below, so that
// an exception does not cross into the host.
class TAFXPlindoMain final : public TActiveFormOf<IAFXPlindoMain> {
 public:
  TAFXPlindoMain();

  // Steps in for EncodeTemplate1 alone, when its destination arrives as a reference to a variant.
  // Other calls go to the base class unchanged.
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD kind, DISPPARAMS* arguments, VARIANT* result,
                      EXCEPINFO* failure, UINT* badArgument) override;

  STDMETHODIMP get_Visible(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_Visible(VARIANT_BOOL Value) override;
  STDMETHODIMP get_AutoScroll(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_AutoScroll(VARIANT_BOOL Value) override;
  STDMETHODIMP get_AutoSize(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_AutoSize(VARIANT_BOOL Value) override;
  STDMETHODIMP get_AxBorderStyle(TxActiveFormBorderStyle* Value) override;
  STDMETHODIMP put_AxBorderStyle(TxActiveFormBorderStyle Value) override;
  STDMETHODIMP get_Caption(BSTR* Value) override;
  STDMETHODIMP put_Caption(BSTR Value) override;
  STDMETHODIMP get_Color(OLE_COLOR* Value) override;
  STDMETHODIMP put_Color(OLE_COLOR Value) override;
  STDMETHODIMP get_Font(IFontDisp** Value) override;
  STDMETHODIMP put_Font(IFontDisp* Value) override;
  // Takes a pointer to the font pointer, which it unwraps before sharing put_Font's path.
  STDMETHODIMP putref_Font(IFontDisp** Value) override;
  STDMETHODIMP get_KeyPreview(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_KeyPreview(VARIANT_BOOL Value) override;
  STDMETHODIMP get_PixelsPerInch(long* Value) override;
  STDMETHODIMP put_PixelsPerInch(long Value) override;
  STDMETHODIMP get_PrintScale(TxPrintScale* Value) override;
  STDMETHODIMP put_PrintScale(TxPrintScale Value) override;
  STDMETHODIMP get_Scaled(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_Scaled(VARIANT_BOOL Value) override;
  STDMETHODIMP get_Active(VARIANT_BOOL* Value) override;
  STDMETHODIMP get_DropTarget(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_DropTarget(VARIANT_BOOL Value) override;
  STDMETHODIMP get_HelpFile(BSTR* Value) override;
  STDMETHODIMP put_HelpFile(BSTR Value) override;
  STDMETHODIMP get_DoubleBuffered(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_DoubleBuffered(VARIANT_BOOL Value) override;
  STDMETHODIMP get_VisibleDockClientCount(long* Value) override;
  STDMETHODIMP get_Enabled(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_Enabled(VARIANT_BOOL Value) override;
  STDMETHODIMP get_Cursor(short* Value) override;
  STDMETHODIMP put_Cursor(short Value) override;
  // True when a registration template is there after the dialog, which is not the same as the
  // dialog having been accepted.
  STDMETHODIMP Register(VARIANT_BOOL* Result) override;
  // Answers false without showing the dialog while there is no registration template.
  STDMETHODIMP Verify(VARIANT_BOOL* Result) override;
  STDMETHODIMP get_VerifyCount(long* Value) override;
  STDMETHODIMP put_VerifyCount(long Value) override;
  STDMETHODIMP get_VerifyTemplate(BSTR* Value) override;
  STDMETHODIMP put_VerifyTemplate(BSTR Value) override;
  // Captures a template without matching it, in a dialog whose timer runs for DefaultWindowClose
  // seconds.
  STDMETHODIMP GetVerTemplate(VARIANT_BOOL* Result) override;
  STDMETHODIMP get_ParentFont(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_ParentFont(VARIANT_BOOL Value) override;
  // Works on a copy of ARegTemplate, so the host's own text stays as it was.
  STDMETHODIMP MatchFinger(BSTR ARegTemplate, BSTR AVerTemplate, VARIANT_BOOL* Result) override;
  STDMETHODIMP get_Threshold(long* Value) override;
  STDMETHODIMP put_Threshold(long Value) override;
  STDMETHODIMP get_OneToOneThreshold(long* Value) override;
  STDMETHODIMP put_OneToOneThreshold(long Value) override;
  // One character for each finger. A longer text is cut on the way in, and an empty one is filled
  // up by the next Register.
  STDMETHODIMP get_CheckFinger(BSTR* Value) override;
  STDMETHODIMP put_CheckFinger(BSTR Value) override;
  STDMETHODIMP get_EnrollCount(long* Value) override;
  // A count outside 1 to kMaxPresses is ignored, and the engine keeps the one it has.
  STDMETHODIMP put_EnrollCount(long Value) override;
  // A version other than "9" and "10" gives an empty text.
  STDMETHODIMP GetRegFingerTemplateEx(BSTR AFPEngineVersion, long AFingerOrder, BSTR* Result) override;
  STDMETHODIMP CompressTemplate(BSTR ATemplate, VARIANT* Value) override;
  // A version other than "9" is treated as "10", unlike in GetRegFingerTemplateEx.
  STDMETHODIMP GetVerFingerTemplateEx(BSTR AFPEngineVersion, long AFingerOrder, BSTR* Result) override;
  STDMETHODIMP MatchFingerAsVariant(VARIANT ARegTemplate, VARIANT AVerTemplate,
                                    VARIANT_BOOL* Result) override;
  STDMETHODIMP get_DefaultRegFinger(long* Value) override;
  // A number that IsFinger refuses is ignored, so a finger once chosen can be replaced but not
  // taken back.
  STDMETHODIMP put_DefaultRegFinger(long Value) override;
  STDMETHODIMP get_DefaultWindowClose(long* Value) override;
  STDMETHODIMP put_DefaultWindowClose(long Value) override;
  STDMETHODIMP get_SetVerHint(BSTR* Value) override;
  STDMETHODIMP put_SetVerHint(BSTR Value) override;
  STDMETHODIMP DecodeTemplate1(BSTR ASour, VARIANT* ADest, VARIANT_BOOL* Value) override;
  // ADest goes in and out. A script's variable gets here only after Invoke has rebound it.
  STDMETHODIMP EncodeTemplate1(VARIANT ASour, BSTR* ADest, VARIANT_BOOL* Value) override;
  STDMETHODIMP get_IsAutoRegister(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_IsAutoRegister(VARIANT_BOOL Value) override;
  STDMETHODIMP SetOneToOnePara(long ADoLearning, long AMatchSecurity) override;
  // Answers the engine's start code, or -1 when the engine raises before giving one. A successful
  // start also fills FSensorSN.
  STDMETHODIMP InitSensor(long* Value) override;
  // Gives the number stored by InitSensor and does not ask the sensor again.
  STDMETHODIMP get_SensorSN(BSTR* Result) override;
  STDMETHODIMP SetLanguageFile(BSTR FileName, VARIANT_BOOL* Value) override;
  // Answers an empty text when decoding or encoding fails.
  STDMETHODIMP ConvertTemplateToEmStr(BSTR Template, BSTR* Result) override;
  // Counts fingers from 0, where GetRegFingerTemplateEx counts from 1.
  STDMETHODIMP getRegtTemplateStrArrayEx(BSTR AFPEngineVersion, long fingerid, BSTR* Result) override;
  STDMETHODIMP get_FPEngineVersion(BSTR* Value) override;
  STDMETHODIMP put_FPEngineVersion(BSTR Value) override;
  STDMETHODIMP SetTemplateLen(VARIANT* ATemplate, long ALen, long* Value) override;
  STDMETHODIMP get_Quality(long* Value) override;
  STDMETHODIMP GetTemplateEx(BSTR AFPEngineVersion, BSTR* Value) override;
  STDMETHODIMP GetRegFingerTemplate(long AFingerOrder, BSTR* Result) override;
  STDMETHODIMP GetVerFingerTemplate(long AFingerOrder, BSTR* Result) override;
  STDMETHODIMP getRegtTemplateStrArray(long fingerid, BSTR* Result) override;
  STDMETHODIMP get_RegisterTemplate(BSTR* Value) override;
  STDMETHODIMP put_RegisterTemplate(BSTR Value) override;
  STDMETHODIMP get_IsSupportDuress(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_IsSupportDuress(VARIANT_BOOL Value) override;
  STDMETHODIMP get_LowestQuality(long* Value) override;
  STDMETHODIMP put_LowestQuality(long Value) override;
  // The same value as Quality, under a second name.
  STDMETHODIMP get_LastQuality(long* Value) override;
  STDMETHODIMP get_DisableSound(VARIANT_BOOL* Value) override;
  STDMETHODIMP put_DisableSound(VARIANT_BOOL Value) override;

 private:
  // Empty because the control offers no property pages.
  void DeclarePropertyPages(const TDefinePropertyPage&) override {}
  // Holds one sink at a time: a new one takes the place of the last.
  void AttachEventSink(IDispatch* eventSink) override { FEvents = eventSink; }
  void WireFormEvents() override;

  // Runs through the OnCreate handler that the constructor sets, not by a direct call.
  void ActiveFormCreate();
  // False when the person has been told why there is no engine.
  bool CreateEngine();
  void FireOnActivate();
  void FireOnClick();
  void FireOnCreate();
  void FireOnDblClick();
  void FireOnDeactivate();
  void FireOnDestroy();
  void FireOnPaint();
  // The key is passed by reference because the host may replace it.
  void FireOnKeyPress(char& key);

  // For members that cannot go on without an engine: the result is a reference, so RequireEngine
  // has to deal with a null FEngine first. The dialogs are handed FEngine.get() instead.
  TVeltOstrel& Engine() { return RequireEngine(FEngine.get()); }
  // The error boundary of a standard property's setter, which also tells the container of a change.
  template <class Getter, class Body>
  HRESULT Changing(const wchar_t* property, Getter getter, Body&& body);
  // The error boundary of a call that runs a dialog. Its result is false from the start.
  template <class Body>
  HRESULT DialogCall(VARIANT_BOOL* result, Body&& body);
  // Has to run before ShowModal. With a default finger set it also selects that finger, as if the
  // person had clicked it.
  void PrepareEnrollment(TFMRegister& dialog);

  // Null when its creation failed.
  std::unique_ptr<TVeltOstrel> FEngine;
  // The registration templates of the last Register: of the version in use, of "9" and of "10".
  std::string FRegisterTemplate, FLastTemplate9, FLastTemplate10;
  // The tables of the last accepted enrollment dialog.
  TTemplateTable FRegTemplates9, FVerTemplates9, FRegTemplates10, FVerTemplates10;
  // What the last Verify or GetVerTemplate dialog captured, matched or not, or what the host has
  // put here since.
  std::string FVerifyTemplate;
  // The tries that the next Verify allows.
  long FVerifyCount = 3;
  // The finger-state string; at most ten characters.
  std::string FCheckFinger;
  // 0 stands for no finger, and Register then waits for the person to choose one.
  long FDefaultRegFinger = 0;
  // In seconds.
  long FDefaultWindowClose = 5;
  // The caption of GetVerTemplate's dialog. Empty leaves the dialog its own.
  std::string FVerHint;
  // Hides the OK and Cancel buttons of Register, but only when a default finger starts the
  // enrollment.
  bool FIsAutoRegister = false;
  std::string FSensorSN;
  ComPtr<IDispatch> FEvents;
  // When false, the next Register turns duress marks in FCheckFinger into plain enrolled ones.
  bool FIsSupportDuress = false;
  // File names are appended to it as it stands, so it has to end in a separator.
  std::string FResourceFolder;
};

}  // namespace plindo

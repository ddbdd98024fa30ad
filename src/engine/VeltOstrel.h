// The only path to the outside fingerprint engine. It adds no behaviour: a failure is raised to the caller,
// and an event goes to whichever handler is hooked.
#pragma once

#include <functional>

#include "engine/IVeltOstrel.h"
#include "platform/ole/OleControl.h"

namespace plindo {

// Declared ahead because the handler types below name it as their sender.
class TVeltOstrel;

using TVeltOstrelOnFeatureInfo = std::function<void(TVeltOstrel& ASender, long AQuality)>;
using TVeltOstrelOnImageReceived = std::function<void(TVeltOstrel& ASender, VARIANT_BOOL& AImageValid)>;
using TVeltOstrelOnEnroll =
    std::function<void(TVeltOstrel& ASender, VARIANT_BOOL ActionResult, const VARIANT& ATemplate)>;
using TVeltOstrelOnCapture = TVeltOstrelOnEnroll;
using TVeltOstrelOnCaptureToFile = std::function<void(TVeltOstrel& ASender, VARIANT_BOOL ActionResult)>;
using TVeltOstrelOnEnrollToFile = TVeltOstrelOnCaptureToFile;
using TVeltOstrelNotifyEvent = std::function<void(TVeltOstrel& ASender)>;

// Properties go through TOleControl by dispatch id, while methods go through the slots of
// IVeltOstrel by way of Call. The two number spaces are independent, so an id here says nothing
// about a slot there.
class TVeltOstrel final : public TOleControl {
 public:
  // InitControlData runs before the base class exists, which is possible because it is static and
  // touches no member.
  explicit TVeltOstrel(TComponent* owner) : TOleControl(owner, InitControlData()) {}

  // An empty field means that its event is dropped. A handler may reassign its own field while it
  // runs, since a copy is what gets called.
  TVeltOstrelOnFeatureInfo OnFeatureInfo;
  // The one event whose argument the handler can change.
  TVeltOstrelOnImageReceived OnImageReceived;
  // The template is a reference into the event's arguments, so a handler that needs it later must
  // copy it.
  TVeltOstrelOnEnroll OnEnroll;
  TVeltOstrelOnCapture OnCapture;
  TVeltOstrelOnCaptureToFile OnCaptureToFile;
  TVeltOstrelOnEnrollToFile OnEnrollToFile;
  TVeltOstrelNotifyEvent OnFingerTouching;
  TVeltOstrelNotifyEvent OnFingerLeaving;

  // The properties are not cached in this class: reading one asks the control each time. That is
  // why the getters are not const.
  long EnrollCount() { return GetIntegerProp(kEnrollCount); }
  void SetEnrollCount(long value) { SetIntegerProp(kEnrollCount, value); }
  long Threshold() { return GetIntegerProp(kThreshold); }
  void SetThreshold(long value) { SetIntegerProp(kThreshold, value); }
  bool Active() { return GetBooleanProp(kActive); }
  bool IsRegister() { return GetBooleanProp(kIsRegister); }
  long EnrollIndex() { return GetIntegerProp(kEnrollIndex); }
  long OneToOneThreshold() { return GetIntegerProp(kOneToOneThreshold); }
  void SetOneToOneThreshold(long value) { SetIntegerProp(kOneToOneThreshold, value); }
  Bstr SensorSN() { return GetStringProp(kSensorSN); }
  Bstr FPEngineVersion() { return GetStringProp(kFPEngineVersion); }
  void SetFPEngineVersion(std::wstring_view value) { SetStringProp(kFPEngineVersion, value); }
  long CaptureQuality() { return GetIntegerProp(kCaptureQuality); }
  long LowestQuality() { return GetIntegerProp(kLowestQuality); }
  void SetLowestQuality(long value) { SetIntegerProp(kLowestQuality, value); }

  // The rest of the engine's properties, which the control has no use for.
  long SensorIndex() { return GetIntegerProp(kSensorIndex); }
  Bstr VerTplFileName() { return GetStringProp(kVerTplFileName); }
  Bstr RegTplFileName() { return GetStringProp(kRegTplFileName); }
  long ImageWidth() { return GetIntegerProp(kImageWidth); }
  long ImageHeight() { return GetIntegerProp(kImageHeight); }
  long SensorCount() { return GetIntegerProp(kSensorCount); }
  long TemplateLen() { return GetIntegerProp(kTemplateLen); }
  bool EngineValid() { return GetBooleanProp(kEngineValid); }
  bool ForceSecondMatch() { return GetBooleanProp(kForceSecondMatch); }
  void SetForceSecondMatch(bool value) { SetBooleanProp(kForceSecondMatch, value); }

  // A parameter passed by reference is in and out; `changed` is out.
  VARIANT_BOOL MatchVariantTemplates(VARIANT& regTemplate, const VARIANT& verTemplate, bool learning,
                                     VARIANT_BOOL& changed);
  void PaintImageAt(HDC dc, long left, long top, long width, long height, COLORREF backColor);
  void BeginEnroll();
  // There are two kinds of failure: a failed call raises, while a missing driver or sensor comes
  // back as a code. A caller has to compare the result with kEngineStarted.
  long InitEngine();
  void CancelEnroll();
  // The result tells whether the engine did the work, apart from the exception for a failed call.
  // VARIANT_TRUE is -1, so compare with VARIANT_FALSE and not with true, which would be 1.
  VARIANT_BOOL DecodeTemplate(BSTR text, VARIANT& decoded);
  // The caller owns the string that is written to `text` and has to free it, unlike the methods
  // that return a Bstr.
  VARIANT_BOOL EncodeTemplate(const VARIANT& source, BSTR& text);
  void EndEngine();
  Bstr TemplateVariantToText(const VARIANT& source);
  // The engine gets the address of the string in `regTemplate` and may replace it, so a raw
  // pointer taken from it earlier must not be used afterwards.
  VARIANT_BOOL MatchTextTemplates(Bstr& regTemplate, BSTR verTemplate, bool learning, VARIANT_BOOL& changed);
  Bstr GetTemplateText();
  void SetOneToOneParams(long learning, long security);
  _variant_t CompressTemplate(BSTR text);
  // Changes `target` in place. The returned number is the engine's own result.
  long SetTemplateLength(VARIANT& target, long length);
  // The version is passed as text, such as kVersion9 or kVersion10.
  Bstr GetRegTemplateText(std::wstring_view version);
  _variant_t GetVerTemplateVariant(std::wstring_view version);

 private:
  // Dispatch ids that the engine defines, so they can't be renumbered. For instance, kThreshold is
  // 21, although Slot21 in IVeltOstrel is a placeholder for a method.
  enum Property : DISPID {
    kEnrollCount = 6,
    kThreshold = 21,
    kActive = 32,
    kSensorIndex = 37,
    kIsRegister = 40,
    kVerTplFileName = 43,
    kRegTplFileName = 44,
    kEnrollIndex = 47,
    kOneToOneThreshold = 49,
    kSensorSN = 50,
    kFPEngineVersion = 51,
    kImageWidth = 52,
    kImageHeight = 53,
    kSensorCount = 54,
    kTemplateLen = 55,
    kEngineValid = 56,
    kForceSecondMatch = 71,
    kCaptureQuality = 229,
    kLowestQuality = 230,
  };

  static const TControlData& InitControlData();
  // `index` is a position in the table of event ids, not an id: feature information has index 0
  // and id 5.
  void InvokeEvent(size_t index, const TEventArguments& arguments) override;

  ComPtr<IVeltOstrel> GetEngineIntf();
  void EnsureEngineIntf();
  void BindEngineIntf();
  // Defined in VeltOstrel.cpp, so it can be used just there. The public wrappers give other files
  // a way in.
  template <class Method, class... Arguments>
  void Call(Method method, Arguments... arguments);

  // Null until the first method call, then kept for later ones.
  ComPtr<IVeltOstrel> FEngineIntf;
};

// The engine that a pointer names; raises a clear error when the control has none.
TVeltOstrel& RequireEngine(TVeltOstrel* engine);

}  // namespace plindo

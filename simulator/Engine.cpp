/*
 * Plays the engine's calls, properties and events without a sensor. Each call that goes through
 * Scripted is recorded, then either does its work or returns the failure that the script names. A
 * press comes in as a window message, passes through WindowProc, Press and CountPress, and leaves
 * as events that Raise and CallSink hand to the connected sink. The property values are shared
 * state: Active decides whether a press is felt at all, and IsRegister whether it goes to the
 * enrollment or becomes a capture.
 */
#include "simulator/Engine.h"

#include "platform/com/Variant.h"
#include "simulator/Fingerprint.h"

namespace simulator {
namespace {

using namespace plindo;

// Names only the properties that the engine's own code reads or sets; the constructor lists the
// others by bare number.
enum : DISPID {
  kEnrollCount = 6,
  kActive = 32,
  kIsRegister = 40,
  kEnrollIndex = 47,
  kVersion = 51,
  kQuality = 229
};
enum : DISPID {
  kOnTouching = 1,
  kOnLeaving = 3,
  kOnFeatureInfo = 5,
  kOnImage = 8,
  kOnEnroll = 9,
  kOnCapture = 10
};

constexpr long kGoodImage = 87, kPoorImage = 12;
constexpr long kLongestTemplate = 4096;

std::string Describe(long number) { return std::to_string(number); }
std::string Describe(BSTR text) { return text ? "'" + ToAnsi(View(text)) + "'" : "null"; }
// A true flag in a variant reads "bool -1", as VARIANT_TRUE is -1. Types without a case go through
// ToText, so an array shows its text and others give "<>".
std::string Describe(const VARIANT& value) {
  switch (value.vt) {
    case VT_I4: return Describe(value.lVal);
    case VT_BOOL: return "bool " + Describe(value.boolVal);
    case VT_BSTR: return Describe(value.bstrVal);
    default: return "<" + ToAnsi(ToText(value)) + ">";
  }
}

// Records a call, and runs it or fails it as the script says.
template <class Body, class... Arguments>
HRESULT Scripted(const char* name, Body&& body, const Arguments&... arguments) {
  return Guarded([&] {
    Script& script = gRig.script;
    // Recording comes before the body, so the list shows arguments as they were passed, and failed
    // calls too: "MatchTextTemplates('reg/9/A', 'ver/9/A', -1)".
    if (script.recording) {
      std::string list;
      ((list += (list.empty() ? "" : ", ") + Describe(arguments)), ...);
      script.calls.push_back(name + ("(" + list + ")"));
    }
    const auto scripted = script.results.empty() ? script.results.end() : script.results.find(name);
    const HRESULT result = scripted == script.results.end() ? S_OK : scripted->second;
    // S_FALSE counts as success here, so the body runs. After a failure the caller's out
    // parameters are untouched.
    if (SUCCEEDED(result)) {
      body();
    } else if (script.describesFailures) {
      PublishError({result, ToWide(name) + L" went wrong", 7}, IID_IVeltOstrel, L"Sorbane");
    }
    return result;
  });
}

// The copy is made before the old string is given up, so the new text may be a view into the old
// one.
void Replace(BSTR* text, std::wstring_view with) {
  Bstr replacement(with);
  std::swap(*text, *replacement.Address());
}

// VariantCopy first clears its target, which must therefore be an initialised variant, if only an
// empty one.
void Replace(VARIANT* value, const VARIANT& with) {
  OleCheck(VariantCopy(value, const_cast<VARIANT*>(&with)));
}

}  // namespace

// A starting value also fixes its property's type, since Invoke refuses a put of another: 3L makes
// VT_I4, false VT_BOOL and a literal VT_BSTR. Entries without a third member can't be put from
// outside.
Engine::Engine()
    : FEvents(*this, DIID_IVeltOstrelEvents, ConnectionPoint::Kind::kOneDispatchSink),
      FProperties{{kEnrollCount, {"EnrollCount", 3L, true}},
                  {21, {"Threshold", 10L, true}},
                  {kActive, {"Active", false}},
                  {37, {"SensorIndex", 0L, true}},
                  {kIsRegister, {"IsRegister", false}},
                  {43, {"VerTplFileName", L"ver.tpl", true}},
                  {44, {"RegTplFileName", L"reg.tpl", true}},
                  {kEnrollIndex, {"EnrollIndex", 0L}},
                  {49, {"OneToOneThreshold", 8L, true}},
                  {50, {"SensorSN", L"SIM-0001"}},
                  {kVersion, {"FPEngineVersion", L"9", true}},
                  {52, {"ImageWidth", 256L}},
                  {53, {"ImageHeight", 360L}},
                  {54, {"SensorCount", 1L}},
                  {55, {"TemplateLen", 2048L}},
                  {56, {"EngineValid", true}},
                  {71, {"ForceSecondMatch", false, true}},
                  {kQuality, {"CaptureQuality", 0L}},
                  {230, {"LowestQuality", 60L, true}}} {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = ThisModule();
  windowClass.lpszClassName = kSensorWindowClass;
  // Fails harmlessly for a second engine: the class exists by then, and CreateWindowExA finds it.
  RegisterClassA(&windowClass);
  FWindow = Win32Check(CreateWindowExA(0, kSensorWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       ThisModule(), nullptr));
  // WindowProc finds its engine through this. No press can come earlier, since posted messages
  // wait until the thread runs a loop.
  SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FEvents.OnConnect = [this](IUnknown* sink) {
    // With a null sink raise stays empty, so a test must check it before calling.
    gRig.raise = nullptr;
    if (sink) gRig.raise = [this](DISPID id, DISPPARAMS arguments) { return CallSink(id, arguments); };
  };
  ++gRig.liveEngines;
}

Engine::~Engine() {
  // The window goes first, because a class can't be unregistered while a window uses it. A class
  // left behind would point to WindowProc even after the DLL is unloaded.
  DestroyWindow(FWindow);
  if (--gRig.liveEngines == 0) UnregisterClassA(kSensorWindowClass, ThisModule());
}

IUnknown* Engine::FindInterface(REFIID iid) {
  // Denial goes by the identifier asked for, before it is mapped to IDispatch, so a script can
  // deny IID_IVeltOstrel and leave IDispatch available.
  if (std::ranges::count(gRig.script.denied, iid)) return nullptr;
  return ComObject::FindInterface(iid == IID_IVeltOstrel ? IID_IDispatch : iid);
}

HRESULT Engine::SetClientSite(IOleClientSite* site) {
  return Scripted(
      "SetClientSite", [&] { FSite = site; }, long{site != nullptr});
}

HRESULT Engine::InitNew() {
  return Scripted("InitNew", [] {});
}

// Serves properties only. The checks come before Scripted, so a put that they refuse is not
// recorded and no scripted result applies to it.
HRESULT Engine::Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* arguments, VARIANT* result,
                       EXCEPINFO* failure, UINT*) {
  const auto found = FProperties.find(id);
  if (found == FProperties.end()) return DISP_E_MEMBERNOTFOUND;
  Property& property = found->second;
  // The name is the key into the script as well as the record: setting Threshold to 12 is listed
  // as "put Threshold(12)".
  const std::string name = (kind & DISPATCH_PROPERTYPUT ? "put " : "get ") + std::string(property.name);

  HRESULT status;
  if (kind & DISPATCH_PROPERTYPUT) {
    if (!property.writable) return DISP_E_MEMBERNOTFOUND;
    if (arguments->cArgs != 1 || arguments->cNamedArgs != 1 ||
        *arguments->rgdispidNamedArgs != DISPID_PROPERTYPUT) {
      return DISP_E_PARAMNOTOPTIONAL;
    }
    if (arguments->rgvarg->vt != property.value.vt) return DISP_E_TYPEMISMATCH;
    status = Scripted(
        name.c_str(), [&] { property.value = *arguments->rgvarg; }, *arguments->rgvarg);
  } else {
    status = Scripted(name.c_str(), [&] {
      // A scripted answer reaches only the caller. The stored value, which Press and CountPress go
      // by, stays as it was.
      const auto answer = gRig.script.answers.find(name);
      Replace(&Deref(result), answer == gRig.script.answers.end() ? property.value : answer->second);
    });
  }

  ComPtr<IErrorInfo> info;
  // GetErrorInfo takes the error object off the thread, so it is asked last. With details the
  // status moves to scode and the result becomes DISP_E_EXCEPTION; without them the caller gets
  // the plain status.
  if (SUCCEEDED(status) || !failure || GetErrorInfo(0, &info) != S_OK) return status;
  *failure = {};
  failure->scode = status;
  info->GetDescription(&failure->bstrDescription);
  info->GetSource(&failure->bstrSource);
  info->GetHelpContext(&failure->dwHelpContext);
  return DISP_E_EXCEPTION;
}

HRESULT Engine::InitEngine(long* code) {
  return Scripted("InitEngine", [&] {
    *code = gRig.script.startCode;
    // The code, not the HRESULT, tells whether the start worked: any other value leaves Active
    // false, and Press drops what comes.
    Value(kActive) = *code == kEngineStarted;
  });
}

HRESULT Engine::EndEngine() {
  return Scripted("EndEngine", [&] {
    EndEnrollment();
    Value(kActive) = false;
  });
}

HRESULT Engine::BeginEnroll() {
  return Scripted("BeginEnroll", [&] {
    // Must come first, as it resets the two properties set below.
    EndEnrollment();
    FEnrolled = 0;
    Value(kIsRegister) = true;
    // Counts down the good presses still needed: from 3 to 2, 1 and, at the end, 0.
    Value(kEnrollIndex) = Value(kEnrollCount);
  });
}

HRESULT Engine::CancelEnroll() {
  // FEnrolled stays: it is 0 while an enrollment runs, and after a finished one the templates can
  // still be fetched.
  return Scripted("CancelEnroll", [&] { EndEnrollment(); });
}

void Engine::EndEnrollment() {
  ++FEpoch;
  FPresses.clear();
  Value(kIsRegister) = false;
  Value(kEnrollIndex) = 0L;
}

HRESULT Engine::PaintImageAt(long dc, long left, long top, long width, long height, long backColor) {
  const auto paint = [&] {
    PaintRidges(static_cast<HDC>(LongToHandle(dc)), {left, top, left + width, top + height}, FImageFinger,
                FImagePoor);
  };
  return Scripted("PaintImageAt", paint, left, top, width, height, backColor);
}

HRESULT Engine::GetTemplateText(BSTR* text) {
  return Scripted("GetTemplateText", [&] { *text = Bstr(FCaptured).Detach(); });
}

HRESULT Engine::GetRegTemplateText(BSTR version, BSTR* text) {
  const auto get = [&] {
    *text = Bstr(TemplateText(TemplateKind::kRegistration, View(version), FEnrolled)).Detach();
  };
  return Scripted("GetRegTemplateText", get, version);
}

HRESULT Engine::GetVerTemplateVariant(BSTR version, VARIANT* result) {
  const auto get = [&] {
    *result = ToVariant(TemplateText(TemplateKind::kVerification, View(version), FEnrolled)).Detach();
  };
  return Scripted("GetVerTemplateVariant", get, version);
}

HRESULT Engine::MatchTextTemplates(BSTR* regTemplate, BSTR verTemplate, VARIANT_BOOL learning,
                                   VARIANT_BOOL* changed, VARIANT_BOOL* matched) {
  const auto match = [&] {
    *matched = ToVariantBool(Match(View(*regTemplate), View(verTemplate)));
    *changed = ToVariantBool(gRig.script.rewritesTemplates);
    // Happens whether or not the templates matched, and after the comparison. The new text lacks
    // the "reg/" prefix, so a later match against it fails.
    if (*changed) Replace(regTemplate, L"rewritten");
  };
  return Scripted("MatchTextTemplates", match, *regTemplate, verTemplate, learning);
}

HRESULT Engine::MatchVariantTemplates(VARIANT* regTemplate, VARIANT verTemplate, VARIANT_BOOL learning,
                                      VARIANT_BOOL* changed, VARIANT_BOOL* matched) {
  const auto match = [&] {
    *matched = ToVariantBool(Match(ToText(*regTemplate), ToText(verTemplate)));
    *changed = ToVariantBool(gRig.script.rewritesTemplates);
    // The caller may pass a reference to its own variant. The new template has to land there, not
    // in the wrapper.
    if (*changed)
      Replace(regTemplate->vt == (VT_VARIANT | VT_BYREF) ? regTemplate->pvarVal : regTemplate,
              ToVariant(L"rewritten"));
  };
  return Scripted("MatchVariantTemplates", match, *regTemplate, verTemplate, learning);
}

HRESULT Engine::DecodeTemplate(BSTR text, VARIANT* decoded, VARIANT_BOOL* done) {
  const auto decode = [&] {
    // A failed decoding leaves something behind, which no caller should pass on.
    *done = ToVariantBool(IsTemplate(View(text)));
    // The leftover begins with "reg/", so it passes IsTemplate and only the done flag gives it
    // away.
    Replace(decoded, ToVariant(*done ? View(text) : L"reg/debris"));
  };
  return Scripted("DecodeTemplate", decode, text);
}

HRESULT Engine::EncodeTemplate(VARIANT source, BSTR* text, VARIANT_BOOL* done) {
  const auto encode = [&] {
    // Frees the text that was there, so the caller must pass null or a valid BSTR. The check below
    // reads the new one.
    Replace(text, ToText(source));
    *done = ToVariantBool(IsTemplate(View(*text)) && !gRig.script.refusesToEncode);
  };
  return Scripted("EncodeTemplate", encode, source);
}

HRESULT Engine::TemplateVariantToText(VARIANT source, BSTR* text) {
  return Scripted(
      "TemplateVariantToText", [&] { *text = Bstr(ToText(source)).Detach(); }, source);
}

HRESULT Engine::CompressTemplate(BSTR text, VARIANT* compressed) {
  return Scripted(
      "CompressTemplate", [&] { *compressed = ToVariant(L"zip/" + std::wstring(View(text))).Detach(); },
      text);
}

HRESULT Engine::SetTemplateLength(VARIANT* target, long length, long* result) {
  const auto pad = [&] {
    *result = std::clamp(length, 0L, kLongestTemplate);
    // ToVariant pads but never cuts: a length of 10 gives "reg/9/A" three zero bytes, and one of 2
    // leaves its seven bytes whole.
    Replace(target, ToVariant(ToText(*target), *result));
  };
  return Scripted("SetTemplateLength", pad, *target, length);
}

HRESULT Engine::SetOneToOneParams(long learning, long security) {
  return Scripted(
      "SetOneToOneParams", [] {}, learning, security);
}

LRESULT Engine::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kPressMessage) return DefWindowProcA(window, message, wParam, lParam);
  // A handler may release the engine.
  const ComPtr<Engine> engine = reinterpret_cast<Engine*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return Guarded([&] { engine->Press(static_cast<char>(lParam), PressKind{wParam}); });
}

void Engine::Press(char finger, PressKind kind) {
  if (!Value(kActive).boolVal) return;
  const unsigned epoch = FEpoch;
  const bool poor = kind == PressKind::kPoor;
  // Set before the first event, so that a handler which paints the image or reads CaptureQuality
  // gets this press.
  FImageFinger = finger;
  FImagePoor = poor;
  Value(kQuality) = poor ? kPoorImage : kGoodImage;

  VARIANT_BOOL imageValid = VARIANT_TRUE;
  VARIANT byReference{};
  byReference.vt = VT_BOOL | VT_BYREF;
  byReference.pboolVal = &imageValid;
  Raise(kOnTouching);
  Raise(kOnImage, {byReference});
  Raise(kOnFeatureInfo, {_variant_t(poor ? 1L : kGoodQuality).Detach()});
  // If a handler of the events above calls BeginEnroll, the epoch has moved on, and this press
  // isn't taken for the new enrollment's first.
  if (!poor && epoch == FEpoch) CountPress(finger, kind);
  Raise(kOnLeaving);
}

void Engine::CountPress(char finger, PressKind kind) {
  const bool good = kind == PressKind::kGood;
  // Callers are to fetch the template, so the events' own argument holds none.
  const auto report = [&](DISPID event, bool success) {
    Raise(event, {_variant_t(success).Detach(), VARIANT{}});
  };
  if (!Value(kIsRegister).boolVal) {
    // A failed capture empties the text, so that GetTemplateText can't return an older finger's.
    FCaptured = good ? TemplateText(TemplateKind::kVerification, View(Value(kVersion).bstrVal), finger) : L"";
    return report(kOnCapture, good);
  }
  FPresses += finger;
  // A failed press skips the countdown and ends the enrollment at once.
  if (good && --Value(kEnrollIndex).lVal > 0) return;
  // All presses must be of the last one's finger: "AAA" succeeds, "AAB" fails. This is worked out
  // before EndEnrollment clears FPresses.
  const bool success = good && FPresses.find_first_not_of(finger) == FPresses.npos;
  // The state is settled before the event goes out, so its handler can fetch the template or begin
  // another enrollment without having it undone here.
  EndEnrollment();
  FEnrolled = success ? finger : 0;
  report(kOnEnroll, success);
}

HRESULT Engine::Raise(DISPID id, std::vector<VARIANT> arguments) {
  // DISPPARAMS holds its arguments last first.
  std::ranges::reverse(arguments);
  return CallSink(id, DISPPARAMS{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0});
}

HRESULT Engine::CallSink(DISPID id, DISPPARAMS arguments) {
  const auto sinks = FEvents.Sinks();
  // Press and CountPress ignore this result, so without a sink a press still changes the engine's
  // state.
  if (sinks.empty()) return CONNECT_E_NOCONNECTION;
  return static_cast<IDispatch*>(sinks.front().Get())
      ->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &arguments, nullptr, nullptr, nullptr);
}

}  // namespace simulator

/*
 * Carries calls to the engine through its dual interface and brings its events back to the hooked
 * handlers. The wrapper methods hand a slot and their arguments to Call, which fetches the
 * interface on first use, invokes the slot and raises a failing status as an exception. Events
 * come the other way: InvokeEvent picks the field by index, reads the arguments and lets Deliver
 * run the handler. Properties take neither path, as the header sends them by dispatch id.
 */
#include "engine/VeltOstrel.h"

#include "platform/com/Errors.h"
#include "platform/com/Variant.h"

namespace plindo {
namespace {

// In the order of the event fields.
constexpr DISPID kEventIds[] = {5, 8, 9, 10, 2, 11, 1, 3};
// Each value is the position of its event in kEventIds: kImageReceived is 1 and belongs to id 8.
// Changing the order of one list without the other would send events to the wrong handlers.
enum EventField {
  kFeatureInfo,
  kImageReceived,
  kEnroll,
  kCapture,
  kCaptureToFile,
  kEnrollToFile,
  kFingerTouching,
  kFingerLeaving
};

constexpr TControlData VeltOstrelControlData{CLSID_VeltOstrel, DIID_IVeltOstrelEvents, kEventIds};

// The handler is a copy, since its field may be reassigned while it runs.
template <class Handler, class... Arguments>
void Deliver(Handler handler, TVeltOstrel& sender, Arguments*... arguments) {
  // With no arguments the fold is true, so the touching and leaving events need just a handler. A
  // null argument pointer drops the event.
  if (handler && (arguments && ...)) handler(sender, *arguments...);
}

// Passes a variant by value: as a temporary of the call's expression, the copy lasts until the call returns.
const VARIANT& ByValue(const _variant_t& copy) { return copy; }

}  // namespace

TVeltOstrel& RequireEngine(TVeltOstrel* engine) {
  if (!engine) throw Exception(L"The fingerprint engine is not available.");
  return *engine;
}

const TControlData& TVeltOstrel::InitControlData() { return VeltOstrelControlData; }

// Arguments are passed on as references to what the pointers name, so a handler's write to
// AImageValid reaches the place that Boolean(0) points to. An index outside the enumeration does
// nothing.
void TVeltOstrel::InvokeEvent(size_t index, const TEventArguments& arguments) {
  switch (index) {
    case kFeatureInfo: return Deliver(OnFeatureInfo, *this, arguments.Integer(0));
    case kImageReceived: return Deliver(OnImageReceived, *this, arguments.Boolean(0));
    case kEnroll: return Deliver(OnEnroll, *this, arguments.Boolean(0), arguments.Variant(1));
    case kCapture: return Deliver(OnCapture, *this, arguments.Boolean(0), arguments.Variant(1));
    case kCaptureToFile: return Deliver(OnCaptureToFile, *this, arguments.Boolean(0));
    case kEnrollToFile: return Deliver(OnEnrollToFile, *this, arguments.Boolean(0));
    case kFingerTouching: return Deliver(OnFingerTouching, *this);
    case kFingerLeaving: return Deliver(OnFingerLeaving, *this);
  }
}

ComPtr<IVeltOstrel> TVeltOstrel::GetEngineIntf() {
  EnsureEngineIntf();
  return FEngineIntf;
}

void TVeltOstrel::EnsureEngineIntf() {
  if (!FEngineIntf) BindEngineIntf();
}

// After a failed query the field stays null, so the next method call tries again.
void TVeltOstrel::BindEngineIntf() {
  FEngineIntf = TryQuery<IVeltOstrel>(&OleObject(), IID_IVeltOstrel);
  if (!FEngineIntf) throw EOleSysError(E_NOINTERFACE);
}

// Arguments are deduced by value, so a VARIANT travels as a plain bitwise copy. Its contents still
// belong to the _variant_t temporary in the wrapper's expression, and must not be cleared here.
template <class Method, class... Arguments>
void TVeltOstrel::Call(Method method, Arguments... arguments) {
  // The local pointer holds its own reference, which keeps the interface alive for the length of
  // the call.
  const ComPtr<IVeltOstrel> engine = GetEngineIntf();
  // What an earlier failure left behind must not be taken for the engine's word on this call.
  SetErrorInfo(0, nullptr);
  // A pointer to a virtual method still goes through the method table, so the order in IVeltOstrel
  // decides which engine function runs.
  const HRESULT status = (engine.Get()->*method)(arguments...);
  // Success codes other than S_OK, such as S_FALSE, pass without an exception.
  if (FAILED(status)) throw EOleException::Take(status);
}

VARIANT_BOOL TVeltOstrel::MatchVariantTemplates(VARIANT& regTemplate, const VARIANT& verTemplate,
                                                bool learning, VARIANT_BOOL& changed) {
  // Starts as false, so a result that the engine leaves unwritten reads as no match.
  VARIANT_BOOL matched = VARIANT_FALSE;
  Call(&IVeltOstrel::MatchVariantTemplates, &regTemplate, ByValue(CopyOfValue(verTemplate)),
       ToVariantBool(learning), &changed, &matched);
  return matched;
}

void TVeltOstrel::PaintImageAt(HDC dc, long left, long top, long width, long height, COLORREF backColor) {
  // The interface takes the device context as a 32-bit long. Windows handles have no more than 32
  // significant bits, so nothing is lost on 64-bit systems.
  Call(&IVeltOstrel::PaintImageAt, HandleToLong(dc), left, top, width, height, static_cast<long>(backColor));
}

void TVeltOstrel::BeginEnroll() { Call(&IVeltOstrel::BeginEnroll); }

long TVeltOstrel::InitEngine() {
  long code = 0;
  Call(&IVeltOstrel::InitEngine, &code);
  return code;
}

void TVeltOstrel::CancelEnroll() { Call(&IVeltOstrel::CancelEnroll); }

VARIANT_BOOL TVeltOstrel::DecodeTemplate(BSTR text, VARIANT& decoded) {
  VARIANT_BOOL done = VARIANT_FALSE;
  Call(&IVeltOstrel::DecodeTemplate, text, &decoded, &done);
  return done;
}

VARIANT_BOOL TVeltOstrel::EncodeTemplate(const VARIANT& source, BSTR& text) {
  VARIANT_BOOL done = VARIANT_FALSE;
  Call(&IVeltOstrel::EncodeTemplate, ByValue(CopyOfValue(source)), &text, &done);
  return done;
}

void TVeltOstrel::EndEngine() { Call(&IVeltOstrel::EndEngine); }

Bstr TVeltOstrel::TemplateVariantToText(const VARIANT& source) {
  Bstr text;
  Call(&IVeltOstrel::TemplateVariantToText, ByValue(CopyOfValue(source)), text.Address());
  return text;
}

VARIANT_BOOL TVeltOstrel::MatchTextTemplates(Bstr& regTemplate, BSTR verTemplate, bool learning,
                                             VARIANT_BOOL& changed) {
  VARIANT_BOOL matched = VARIANT_FALSE;
  Call(&IVeltOstrel::MatchTextTemplates, regTemplate.Address(), verTemplate, ToVariantBool(learning),
       &changed, &matched);
  return matched;
}

Bstr TVeltOstrel::GetTemplateText() {
  Bstr text;
  Call(&IVeltOstrel::GetTemplateText, text.Address());
  return text;
}

void TVeltOstrel::SetOneToOneParams(long learning, long security) {
  Call(&IVeltOstrel::SetOneToOneParams, learning, security);
}

_variant_t TVeltOstrel::CompressTemplate(BSTR text) {
  _variant_t compressed;
  // GetAddress clears the variant before giving out its address, so the engine writes into an
  // empty one.
  Call(&IVeltOstrel::CompressTemplate, text, compressed.GetAddress());
  return compressed;
}

long TVeltOstrel::SetTemplateLength(VARIANT& target, long length) {
  long result = 0;
  Call(&IVeltOstrel::SetTemplateLength, &target, length, &result);
  return result;
}

Bstr TVeltOstrel::GetRegTemplateText(std::wstring_view version) {
  Bstr text;
  // The temporary Bstr lives to the end of the full expression, so the raw pointer from Get stays
  // valid throughout the call.
  Call(&IVeltOstrel::GetRegTemplateText, Bstr(version).Get(), text.Address());
  return text;
}

_variant_t TVeltOstrel::GetVerTemplateVariant(std::wstring_view version) {
  _variant_t result;
  Call(&IVeltOstrel::GetVerTemplateVariant, Bstr(version).Get(), result.GetAddress());
  return result;
}

}  // namespace plindo

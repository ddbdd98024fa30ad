// The members that hand a host's call to the engine. They show nothing and play nothing.
#include "control/AFXPlindoMainImpl.h"
#include "platform/com/Variant.h"

namespace plindo {
namespace {

// The template lengths of ConvertTemplateToEmStr.
constexpr long kEmLength10 = 1639;
// Used for every engine version other than "10".
constexpr long kEmLengthOther = 602;

// InitSensor's answer when the engine raises in place of giving a code.
constexpr long kStartRaised = -1;

}  // namespace

HRESULT TAFXPlindoMain::get_Threshold(long* Value) {
  return Answer(Value, [&] { return Engine().Threshold(); });
}

HRESULT TAFXPlindoMain::put_Threshold(long Value) {
  return Guarded([&] { Engine().SetThreshold(Value); });
}

HRESULT TAFXPlindoMain::get_OneToOneThreshold(long* Value) {
  return Answer(Value, [&] { return Engine().OneToOneThreshold(); });
}

HRESULT TAFXPlindoMain::put_OneToOneThreshold(long Value) {
  return Guarded([&] { Engine().SetOneToOneThreshold(Value); });
}

HRESULT TAFXPlindoMain::get_LowestQuality(long* Value) {
  return Answer(Value, [&] { return Engine().LowestQuality(); });
}

HRESULT TAFXPlindoMain::put_LowestQuality(long Value) {
  return Guarded([&] { Engine().SetLowestQuality(Value); });
}

HRESULT TAFXPlindoMain::get_EnrollCount(long* Value) {
  return Answer(Value, [&] { return Engine().EnrollCount(); });
}

HRESULT TAFXPlindoMain::put_EnrollCount(long Value) {
  return Guarded([&] {
    // Out of range, the call does nothing and raises nothing: with 0 the engine keeps its present
    // count.
    if (Value >= 1 && Value <= kMaxPresses) Engine().SetEnrollCount(Value);
  });
}

HRESULT TAFXPlindoMain::get_FPEngineVersion(BSTR* Value) {
  return Answer(Value, [&] { return Engine().FPEngineVersion(); });
}

HRESULT TAFXPlindoMain::put_FPEngineVersion(BSTR Value) {
  return Guarded([&] { Engine().SetFPEngineVersion(View(Value)); });
}

HRESULT TAFXPlindoMain::get_Quality(long* Value) {
  return Answer(Value, [&] { return Engine().CaptureQuality(); });
}

HRESULT TAFXPlindoMain::get_LastQuality(long* Value) { return get_Quality(Value); }

HRESULT TAFXPlindoMain::SetOneToOnePara(long ADoLearning, long AMatchSecurity) {
  return Guarded([&] { Engine().SetOneToOneParams(ADoLearning, AMatchSecurity); });
}

HRESULT TAFXPlindoMain::MatchFinger(BSTR ARegTemplate, BSTR AVerTemplate, VARIANT_BOOL* Result) {
  return Answer(Result, [&] {
    // The engine takes the registration template by reference and may alter it. Matching a copy
    // keeps the host's text as it was, and the changed flag is dropped with the copy.
    Bstr copy(View(ARegTemplate));
    VARIANT_BOOL changed = VARIANT_FALSE;
    return Engine().MatchTextTemplates(copy, AVerTemplate, false, changed);
  });
}

HRESULT TAFXPlindoMain::MatchFingerAsVariant(VARIANT ARegTemplate, VARIANT AVerTemplate,
                                             VARIANT_BOOL* Result) {
  return Answer(Result, [&] {
    // As in MatchFinger, the engine gets a copy it may alter, here of the value inside the host's
    // variant.
    _variant_t copy = CopyOfValue(ARegTemplate);
    VARIANT_BOOL changed = VARIANT_FALSE;
    return Engine().MatchVariantTemplates(copy, AVerTemplate, false, changed);
  });
}

HRESULT TAFXPlindoMain::CompressTemplate(BSTR ATemplate, VARIANT* Value) {
  return Answer(Value, [&] { return Engine().CompressTemplate(ATemplate); });
}

HRESULT TAFXPlindoMain::DecodeTemplate1(BSTR ASour, VARIANT* ADest, VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return Engine().DecodeTemplate(ASour, Deref(ADest)); });
}

HRESULT TAFXPlindoMain::EncodeTemplate1(VARIANT ASour, BSTR* ADest, VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return Engine().EncodeTemplate(ASour, Deref(ADest)); });
}

// A script's variable arrives as a reference to a variant, which the type library won't bind to
// EncodeTemplate1's in-and-out text; it is turned into a reference to a text.
HRESULT TAFXPlindoMain::Invoke(DISPID id, REFIID iid, LCID locale, WORD kind, DISPPARAMS* arguments,
                               VARIANT* result, EXCEPINFO* failure, UINT* badArgument) {
  // Has to equal the id of EncodeTemplate1 in the type library, or scripts lose the rebinding
  // below.
  constexpr DISPID kEncodeTemplate1 = 35;
  // DISPPARAMS lists arguments last first, so rgvarg[0] is ADest and rgvarg[1] is ASour. A caller
  // that already passes a reference to a text is not caught here and needs no help.
  if (id != kEncodeTemplate1 || !arguments || arguments->cArgs != 2 || arguments->cNamedArgs != 0 ||
      arguments->rgvarg[0].vt != (VT_VARIANT | VT_BYREF)) {
    return TActiveFormOf::Invoke(id, iid, locale, kind, arguments, result, failure, badArgument);
  }

  VARIANT& variable = *arguments->rgvarg[0].pvarVal;
  // A variable that holds no text may be the source as well, so it stays as it is until there is one.
  _variant_t text = TextVariant({});
  // Plain struct copies that own nothing: the texts in them still belong to the caller, so they
  // must not be cleared here.
  VARIANT lastFirst[] = {variable, arguments->rgvarg[1]};
  // A variable that holds a text is written in place, while one that holds anything else gets its
  // result by way of text. A variable that is itself a reference to a text is passed on as it is,
  // and any other reference is refused.
  if (!V_ISBYREF(&variable)) {
    lastFirst[0].vt = VT_BSTR | VT_BYREF;
    lastFirst[0].pbstrVal = variable.vt == VT_BSTR ? &variable.bstrVal : &text.bstrVal;
  } else if (variable.vt != (VT_BSTR | VT_BYREF)) {
    return DISP_E_TYPEMISMATCH;
  }
  DISPPARAMS rebound{lastFirst, nullptr, 2, 0};
  const HRESULT status = TActiveFormOf::Invoke(id, iid, locale, kind, &rebound, result, failure, badArgument);
  // text is filled only when the variable held no text. Say it held the number 5 and the call
  // wrote "abc": VariantCopy then clears the 5 and leaves the variable with its own copy of "abc".
  // When the call fails, the 5 stays.
  return SUCCEEDED(status) && text.bstrVal ? VariantCopy(&variable, &text) : status;
}

HRESULT TAFXPlindoMain::SetTemplateLen(VARIANT* ATemplate, long ALen, long* Value) {
  return Answer(Value, [&] { return Engine().SetTemplateLength(Deref(ATemplate), ALen); });
}

HRESULT TAFXPlindoMain::InitSensor(long* Value) {
  return Answer(Value, [&] {
    // A running engine is not started again. Only the serial number is read anew, and the answer
    // is the same as after a fresh start.
    if (Engine().Active()) {
      FSensorSN = ToAnsi(Engine().SensorSN());
      return kEngineStarted;
    }
    // Stays -1 only if InitEngine raises. If the start succeeds and SensorSN then raises, code
    // already holds kEngineStarted, and that is the answer.
    long code = kStartRaised;
    // The status of this inner guard is dropped, so the host gets a code in place of a failed
    // HRESULT.
    plindo::Guarded([&] {
      code = Engine().InitEngine();
      if (code == kEngineStarted) {
        FSensorSN = ToAnsi(Engine().SensorSN());
      } else {
        // A start that gave any other code is wound up here, before the code goes back to the
        // host.
        Engine().EndEngine();
      }
    });
    return code;
  });
}

HRESULT TAFXPlindoMain::get_SensorSN(BSTR* Result) {
  // Empty until an InitSensor has stored a number.
  return Answer(Result, [&] { return FSensorSN; });
}

HRESULT TAFXPlindoMain::ConvertTemplateToEmStr(BSTR Template, BSTR* Result) {
  return Answer(Result, [&] {
    // Every failure, raised or answered, leaves this empty.
    Bstr converted;
    plindo::Guarded([&] {
      _variant_t decoded;
      if (!Engine().DecodeTemplate(Template, decoded)) return;
      // The decoded template is brought to a fixed length before it is encoded again: 1639 for
      // version "10" and 602 for any other.
      Engine().SetTemplateLength(decoded,
                                 Engine().FPEngineVersion() == kVersion10 ? kEmLength10 : kEmLengthOther);
      Bstr encoded;
      // The result is moved over only after a successful encoding, so a half-made text is not
      // handed out.
      if (Engine().EncodeTemplate(decoded, *encoded.Address())) converted = std::move(encoded);
    });
    return converted;
  });
}

}  // namespace plindo

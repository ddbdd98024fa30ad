// The template getters and the settings. None of them reaches the engine.
#include "control/AFXPlindoMainImpl.h"
#include "dialogs/Register.h"
#include "lang/Sound.h"

namespace plindo {
namespace {

// The range check comes before the indexing, so a number that is no finger gives an empty text and
// does not touch the table.
std::string Entry(const TTemplateTable& table, long finger) { return IsFinger(finger) ? table[finger] : ""; }

// Two getters count the fingers from 0.
long FingerOfId(long id) { return id < kFingerCount ? id + 1 : 0; }

}  // namespace

// The getters differ in what they make of a version that is neither "9" nor "10", and hosts rely on it.
HRESULT TAFXPlindoMain::GetRegFingerTemplateEx(BSTR AFPEngineVersion, long AFingerOrder, BSTR* Result) {
  return Answer(Result, [&] {
    // The version picks the table, and both tables date from the last accepted enrollment. Any
    // other version, say "8", gives an empty text even for a valid finger.
    if (View(AFPEngineVersion) == kVersion9) return Entry(FRegTemplates9, AFingerOrder);
    return View(AFPEngineVersion) == kVersion10 ? Entry(FRegTemplates10, AFingerOrder) : "";
  });
}

HRESULT TAFXPlindoMain::GetVerFingerTemplateEx(BSTR AFPEngineVersion, long AFingerOrder, BSTR* Result) {
  return Answer(Result, [&] {
    // Here "8" reads the table of version 10, since only "9" is told apart.
    return Entry(View(AFPEngineVersion) == kVersion9 ? FVerTemplates9 : FVerTemplates10, AFingerOrder);
  });
}

HRESULT TAFXPlindoMain::getRegtTemplateStrArrayEx(BSTR AFPEngineVersion, long fingerid, BSTR* Result) {
  // Shifts the number by one: id 0 asks for finger 1 and id 9 for finger 10. Id 10 becomes 0,
  // which is no finger, and gives an empty text.
  return GetRegFingerTemplateEx(AFPEngineVersion, FingerOfId(fingerid), Result);
}

HRESULT TAFXPlindoMain::GetTemplateEx(BSTR AFPEngineVersion, BSTR* Value) {
  // Gives the template of the last Register, even a cancelled one. As in GetVerFingerTemplateEx, a
  // version other than "9" counts as "10".
  return Answer(Value,
                [&] { return View(AFPEngineVersion) == kVersion9 ? FLastTemplate9 : FLastTemplate10; });
}

HRESULT TAFXPlindoMain::GetRegFingerTemplate(long AFingerOrder, BSTR* Result) {
  // Reads the global table, not one of the copies that Register takes on acceptance.
  return Answer(Result, [&] { return Entry(gRegTemplates, AFingerOrder); });
}

HRESULT TAFXPlindoMain::GetVerFingerTemplate(long AFingerOrder, BSTR* Result) {
  return Answer(Result, [&] { return Entry(gVerTemplates, AFingerOrder); });
}

HRESULT TAFXPlindoMain::getRegtTemplateStrArray(long fingerid, BSTR* Result) {
  return Answer(Result, [&] {
    Bstr text;
    // This getter alone answers an error with the empty text.
    plindo::Guarded([&] { text = Bstr(ToWide(Entry(gRegTemplates, FingerOfId(fingerid)))); });
    // Still empty if the lookup or the conversion raised, as both happen inside the guard.
    return text;
  });
}

HRESULT TAFXPlindoMain::get_RegisterTemplate(BSTR* Value) {
  return Answer(Value, [&] { return FRegisterTemplate; });
}

HRESULT TAFXPlindoMain::put_RegisterTemplate(BSTR Value) {
  // While this is empty, Verify answers false without showing its dialog.
  return Guarded([&] { FRegisterTemplate = ToAnsi(View(Value)); });
}

HRESULT TAFXPlindoMain::get_VerifyTemplate(BSTR* Value) {
  return Answer(Value, [&] { return FVerifyTemplate; });
}

HRESULT TAFXPlindoMain::put_VerifyTemplate(BSTR Value) {
  return Guarded([&] { FVerifyTemplate = ToAnsi(View(Value)); });
}

HRESULT TAFXPlindoMain::get_VerifyCount(long* Value) {
  return Answer(Value, [&] { return FVerifyCount; });
}

HRESULT TAFXPlindoMain::put_VerifyCount(long Value) {
  // Handed to the dialog by the next Verify. A dialog already open keeps the number it was given.
  return Guarded([&] { FVerifyCount = Value; });
}

HRESULT TAFXPlindoMain::get_CheckFinger(BSTR* Value) {
  return Answer(Value, [&] { return FCheckFinger; });
}

HRESULT TAFXPlindoMain::put_CheckFinger(BSTR Value) {
  // Twelve characters are cut to the first ten, while four stay four. The characters themselves
  // are not checked.
  return Guarded([&] { FCheckFinger = ToAnsi(View(Value)).substr(0, kFingerCount); });
}

HRESULT TAFXPlindoMain::get_DefaultRegFinger(long* Value) {
  return Answer(Value, [&] { return FDefaultRegFinger; });
}

HRESULT TAFXPlindoMain::put_DefaultRegFinger(long Value) {
  return Guarded([&] {
    // Any other number leaves the earlier choice in place and raises nothing.
    if (IsFinger(Value)) FDefaultRegFinger = Value;
  });
}

HRESULT TAFXPlindoMain::get_DefaultWindowClose(long* Value) {
  return Answer(Value, [&] { return FDefaultWindowClose; });
}

HRESULT TAFXPlindoMain::put_DefaultWindowClose(long Value) {
  return Guarded([&] {
    // Zero and negative numbers are ignored: after 8, putting 0 leaves 8 seconds.
    if (Value > 0) FDefaultWindowClose = Value;
  });
}

HRESULT TAFXPlindoMain::get_SetVerHint(BSTR* Value) {
  return Answer(Value, [&] { return FVerHint; });
}

HRESULT TAFXPlindoMain::put_SetVerHint(BSTR Value) {
  return Guarded([&] { FVerHint = ToAnsi(View(Value)); });
}

HRESULT TAFXPlindoMain::get_IsAutoRegister(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return FIsAutoRegister; });
}

HRESULT TAFXPlindoMain::put_IsAutoRegister(VARIANT_BOOL Value) {
  // The conversion to bool takes any nonzero value as true, including VARIANT_TRUE, which is -1.
  return Guarded([&] { FIsAutoRegister = Value; });
}

HRESULT TAFXPlindoMain::get_IsSupportDuress(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return FIsSupportDuress; });
}

HRESULT TAFXPlindoMain::put_IsSupportDuress(VARIANT_BOOL Value) {
  // Takes effect at the next Register, which shows or hides the duress box accordingly.
  return Guarded([&] { FIsSupportDuress = Value; });
}

HRESULT TAFXPlindoMain::get_DisableSound(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return gSoundDisabled; });
}

HRESULT TAFXPlindoMain::put_DisableSound(VARIANT_BOOL Value) {
  // Writes the global flag, so the setting is not confined to this control.
  return Guarded([&] { gSoundDisabled = Value; });
}

}  // namespace plindo

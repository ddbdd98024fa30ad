/*
 * Drives the control through COM and records the events it sends back. Invoke takes the late-bound
 * path of a scripting host and turns every outcome into text, Run checks early-bound calls, and
 * EventSink plays the host's listening side.
 */
#include "tests/support/Control.h"

#include "platform/com/Variant.h"

namespace plindo {

Control::Control() { OleCheck(ControlFactory()->CreateInstance(nullptr, __uuidof(IAFXPlindoMain), &Main)); }

std::string Control::Invoke(const wchar_t* member, WORD kind, const std::vector<_variant_t>& arguments) {
  // A property put has to pass its value as a named argument with this id.
  DISPID id = DISPID_UNKNOWN, named = DISPID_PROPERTYPUT;
  OleCheck(Main->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(&member), 1, 0, &id));
  std::vector<VARIANT> lastFirst;
  // IDispatch expects arguments last first, so {a, b} becomes {b, a}. These are shallow copies;
  // arguments still owns the strings and objects.
  for (const VARIANT& argument : arguments) lastFirst.insert(lastFirst.begin(), argument);
  const bool put = kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  DISPPARAMS params{lastFirst.data(), put ? &named : nullptr, static_cast<UINT>(lastFirst.size()), put};
  _variant_t result;
  EXCEPINFO failure{};
  const HRESULT status = Main->Invoke(id, IID_NULL, 0, kind, &params, &result, &failure, nullptr);
  if (status == DISP_E_EXCEPTION) return ErrorOf([&] { throw EOleException::Take(failure); });
  if (status != S_OK) return ErrorText(status, L"refused");
  if (result.vt == VT_DISPATCH || V_ISARRAY(&result)) return "(object)";
  return ToAnsi(View(ConvertVariant(result, VT_BSTR).bstrVal));
}

bool Control::Run(HRESULT (STDMETHODCALLTYPE IAFXPlindoMain::*call)(VARIANT_BOOL*)) {
  // 1 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, so a method that never sets its
  // result fails the check below.
  VARIANT_BOOL result = 1;
  EXPECT_EQ((Main.Get()->*call)(&result), S_OK);
  EXPECT_THAT(result, testing::AnyOf(VARIANT_TRUE, VARIANT_FALSE));
  return result;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* arguments, VARIANT*, EXCEPINFO*, UINT*) {
  static const std::map<DISPID, std::string> kNames = {
      {1, "OnActivate"}, {2, "OnClick"},      {3, "OnCreate"},    {5, "OnDblClick"},
      {6, "OnDestroy"},  {7, "OnDeactivate"}, {11, "OnKeyPress"}, {16, "OnPaint"}};
  if (!kNames.contains(id)) return DISP_E_MEMBERNOTFOUND;
  const std::string& name = kNames.at(id);
  if (name == "OnPaint") {
    ++Paints;
  } else {
    Events.push_back(name);
  }
  // Runs after the event is recorded, and for paints too.
  if (Handler) Handler(name, *arguments);
  // A host's failure must not trouble the control.
  return E_FAIL;
}

}  // namespace plindo

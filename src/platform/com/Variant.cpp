/*
 * Makes, copies and converts automation values, and sends property reads and writes through one
 * Invoke call that turns failures into exceptions.
 */
#include "platform/com/Variant.h"

#include "platform/com/Errors.h"

namespace plindo {
namespace {

void InvokeProperty(IDispatch& object, DISPID id, WORD kind, DISPPARAMS arguments, VARIANT* result) {
  EXCEPINFO failure{};
  UINT badArgument = 0;
  const HRESULT status =
      object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &arguments, result, &failure, &badArgument);
  if (status == DISP_E_EXCEPTION) throw EOleException::Take(failure);
  if (status != S_OK) throw EOleException(status);
}

}  // namespace

_variant_t TextVariant(std::wstring_view text) {
  _variant_t result;
  // The type is set only after the text exists: if Bstr throws, the result is still empty and its
  // destructor frees nothing.
  result.bstrVal = Bstr(text).Detach();
  result.vt = VT_BSTR;
  return result;
}

_variant_t CopyOfValue(const VARIANT& value) {
  _variant_t copy;
  OleCheck(VariantCopyInd(&copy, const_cast<VARIANT*>(&value)));
  return copy;
}

_variant_t ConvertVariant(const VARIANT& value, VARTYPE type) {
  _variant_t result;
  // The invariant locale keeps the outcome independent of user settings: 1.5 becomes "1.5" even
  // where the decimal sign is a comma.
  OleCheck(VariantChangeTypeEx(&result, const_cast<VARIANT*>(&value), LOCALE_INVARIANT, 0, type));
  return result;
}

_variant_t GetDispatchProperty(IDispatch& object, DISPID id) {
  _variant_t result;
  InvokeProperty(object, id, DISPATCH_PROPERTYGET, {}, &result);
  return result;
}

void SetDispatchProperty(IDispatch& object, DISPID id, const VARIANT& value) {
  // A shallow copy that must not be cleared, since the caller still owns what it holds.
  VARIANT argument = value;
  // A property write has to pass the new value as an argument named DISPID_PROPERTYPUT.
  DISPID name = DISPID_PROPERTYPUT;
  InvokeProperty(object, id, DISPATCH_PROPERTYPUT, {&argument, &name, 1, 1}, nullptr);
}

}  // namespace plindo

// Automation values and late-bound property access.
#pragma once

#include <string_view>

#include "platform/com/Com.h"

namespace plindo {

// The empty text becomes a null BSTR.
_variant_t TextVariant(std::wstring_view text);

// A copy that shares nothing with the original, even when that holds its value by reference.
_variant_t CopyOfValue(const VARIANT& value);

// Raises when the value has no form of that type.
_variant_t ConvertVariant(const VARIANT& value, VARTYPE type);

// Both raise on any status but S_OK, with what the object said of the failure.
_variant_t GetDispatchProperty(IDispatch& object, DISPID id);
void SetDispatchProperty(IDispatch& object, DISPID id, const VARIANT& value);

}  // namespace plindo

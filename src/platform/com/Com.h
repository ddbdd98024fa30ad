// The Windows and COM headers, in the order they need, and the toolchain's smart pointers.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <comdef.h>
#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

namespace plindo {

// Never call Attach on one: this toolchain's version takes a reference of its own.
using Microsoft::WRL::ComPtr;

constexpr VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The object's interface T, or null when it has none or there is no object.
template <class T>
ComPtr<T> TryQuery(IUnknown* object, REFIID iid = __uuidof(T)) {
  ComPtr<T> result;
  if (object) object->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf()));
  return result;
}

}  // namespace plindo

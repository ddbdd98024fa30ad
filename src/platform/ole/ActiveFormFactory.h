// The class factory of an active form, and its entries in the registry.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Registry.h"

namespace plindo {

class TActiveForm;

struct TActiveFormClass {
  CLSID classId;
  IID automationIid;
  IID eventsIid;
  std::unique_ptr<TActiveForm> (*makeForm)();
  int toolboxBitmap;
  DWORD miscStatus;
};

// Its construction calls nothing, so it is safe under the loader's lock; the type library, from which the
// class has its names, is loaded when needed.
class TActiveFormFactory final : public ClassFactory {
 public:
  explicit TActiveFormFactory(const TActiveFormClass& formClass)
      : ClassFactory(formClass.classId), Class(formClass) {}

  const TActiveFormClass Class;

  // The class's own flags, with those that every active form has.
  DWORD MiscStatus() const;
  static ComPtr<ITypeInfo> LoadType(REFGUID id);
  std::wstring ProgId() const;
  std::wstring Description() const;

  // Both answer S_OK or E_FAIL, and undo nothing after a failure.
  HRESULT RegisterServer() const;
  HRESULT UnregisterServer() const;

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;

 private:
  std::vector<RegistryEntry> RegistryEntries() const;
};

}  // namespace plindo

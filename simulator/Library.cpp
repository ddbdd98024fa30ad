// The simulator as a self-registering COM server, under the real engine's class identifier.
#include "platform/com/Registry.h"
#include "simulator/Engine.h"

namespace {

using namespace plindo;

class EngineFactory final : public ClassFactory {
 public:
  EngineFactory() : ClassFactory(CLSID_VeltOstrel) {}

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return Guarded([&] {
      EmptyOut(object);
      // The temporary's reference ends with this statement. The engine lives on through the one
      // that QueryInterface gave the caller, and is destroyed if the interface was refused.
      return outer ? CLASS_E_NOAGGREGATION : MakeCom<simulator::Engine>()->QueryInterface(iid, object);
    });
  }
} gFactory;

// Registering and unregistering share this list, so they can't drift apart. "Apartment" keeps an
// engine on a single-threaded apartment, whose message loop its window needs.
std::vector<RegistryEntry> Entries() {
  const std::wstring key = L"CLSID\\" + ToWide(CLSID_VeltOstrel);
  return {{key, L"Simulated fingerprint engine"},
          {key + L"\\InprocServer32", ModulePath(ThisModule())},
          {key + L"\\InprocServer32", L"Apartment", L"ThreadingModel"}};
}

}  // namespace

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
  return gFactory.GetClassObject(classId, iid, object);
}

STDAPI DllCanUnloadNow() { return ModuleInUse() ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() {
  return Guarded([] { WriteRegistryEntries(Entries()); });
}

STDAPI DllUnregisterServer() {
  return Guarded([] { DeleteRegistryEntries(Entries()); });
}

// Points into the module, so it is valid only while the DLL stays loaded.
extern "C" __declspec(dllexport) simulator::Rig* SimulatorRig() { return &simulator::gRig; }

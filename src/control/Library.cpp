// The library's start-up and its four exports.
#include "control/AFXPlindoMainImpl.h"
#include "lang/IniLang.h"

using plindo::gClassFactory;

// The module-wide objects are constructed before this runs and destroyed at unload, by the C++ run time.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) plindo::InitializeIniLang();
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
  return gClassFactory.GetClassObject(classId, iid, object);
}

STDAPI DllCanUnloadNow() { return plindo::ModuleInUse() ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() { return gClassFactory.RegisterServer(); }

STDAPI DllUnregisterServer() { return gClassFactory.UnregisterServer(); }

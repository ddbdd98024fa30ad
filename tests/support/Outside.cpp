/*
 * Reaches the control through COM's registration, and checks after each test that nothing still
 * uses the library.
 */
#include "tests/support/Outside.h"

namespace plindo {

ComPtr<IClassFactory> ControlFactory() {
  CLSID classId;
  ComPtr<IClassFactory> factory;
  OleCheck(CLSIDFromProgID(L"veltplindo.AFXPlindoMain", &classId));
  OleCheck(CoGetClassObject(classId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory));
  return factory;
}

LibraryTest::~LibraryTest() {
  EXPECT_EQ(Rig().liveEngines, 0);
  EXPECT_EQ(CanUnloadNow(), S_OK);
  FreeLibrary(library);
  // The delay of 0 makes COM let go at once.
  CoFreeUnusedLibrariesEx(0, 0);
}

}  // namespace plindo

// For tests that load the registered library as a host does.
#pragma once

#include "platform/System.h"
#include "tests/support/Control.h"
#include "tests/support/Person.h"

namespace plindo {

inline std::string LibraryPath() { return HostProgramFolder() + "veltplindo.ocx"; }

// Holds the library loaded, and lets it go afterwards, so that each test meets it freshly loaded.
class LibraryTest : public testing::Test {
 protected:
  LibraryTest() { Sensor() = {}; }
  ~LibraryTest() override;

  HRESULT CanUnloadNow() const { return Export<HRESULT(WINAPI*)()>(library, "DllCanUnloadNow")(); }

  const HMODULE library = Win32Check(LoadLibraryA(LibraryPath().c_str()));
};

}  // namespace plindo

// The module that this code is linked into, and what keeps it loaded.
#pragma once

#include <string>

#include "platform/com/Com.h"

namespace plindo {

HMODULE ThisModule();

// The full path of a module; of the host program for null.
std::wstring ModulePath(HMODULE module);

void LockModule(bool lock);
bool ModuleInUse();

// Keeps the module in use for as long as it lives.
class ModuleLock {
 public:
  ModuleLock() { LockModule(true); }
  ModuleLock(const ModuleLock&) = delete;
  ~ModuleLock() { LockModule(false); }
};

}  // namespace plindo

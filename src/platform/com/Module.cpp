/*
 * Finds the handle and path of the linked module, and counts the locks that keep it loaded.
 */
#include "platform/com/Module.h"

#include <atomic>

#include "platform/com/Errors.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace plindo {
namespace {

// COM may ask about unloading from any thread.
std::atomic<long> gLocks;

}  // namespace

HMODULE ThisModule() { return reinterpret_cast<HMODULE>(&__ImageBase); }

std::wstring ModulePath(HMODULE module) {
  for (std::wstring path(MAX_PATH, L'\0');; path.resize(2 * path.size())) {
    const DWORD length = Win32Check(GetModuleFileNameW(module, path.data(), path.size()));
    // A truncated path comes back with the buffer's full size as its length, so only a smaller
    // length ends the loop; 260 characters grow to 520, then 1040.
    if (length < path.size()) return path.substr(0, length);
  }
}

void LockModule(bool lock) { gLocks += lock ? 1 : -1; }

bool ModuleInUse() { return gLocks > 0; }

}  // namespace plindo

// Small tools that many tests need.
#pragma once

#include <gmock/gmock.h>

#include "platform/com/Errors.h"
#include "simulator/Rig.h"

namespace plindo {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// The registered simulator's rig. The simulator stays loaded from the first call on.
simulator::Rig& Rig();
inline simulator::Script& Sensor() { return Rig().script; }
// The engine's calls since this was last asked.
inline std::vector<std::string> TakeCalls() { return std::exchange(Sensor().calls, {}); }

// Sends one module's calls of a Windows function elsewhere, for as long as it lives.
class ImportPatch {
 public:
  template <class Function>
  ImportPatch(HMODULE module, const char* name, Function* replacement)
      : ImportPatch(module, name, reinterpret_cast<ULONG_PTR>(replacement)) {}
  ImportPatch(const ImportPatch&) = delete;
  ~ImportPatch() { Write(FReal); }

  template <class Function>
  Function* Real() const {
    return reinterpret_cast<Function*>(FReal);
  }

 private:
  ImportPatch(HMODULE module, const char* name, ULONG_PTR replacement);
  void Write(ULONG_PTR address);

  ULONG_PTR* FSlot = nullptr;
  ULONG_PTR FReal = 0;
};

// The libraries that a loaded module imports from, each with its import table.
std::vector<std::pair<std::string, const IMAGE_IMPORT_DESCRIPTOR*>> Imports(HMODULE module);
const IMAGE_NT_HEADERS& Headers(HMODULE module);
template <class T>
T* AtOffset(HMODULE module, ULONG_PTR offset) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(Win32Check(GetProcAddress(module, name))));
}

// A file that goes with the test.
class TestFile {
 public:
  TestFile(std::string path, std::string_view bytes);
  TestFile(const TestFile&) = delete;
  ~TestFile() { DeleteFileA(Path.c_str()); }

  const std::string Path;
};

// Runs `undo` at the end of the scope.
template <class Undo>
struct Finally {
  ~Finally() { undo(); }
  Undo undo;
};
template <class Undo>
Finally(Undo) -> Finally<Undo>;

// Takes the simulator's registration away for as long as it lives.
struct EngineUnregistered {
  EngineUnregistered();
  ~EngineUnregistered();
};

// A top-level window such as a host has.
struct HostWindow {
  explicit HostWindow(const char* windowClass = "STATIC", const char* title = "Host");
  HostWindow(const HostWindow&) = delete;
  ~HostWindow() { DestroyWindow(Handle); }

  const HWND Handle;
};

// What a window shows at a point of its client area, whether it or a child painted it.
COLORREF PixelOf(HWND window, POINT at);
std::string TextOf(HWND window);

// "0x80004005: description", for what `body` raises; empty when it raises nothing.
std::string ErrorOf(const std::function<void()>& body);
std::string ErrorText(HRESULT code, std::wstring_view description);

}  // namespace plindo

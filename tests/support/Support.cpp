/*
 * Gives tests access to the simulator, to a loaded module's tables, and to files and windows of
 * their own. The simulator is loaded once and its rig is fetched through an export, so each caller
 * works on the same one. ImportPatch builds on Imports, which walks the headers of the module in
 * memory, and swaps a single address there until it is destroyed.
 */
#include "tests/support/Support.h"

#include <fstream>

#include "platform/System.h"
#include "platform/ui/MessageLoop.h"

namespace plindo {
namespace {

HMODULE Simulator() {
  static const HMODULE module = Win32Check(LoadLibraryA((HostProgramFolder() + "sorbane.ocx").c_str()));
  return module;
}

}  // namespace

simulator::Rig& Rig() { return *Export<simulator::RigFunction>(Simulator(), "SimulatorRig")(); }

const IMAGE_NT_HEADERS& Headers(HMODULE module) {
  // A module's handle is its base address, so offsets in the headers count from it.
  return *AtOffset<IMAGE_NT_HEADERS>(module, AtOffset<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
}

std::vector<std::pair<std::string, const IMAGE_IMPORT_DESCRIPTOR*>> Imports(HMODULE module) {
  std::vector<std::pair<std::string, const IMAGE_IMPORT_DESCRIPTOR*>> imports;
  const DWORD table =
      Headers(module).OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  // An entry without a name ends the table.
  for (auto* library = AtOffset<IMAGE_IMPORT_DESCRIPTOR>(module, table); library->Name; ++library) {
    imports.emplace_back(AtOffset<char>(module, library->Name), library);
  }
  return imports;
}

ImportPatch::ImportPatch(HMODULE module, const char* name, ULONG_PTR replacement) {
  for (const auto& [libraryName, library] : Imports(module)) {
    // The loader has overwritten the FirstThunk table with addresses; this parallel one still has
    // the names, and the same index fits both.
    const auto* names = AtOffset<ULONG_PTR>(module, library->OriginalFirstThunk);
    for (int i = 0; names[i]; ++i) {
      if (IMAGE_SNAP_BY_ORDINAL(names[i])) continue;
      // A two-byte hint stands before each name.
      if (std::string_view(AtOffset<char>(module, names[i] + sizeof(WORD))) != name) continue;
      FSlot = AtOffset<ULONG_PTR>(module, library->FirstThunk) + i;
    }
  }
  if (!FSlot) throw Exception(L"The module doesn't import " + ToWide(name));
  FReal = *FSlot;
  Write(replacement);
}

void ImportPatch::Write(ULONG_PTR address) {
  DWORD protection;
  // The slot may lie in a read-only page.
  VirtualProtect(FSlot, sizeof *FSlot, PAGE_READWRITE, &protection);
  *FSlot = address;
}

TestFile::TestFile(std::string path, std::string_view bytes) : Path(std::move(path)) {
  // The temporary stream closes at the end of the statement, so the file is complete before a test
  // uses it.
  EXPECT_TRUE(std::ofstream(Path, std::ios::binary).write(bytes.data(), bytes.size())) << Path;
}

EngineUnregistered::EngineUnregistered() {
  EXPECT_EQ(Export<HRESULT(WINAPI*)()>(Simulator(), "DllUnregisterServer")(), S_OK);
}

EngineUnregistered::~EngineUnregistered() { Export<HRESULT(WINAPI*)()>(Simulator(), "DllRegisterServer")(); }

HostWindow::HostWindow(const char* windowClass, const char* title)
    : Handle(CreateWindowExA(0, windowClass, title, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 120,
                             nullptr, nullptr, nullptr, nullptr)) {
  SetActiveWindow(Handle);
  ProcessMessages();
}

COLORREF PixelOf(HWND window, POINT at) {
  // A cached DC asked for without DCX_CLIPCHILDREN includes the areas of child windows, even in a
  // window with WS_CLIPCHILDREN.
  const HDC dc = GetDCEx(window, nullptr, DCX_CACHE);
  const COLORREF color = GetPixel(dc, at.x, at.y);
  ReleaseDC(window, dc);
  return color;
}

std::string TextOf(HWND window) {
  // One more for the closing null, which the resize cuts off again.
  std::string text(GetWindowTextLengthA(window) + 1, '\0');
  text.resize(GetWindowTextA(window, text.data(), text.size()));
  return text;
}

std::string ErrorOf(const std::function<void()>& body) {
  try {
    body();
    return {};
  } catch (...) {
    const ErrorReport error = CurrentError();
    return ErrorText(error.code, error.description);
  }
}

std::string ErrorText(HRESULT code, std::wstring_view description) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%08lX: ", code);
  return number + ToAnsi(description);
}

}  // namespace plindo

// A small host: it creates the control, and calls it from three buttons. The control shows its own dialogs,
// so it needs no place in the host's window; a form designer can embed it all the same.
#include <windows.h>

#include <comdef.h>
#include <wrl/client.h>

#include <string>

// Made from resources/veltplindo.idl. With Visual C++, #import "veltplindo.ocx" does the same.
#include "veltplindo_TLB.h"

namespace {

enum { kEnroll = 100, kVerify, kCapture, kFingers, kResult };

Microsoft::WRL::ComPtr<IAFXPlindoMain> gPlindo;

std::wstring Read(HRESULT (STDMETHODCALLTYPE IAFXPlindoMain::*getter)(BSTR*)) {
  _bstr_t text;
  (gPlindo.Get()->*getter)(text.GetAddress());
  return text.length() ? text.GetBSTR() : L"";
}

// Each call returns when the person at the sensor is done with its dialog.
std::wstring Run(int command) {
  VARIANT_BOOL done = VARIANT_FALSE;
  const HRESULT status = command == kEnroll   ? gPlindo->Register(&done)
                         : command == kVerify ? gPlindo->Verify(&done)
                                              : gPlindo->GetVerTemplate(&done);
  if (FAILED(status)) {
    Microsoft::WRL::ComPtr<IErrorInfo> error;
    _bstr_t description;
    if (GetErrorInfo(0, &error) == S_OK) error->GetDescription(description.GetAddress());
    return std::wstring(L"Error: ") + (description.length() ? description.GetBSTR() : L"unknown");
  }
  // A real host stores the templates; the control keeps them only in memory.
  if (command == kEnroll)
    return done ? L"Enrolled: " + Read(&IAFXPlindoMain::get_RegisterTemplate) : L"Nothing enrolled";
  if (command == kVerify) return done ? L"Verified" : L"Not verified";
  return done ? L"Captured: " + Read(&IAFXPlindoMain::get_VerifyTemplate) : L"Nothing captured";
}

void Show(HWND window, const std::wstring& result) {
  SetDlgItemTextW(window, kFingers, (L"Fingers: " + Read(&IAFXPlindoMain::get_CheckFinger)).c_str());
  SetDlgItemTextW(window, kResult, result.c_str());
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && wParam >= kEnroll && wParam <= kCapture) Show(window, Run(wParam));
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(HINSTANCE instance) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = L"ExampleHost";
  RegisterClassW(&windowClass);
  const HWND window = CreateWindowW(L"ExampleHost", L"veltplindo example", WS_CAPTION | WS_SYSMENU, 20, 60,
                                    256, 140, nullptr, nullptr, instance, nullptr);
  const auto add = [&](const wchar_t* kind, const wchar_t* text, INT_PTR id, int x, int y, int width) {
    const HWND child = CreateWindowW(kind, text, WS_CHILD | WS_VISIBLE, x, y, width, 26, window,
                                     reinterpret_cast<HMENU>(id), instance, nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  };
  add(L"BUTTON", L"Enroll", kEnroll, 10, 10, 72);
  add(L"BUTTON", L"Verify", kVerify, 89, 10, 72);
  add(L"BUTTON", L"Capture", kCapture, 168, 10, 72);
  add(L"STATIC", L"", kFingers, 10, 50, 230);
  add(L"STATIC", L"", kResult, 10, 76, 230);
  return window;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  OleInitialize(nullptr);
  if (FAILED(CoCreateInstance(__uuidof(AFXPlindoMain), nullptr, CLSCTX_INPROC_SERVER,
                              __uuidof(IAFXPlindoMain), &gPlindo))) {
    MessageBoxW(nullptr, L"veltplindo.ocx is not registered.", L"veltplindo example", MB_ICONERROR);
    return 1;
  }
  VARIANT_BOOL found;
  gPlindo->SetLanguageFile(_bstr_t(L"veltplindo.eng"), &found);
  gPlindo->put_IsSupportDuress(VARIANT_TRUE);
  gPlindo->put_CheckFinger(_bstr_t(L"0000000000"));

  const HWND window = MakeWindow(instance);
  Show(window, L"Ready");
  ShowWindow(window, SW_SHOW);
  for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  gPlindo = nullptr;
  OleUninitialize();
  return 0;
}

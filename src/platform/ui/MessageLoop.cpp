#include "platform/ui/MessageLoop.h"

#include <algorithm>

#include "platform/com/Errors.h"
#include "platform/ui/Form.h"

namespace plindo {
namespace {

void AddIfUsable(std::vector<HWND>& windows, HWND window) {
  if (IsWindowVisible(window) && IsWindowEnabled(window) && !std::ranges::count(windows, window))
    windows.push_back(window);
}

BOOL CALLBACK CollectUsable(HWND window, LPARAM list) {
  return SUCCEEDED(Guarded([&] { AddIfUsable(*reinterpret_cast<std::vector<HWND>*>(list), window); }));
}

// The thread's top-level windows that take input, front to back, and then the host's frames.
std::vector<HWND> UsableWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectUsable, reinterpret_cast<LPARAM>(&windows));
  // A frame may be another thread's, as in a browser. It shows as the active window, or by holding a control.
  AddIfUsable(windows, GetActiveWindow());
  for (TCustomForm* form : TCustomForm::OpenForms()) {
    if (form->HasWindow() && GetWindowThreadProcessId(form->Handle(), nullptr) == GetCurrentThreadId()) {
      AddIfUsable(windows, GetAncestor(form->Handle(), GA_ROOT));
    }
  }
  return windows;
}

}  // namespace

Dispatched ProcessMessage() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return Dispatched::kNothing;
  if (message.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(message.wParam));
    return Dispatched::kQuit;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return Dispatched::kMessage;
}

bool ProcessMessages() {
  Dispatched last = Dispatched::kMessage;
  while (last == Dispatched::kMessage) last = ProcessMessage();
  return last != Dispatched::kQuit;
}

void WaitForMessage(std::uint32_t milliseconds) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

HWND FrontWindow() {
  const HWND active = GetActiveWindow();
  if (active && IsWindowEnabled(active)) return active;
  for (const HWND window : UsableWindows()) {
    // A tool tip is in front of everything, and would take a dialog with it when it goes.
    if (!(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) return window;
  }
  return nullptr;
}

DisabledWindows::DisabledWindows(HWND except) : FWindows(UsableWindows()) {
  std::erase(FWindows, except);
  for (const HWND window : FWindows) EnableWindow(window, FALSE);
}

DisabledWindows::~DisabledWindows() {
  for (const HWND window : FWindows) EnableWindow(window, TRUE);
}

}  // namespace plindo

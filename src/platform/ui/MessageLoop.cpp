#include "platform/ui/MessageLoop.h"

#include "platform/com/Errors.h"

namespace plindo {
namespace {

bool IsUsable(HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); }

BOOL CALLBACK CollectUsable(HWND window, LPARAM list) {
  if (!IsUsable(window)) return TRUE;
  return SUCCEEDED(Guarded([&] { reinterpret_cast<std::vector<HWND>*>(list)->push_back(window); }));
}

// The thread's top-level windows that take input, front to back.
std::vector<HWND> UsableWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectUsable, reinterpret_cast<LPARAM>(&windows));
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
  // In a browser that runs each tab on its own thread, the owner is not among them.
  const HWND owner = GetWindow(except, GW_OWNER);
  if (IsUsable(owner) && GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId())
    FWindows.push_back(owner);
  for (const HWND window : FWindows) EnableWindow(window, FALSE);
}

DisabledWindows::~DisabledWindows() {
  for (const HWND window : FWindows) EnableWindow(window, TRUE);
}

}  // namespace plindo

// The thread's message queue. The thread is the host's, so a WM_QUIT is always left for the host to find.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/Com.h"

namespace plindo {

enum class Dispatched { kMessage, kNothing, kQuit };

// Dispatches the next waiting message, if there is one.
Dispatched ProcessMessage();

// Dispatches messages until none is left. False when the host wants to quit.
bool ProcessMessages();

// Sleeps until a new message arrives or the time is up.
void WaitForMessage(std::uint32_t milliseconds = INFINITE);

// The window that a dialog or a message box should appear over; null when the thread shows none.
HWND FrontWindow();

// While it lives, one window alone takes input: not the thread's other top-level windows, nor its owner.
class DisabledWindows {
 public:
  explicit DisabledWindows(HWND except);
  DisabledWindows(const DisabledWindows&) = delete;
  ~DisabledWindows();

 private:
  std::vector<HWND> FWindows;
};

}  // namespace plindo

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

// The window that a dialog or a message box should appear over; null when the host shows none.
HWND FrontWindow();

// Keeps the thread's top-level windows and the host's frame, all but one, from taking input while it lives.
class DisabledWindows {
 public:
  explicit DisabledWindows(HWND except);
  DisabledWindows(const DisabledWindows&) = delete;
  ~DisabledWindows();

 private:
  std::vector<HWND> FWindows;
};

}  // namespace plindo

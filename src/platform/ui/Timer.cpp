/*
 * Runs a Windows timer whose id is the object's own address, from which Tick finds the object
 * again.
 */
#include "platform/ui/Timer.h"

#include <algorithm>

#include "platform/ui/MessageDialog.h"

namespace plindo {

TTimer::~TTimer() {
  // A lost window took its timer along, and Handle() would make a new window.
  if (FForm.HasWindow()) KillTimer(FForm.Handle(), reinterpret_cast<UINT_PTR>(this));
}

void TTimer::Start(std::chrono::milliseconds interval) {
  const auto count = std::clamp<std::int64_t>(interval.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  // The same id again replaces the running timer.
  Win32Check(SetTimer(FForm.Handle(), reinterpret_cast<UINT_PTR>(this), count, Tick));
}

void TTimer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  const TTimer& timer = *reinterpret_cast<const TTimer*>(id);
  if (timer.OnTimer) ShowingErrors(timer.OnTimer);
}

}  // namespace plindo

// How a finger reaches the simulated sensor, from any thread or process: as a message posted to each engine's
// hidden window. It thus arrives inside whichever loop the engine's thread is running, as a real press does.
#pragma once

#include <windows.h>

namespace simulator {

inline constexpr char kSensorWindowClass[] = "SorbaneSimulatedSensor";
constexpr UINT kPressMessage = WM_APP + 1;

enum class PressKind : WPARAM {
  kGood,
  // An image of poor quality: it is reported, and counts for nothing.
  kPoor,
  // A good image that gives no template: the capture or the enrollment ends in failure.
  kFailed,
};

// A finger is named by a letter. False when no engine exists; one that hasn't been started feels nothing.
inline bool PressFinger(char finger, PressKind kind = PressKind::kGood) {
  bool sent = false;
  for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, kSensorWindowClass, nullptr));) {
    sent |= PostMessageA(window, kPressMessage, static_cast<WPARAM>(kind), finger) != FALSE;
  }
  return sent;
}

}  // namespace simulator

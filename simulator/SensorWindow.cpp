// sensor.exe: a window with a button for each way of pressing a finger on the simulated sensor. It is a
// program of its own, so it stays usable while the host's dialog is modal.
#include <iterator>

#include "simulator/Sensor.h"

namespace {

using simulator::PressKind;

// A row's position gives its button's identifier and place, and the window's height follows the
// number of rows, so a new row needs no other change.
constexpr struct {
  const char* caption;
  char finger;
  PressKind kind;
} kButtons[] = {{"Press finger A", 'A', PressKind::kGood},
                {"Press finger B", 'B', PressKind::kGood},
                {"Press finger C", 'C', PressKind::kGood},
                {"Poor press", 'A', PressKind::kPoor},
                {"Failed capture", 'A', PressKind::kFailed}};
// The pitch is a button's height plus a gap of 6.
constexpr int kFirstButton = 100, kMargin = 10, kWidth = 170, kHeight = 30, kPitch = 36;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  // The subtraction is unsigned: 102 gives row 2, while 99 wraps round to a huge number and fails
  // the range check. A click's notification code is 0, so wParam is then the bare identifier.
  if (const size_t index = wParam - kFirstButton; message == WM_COMMAND && index < std::size(kButtons)) {
    simulator::PressFinger(kButtons[index].finger, kButtons[index].kind);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = "SensorWindow";
  RegisterClassA(&windowClass);

  constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  // Five buttons make 5 * 36 - 6 + 20 = 194 pixels; the last one needs no gap below it.
  RECT frame{0, 0, kWidth + 2 * kMargin, std::size(kButtons) * kPitch - (kPitch - kHeight) + 2 * kMargin};
  // Grows the rectangle outwards, leaving left and top negative, hence the differences taken
  // below.
  AdjustWindowRect(&frame, kStyle, FALSE);
  const HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "Simulated sensor", kStyle,
                                      30, 260, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                      nullptr, instance, nullptr);
  for (INT_PTR i = 0; i < std::ssize(kButtons); ++i) {
    const HWND button = CreateWindowExA(0, "BUTTON", kButtons[i].caption, WS_CHILD | WS_VISIBLE, kMargin,
                                        kMargin + i * kPitch, kWidth, kHeight, window,
                                        reinterpret_cast<HMENU>(kFirstButton + i), instance, nullptr);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  }
  // GetMessageA answers 0 for WM_QUIT and -1 for an error, and both end the loop.
  for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) DispatchMessageA(&message);
  return 0;
}

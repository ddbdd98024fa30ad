// visit.exe: plays one visit to the example host from outside, as a person would, and takes pictures of it.
#include <windows.h>

#include <ole2.h>

#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "simulator/Sensor.h"

namespace {

using simulator::PressFinger;
using simulator::PressKind;

// The identifiers of the host's buttons and texts, and places in the enrollment dialog.
enum { kEnroll = 100, kVerify, kCapture, kFingers, kResult };
// In client coordinates of the dialog, as Click expects. They have to follow any change to its
// layout.
constexpr POINT kRightIndex{191, 318}, kOkButton{368, 341};
// GDI+ picks the format by this class identifier of its PNG encoder, not by the file's extension.
constexpr CLSID kPngEncoder{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

[[noreturn]] void Fail(const std::string& why) {
  std::printf("FAILED: %s\n", why.c_str());
  std::exit(1);
}

// The condition is tested before the clock, so one that already holds returns at once. After that
// it is tried about every 20 ms for up to a minute.
bool Await(const std::function<bool()>& condition) {
  const ULONGLONG deadline = GetTickCount64() + 60'000;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(20);
  }
  return true;
}

// While no such window exists, FindWindowA gives null, for which IsWindowVisible is false, so the
// wait covers both creation and showing.
HWND AwaitWindow(const char* title) {
  if (!Await([&] { return IsWindowVisible(FindWindowA(nullptr, title)); }))
    Fail(std::string("no window ") + title);
  return FindWindowA(nullptr, title);
}

void Click(HWND window, POINT at) {
  // Where no child lies at the point, this gives the window itself, so places drawn by the dialog
  // can be clicked too.
  const HWND target = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
  // Mouse messages carry coordinates of their receiver: for a button whose corner is at (325,
  // 329), the point (368, 341) becomes (43, 12).
  MapWindowPoints(window, target, &at, 1);
  for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
    PostMessageA(target, message, 0, MAKELPARAM(at.x, at.y));
  }
}

// Copies from the screen, so whatever covers the window ends up in the picture.
void Photograph(HWND window, const wchar_t* file) {
  // Time for what was painted to reach the screen.
  Sleep(600);
  RECT frame;
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  Gdiplus::Bitmap picture(width, height, PixelFormat24bppRGB);
  {
    Gdiplus::Graphics graphics(&picture);
    const HDC screen = GetDC(nullptr), target = graphics.GetHDC();
    BitBlt(target, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    graphics.ReleaseHDC(target);
    ReleaseDC(nullptr, screen);
  }
  if (picture.Save(file, &kPngEncoder, nullptr) != Gdiplus::Ok) Fail("a picture could not be saved");
}

// Waits for the text to become the expected one. A text left by an earlier step would pass at once
// if it were the same, so neighbouring steps need different results.
void Expect(HWND host, int label, const char* step, const std::string& expected) {
  char text[256] = "";
  const bool seen = Await([&] {
    GetDlgItemTextA(host, label, text, sizeof text);
    return text == expected;
  });
  // Printed before the check, so a failed step also shows the last text read.
  std::printf("%-40s %s\n", step, text);
  if (!seen) Fail("expected \"" + expected + "\"");
}

void Enroll(HWND host) {
  // Posted, not sent: a sent message would hold this program until the host had handled it, and
  // the dialog needs presses meanwhile.
  PostMessageA(host, WM_COMMAND, kEnroll, 0);
  const HWND dialog = AwaitWindow("Enroll a fingerprint");
  Click(dialog, kRightIndex);
  PressFinger('A');
  Photograph(dialog, L"enroll.png");
  PressFinger('A', PressKind::kPoor);
  Photograph(dialog, L"enroll-poor-press.png");
  // Together with the 600 ms in Photograph, this outlasts the 2,000 ms pause that follows a poor
  // press.
  Sleep(2000);
  PressFinger('A');
  PressFinger('A');
  // CWP_ALL finds the button even while it is disabled or hidden; its becoming enabled marks the
  // end of the enrollment.
  const HWND ok = ChildWindowFromPointEx(dialog, kOkButton, CWP_ALL);
  if (!Await([&] { return IsWindowEnabled(ok); })) Fail("the enrollment didn't end");
  Photograph(dialog, L"enroll-done.png");
  Click(dialog, kOkButton);
  Expect(host, kResult, "Enroll finger A, with one poor press:", "Enrolled: reg/9/A");
  // One digit for each finger; the right index is the seventh.
  Expect(host, kFingers, "The right index finger is enrolled:", "Fingers: 0000001000");
}

void Verify(HWND host) {
  PostMessageA(host, WM_COMMAND, kVerify, 0);
  const HWND dialog = AwaitWindow("Verify a fingerprint");
  PressFinger('B');
  Sleep(500);
  Photograph(dialog, L"verify.png");
  PressFinger('B');
  PressFinger('B');
  Expect(host, kResult, "Verify with finger B, three times:", "Not verified");

  // The first result has been seen by now, so the next text can only come from this second round.
  PostMessageA(host, WM_COMMAND, kVerify, 0);
  AwaitWindow("Verify a fingerprint");
  PressFinger('A');
  Expect(host, kResult, "Verify with finger A:", "Verified");
}

}  // namespace

int main() {
  ULONG_PTR token;
  const Gdiplus::GdiplusStartupInput startup;
  // GDI+ must be started before Photograph makes its first bitmap.
  Gdiplus::GdiplusStartup(&token, &startup, nullptr);
  // Keeps the pointer in the corner of the screen, away from what is photographed.
  SetCursorPos(0, 0);
  // Doesn't wait for the host's window to appear; AwaitWindow does that.
  WinExec("host.exe", SW_SHOW);
  const HWND host = AwaitWindow("veltplindo example");
  Enroll(host);
  Verify(host);
  Photograph(host, L"host.png");
  PostMessageA(host, WM_CLOSE, 0, 0);
  if (!Await([&] { return !IsWindow(host); })) Fail("the host didn't close");
  std::puts("The visit went as it should.");
  return 0;
}

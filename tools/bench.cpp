// bench.exe: what the registered control costs, each figure against a baseline taken in the same run.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/IVeltOstrel.h"
#include "platform/System.h"
#include "platform/com/Errors.h"
#include "platform/ui/MessageLoop.h"
#include "simulator/Rig.h"
#include "simulator/Sensor.h"
#include "veltplindo_TLB.h"

namespace {

using namespace plindo;
using Sample = std::function<double()>;

// Multiplying by 1e6 first turns the sum into floating point, so the division keeps fractions: 25
// ticks at 10,000,000 a second give 2.5.
double Microseconds() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1e6 * count.QuadPart / frequency.QuadPart;
}

// The sample holds a copy of the body, but a body that captures by reference still needs its
// variables alive whenever the sample runs. Each run gives the mean time of one call.
template <class Body>
Sample PerCall(int calls, Body body) {
  return [=] {
    const double start = Microseconds();
    for (int i = 0; i < calls; ++i) OleCheck(body());
    return (Microseconds() - start) / calls;
  };
}

// Odd, so that the median is a measured value with as many below it as above: index 41 / 2 = 20
// has 20 on either side.
constexpr int kRounds = 41;

// Takes a copy because it sorts. The list must not be empty.
double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// The medians of two samples taken in turn, so that a busy spell of the machine hits both.
std::pair<double, double> Compare(const Sample& ours, const Sample& baseline) {
  std::vector<double> first, second;
  for (int round = 0; round < kRounds; ++round) {
    first.push_back(ours());
    second.push_back(baseline());
  }
  return {Median(first), Median(second)};
}

// Lower is better, and a figure equal to its target meets it. A miss is only printed; it doesn't
// change the exit code.
void Report(const char* what, double figure, const char* unit, double target) {
  std::printf("%-34s %6.2f %-6s target %5.2f  %s\n", what, figure, unit, target,
              figure <= target ? "met" : "MISSED");
}

// The order of the pair matters: the measured time comes first and its baseline second, so 6 us
// against 4 us is reported as 1.50 times.
void ReportRatio(const char* what, std::pair<double, double> times, double target) {
  Report(what, times.first / times.second, "times", target);
  std::printf("  (%.2f us against %.2f us)\n", times.first, times.second);
}

void Matching(IAFXPlindoMain* control) {
  ComPtr<IVeltOstrel> engine;
  OleCheck(CoCreateInstance(CLSID_VeltOstrel, nullptr, CLSCTX_INPROC_SERVER, IID_IVeltOstrel, &engine));
  // As long as a real template's text.
  const std::wstring print(800, L'A');
  Bstr reg(L"reg/9/" + print), ver(L"ver/9/" + print);
  VARIANT_BOOL changed, matched;
  const auto [ours, direct] = Compare(
      PerCall(20'000, [&] { return control->MatchFinger(reg.Get(), ver.Get(), &matched); }),
      PerCall(20'000,
              [&] { return engine->MatchTextTemplates(reg.Address(), ver.Get(), 0, &changed, &matched); }));
  // A difference, not a ratio, so that the engine's own work drops out: 5.4 us through the control
  // against 4.9 us directly counts as 0.5 us added.
  Report("MatchFinger, added", ours - direct, "us", 1);
}

// Reads one property of the same object in two ways, through the control's own Invoke and through
// that of its type information, so the ratio shows what the control's way costs beyond the plain
// one.
void LateBinding(IAFXPlindoMain* control) {
  constexpr DISPID kVerifyCount = 17;
  ComPtr<ITypeInfo> type;
  OleCheck(control->GetTypeInfo(0, 0, &type));
  DISPPARAMS none{};
  VARIANT result{};
  const auto through = [&] {
    return control->Invoke(kVerifyCount, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  };
  const auto bare = [&] {
    return type->Invoke(control, kVerifyCount, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  };
  ReportRatio("late-bound read", Compare(PerCall(20'000, through), PerCall(20'000, bare)), 1.2);
}

// Zero means that no first paint has been timed yet. The hook sets it and FirstPaint clears it
// before each window, both on the same thread, so it needs no lock.
double gPaintedAt;

// A posted message is fetched before the next WM_PAINT, so WM_CLOSE marks the end of the window's first one.
LRESULT CALLBACK CloseAfterFirstPaint(int code, WPARAM removed, LPARAM fetched) {
  const MSG& message = *reinterpret_cast<MSG*>(fetched);
  // Buttons get WM_PAINT too; only a top-level window is its own root, so theirs are passed over.
  if (message.message == WM_PAINT && !gPaintedAt && GetAncestor(message.hwnd, GA_ROOT) == message.hwnd) {
    PostMessageA(message.hwnd, WM_CLOSE, 0, 0);
  }
  // The hook runs when a message is fetched, before it is handled. A time taken at WM_PAINT would
  // leave out the painting itself; by the time WM_CLOSE is fetched, it is done.
  if (message.message == WM_CLOSE) gPaintedAt = Microseconds();
  return CallNextHookEx(nullptr, code, removed, fetched);
}

void ShowBareWindow() {
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // The size wanted inside the frame. The adjusted rectangle starts at negative coordinates, so
  // width and height must be taken as differences.
  RECT frame{0, 0, 448, 428};
  AdjustWindowRectEx(&frame, kStyle, FALSE, WS_EX_DLGMODALFRAME);
  const HWND window =
      CreateWindowExA(WS_EX_DLGMODALFRAME, "Bare", "Bare", kStyle, 285, 157, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
  for (const auto& [top, kind] : {std::pair{329, BS_PUSHBUTTON}, {369, BS_PUSHBUTTON}, {292, BS_CHECKBOX}}) {
    CreateWindowA("BUTTON", "Button", WS_CHILD | WS_VISIBLE | kind, 325, top, 86, 25, window, nullptr,
                  nullptr, nullptr);
  }
  // DefWindowProcA answers the hook's WM_CLOSE by destroying the window, which makes IsWindow
  // false and ends the loop.
  ShowWindow(window, SW_SHOW);
  while (ProcessMessages() && IsWindow(window)) WaitForMessage();
}

void FirstPaint(IAFXPlindoMain* control) {
  WNDCLASSA bare{};
  bare.lpfnWndProc = DefWindowProcA;
  bare.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  bare.lpszClassName = "Bare";
  RegisterClassA(&bare);
  control->put_IsSupportDuress(VARIANT_TRUE);

  // The function passed in must not return before its window has closed, since the time of the
  // paint is read straight after it.
  const auto untilPainted = [](std::function<void()> show) {
    return [=] {
      // Lets the display finish with the previous window.
      Sleep(20);
      ProcessMessages();
      // Cleared only after the waiting messages are handled, as a late WM_CLOSE among them would
      // set it again.
      gPaintedAt = 0;
      const double start = Microseconds();
      show();
      return gPaintedAt - start;
    };
  };
  VARIANT_BOOL enrolled;
  // The hook sees only messages fetched by this thread, so both windows have to run their message
  // loops here.
  const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, CloseAfterFirstPaint, nullptr, GetCurrentThreadId());
  ReportRatio(
      "Register to first paint",
      Compare(untilPainted([&] { OleCheck(control->Register(&enrolled)); }), untilPainted(ShowBareWindow)),
      2);
  UnhookWindowsHookEx(hook);
}

// The share of one core, in per cent, that the process takes while this thread sleeps.
double LoadDuring(DWORD milliseconds) {
  // Kernel and user time of all threads together, in milliseconds: a FILETIME counts units of 100
  // ns, 10,000 to the millisecond.
  const auto used = [] {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    return (std::bit_cast<ULONGLONG>(kernel) + std::bit_cast<ULONGLONG>(user)) / 1e4;
  };
  const double before = used();
  Sleep(milliseconds);
  // For example, 40 ms used during 2,000 ms is 2 per cent. Several busy threads can bring it above
  // 100.
  return 100 * (used() - before) / milliseconds;
}

// Runs on a thread of its own, because the main one is held in GetVerTemplate while the dialog is
// up.
DWORD WINAPI WatchWaiting(void*) {
  // Keeps the opening of the dialog out of the idle figure.
  Sleep(500);
  Report("processor time, idle dialog", LoadDuring(2000), "%", 2);
  simulator::PressFinger('A', simulator::PressKind::kPoor);
  Report("processor time, 2,000 ms pause", LoadDuring(2000), "%", 2);
  simulator::PressFinger('A');
  return 0;
}

void Waiting(IAFXPlindoMain* control) {
  VARIANT_BOOL captured;
  control->put_DefaultWindowClose(60);
  // Started before the call that blocks. Closing the handle doesn't stop the thread.
  CloseHandle(CreateThread(nullptr, 0, WatchWaiting, nullptr, 0, nullptr));
  OleCheck(control->GetVerTemplate(&captured));
}

// Each size on its own, not in turn, since a load also frees the file before it.
double LoadingTime(IAFXPlindoMain* control, int keys) {
  {
    // The inner block closes the file, and so writes out its last part, before the control loads
    // it.
    std::ofstream file(SystemFolder() + "veltplindo.bench");
    file << "[MSGResource]\n";
    // Starting at 10,000,000 keeps every key at eight digits and every line at 46 bytes with its
    // line end, so 1,100 keys make about 50 KB and 44,000 about 2 MB.
    for (int key = 0; key < keys; ++key)
      file << "sMessage" << 10'000'000 + key << " = Some text of a usual size\n";
  }
  std::vector<double> times(kRounds);
  std::ranges::generate(times, PerCall(1, [=] {
                          // Success comes back in this flag, so it is turned into an HRESULT for
                          // the check in PerCall. Starting as false, it also makes a call that
                          // never sets it count as failed.
                          VARIANT_BOOL loaded = VARIANT_FALSE;
                          control->SetLanguageFile(Bstr(L"veltplindo.bench").Get(), &loaded);
                          return loaded ? S_OK : E_FAIL;
                        }));
  return Median(times);
}

// From about 1 MB, the heap takes fresh pages for a block, and their faults cost more than the reading. So
// there is a pair of sizes on each side of that step; a pair across it measures the heap.
void LanguageFiles(IAFXPlindoMain* control) {
  for (const auto& [what, keys] :
       {std::pair{"language file, 500 KB to 50 KB", 1'100}, {"language file, 20 MB to 2 MB", 44'000}}) {
    // Both sizes use the same file name, so the small file must be timed before the large one
    // replaces it. Ten times the keys may take up to 12 times as long, which leaves a fifth above
    // linear growth.
    const double small = LoadingTime(control, keys);
    ReportRatio(what, {LoadingTime(control, 10 * keys), small}, 12);
  }
}

}  // namespace

int main() {
  OleInitialize(nullptr);
  ComPtr<IAFXPlindoMain> control;
  OleCheck(CoCreateInstance(__uuidof(AFXPlindoMain), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IAFXPlindoMain),
                            &control));
  // GetModuleHandleA finds only modules already loaded, so this has to follow the creation of the
  // control.
  void* const rig =
      reinterpret_cast<void*>(Win32Check(GetProcAddress(GetModuleHandleA("sorbane.ocx"), "SimulatorRig")));
  reinterpret_cast<simulator::RigFunction>(rig)()->script.recording = false;
  // All the measurements share one control, so a property set by one, such as IsSupportDuress in
  // FirstPaint, is still set in those after it.
  for (const auto measure : {Matching, LateBinding, FirstPaint, Waiting, LanguageFiles})
    measure(control.Get());
  return 0;
}

#include "platform/ui/MessageLoop.h"
#include "tests/support/Outside.h"

namespace plindo {
namespace {

struct Usage {
  long windows = 0, gdiObjects = 0, heapBlocks = 0, heapBytes = 0, engines = 0, slots = 0, handles = 0;
};

// Thread-local storage slots, counted by taking all that are left.
long SlotsTaken() {
  constexpr long kAllSlots = 1088;
  std::vector<DWORD> free;
  for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) free.push_back(slot);
  for (const DWORD slot : free) TlsFree(slot);
  return kAllSlots - std::ssize(free);
}

// Counted by looking at each thing, since Wine's own counters always answer 0.
Usage Measure() {
  ProcessMessages();
  Usage usage{.engines = Rig().liveEngines, .slots = SlotsTaken()};
  for (const HWND parent : {HWND{}, HWND_MESSAGE}) {
    for (HWND window = nullptr; (window = FindWindowExA(parent, window, nullptr, nullptr));) {
      usage.windows += GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
    }
  }
  // A GDI handle's low word is its place in the process's table.
  for (ULONG_PTR index = 1; index <= 0xFFFF; ++index)
    usage.gdiObjects += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
  // Kernel handles are small multiples of 4.
  DWORD flags;
  for (ULONG_PTR handle = 4; handle <= 0x1000; handle += 4)
    usage.handles += GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags);

  HANDLE heaps[64];
  for (const HANDLE heap : std::span(heaps, GetProcessHeaps(std::size(heaps), heaps))) {
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
      if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) continue;
      ++usage.heapBlocks;
      usage.heapBytes += entry.cbData;
    }
  }
  return usage;
}

// What has grown over that many rounds, after a warm-up.
std::vector<std::string> Leaks(int rounds, const std::function<void(int round)>& body) {
  // Windows' own caches fill in their own time. The least leak, a small block a round, is far above this.
  constexpr long kSpareBlocks = 20, kSpareBytes = 4096;
  Sensor().recording = false;
  for (int round = 0; round < 12; ++round) body(round);
  const Usage before = Measure();
  for (int round = 0; round < rounds; ++round) body(round);
  const Usage after = Measure();

  std::vector<std::string> leaks;
  const auto compare = [&](const char* what, long Usage::*count, long spare = 0) {
    const long growth = after.*count - before.*count;
    std::printf("%s: %+ld  ", what, growth);
    if (growth > spare) leaks.push_back(what);
  };
  compare("windows", &Usage::windows);
  compare("GDI objects", &Usage::gdiObjects);
  compare("heap blocks", &Usage::heapBlocks, kSpareBlocks);
  compare("heap bytes", &Usage::heapBytes, kSpareBytes);
  compare("engines", &Usage::engines);
  compare("slots", &Usage::slots);
  compare("handles", &Usage::handles);
  std::puts("");
  return leaks;
}

using LeakTest = LibraryTest;

TEST_F(LeakTest, TheCheckSeesAPlantedLeak) {
  std::vector<Control> controls;
  std::vector<HGDIOBJ> brushes;
  std::vector<std::pair<DWORD, HANDLE>> slotsAndEvents;
  const auto leak = [&](int) {
    controls.emplace_back();
    brushes.push_back(CreateSolidBrush(0));
    slotsAndEvents.emplace_back(TlsAlloc(), CreateEventA(nullptr, FALSE, FALSE, nullptr));
  };
  EXPECT_THAT(Leaks(10, leak), ElementsAre("windows", "GDI objects", "heap blocks", "heap bytes", "engines",
                                           "slots", "handles"));
  for (const HGDIOBJ brush : brushes) DeleteObject(brush);
  for (const auto& [slot, event] : slotsAndEvents) {
    TlsFree(slot);
    CloseHandle(event);
  }
}

TEST_F(LeakTest, AThousandControlsLeaveNothing) {
  const auto useControl = [](int round) {
    Control control;
    const auto sink = MakeCom<EventSink>();
    const Connection events(*control.Main.Get(), __uuidof(IAFXPlindoMainEvents), *sink.Get());
    ComPtr<IFontDisp> font;
    Bstr converted;
    EXPECT_EQ(control->get_Font(&font), S_OK);
    EXPECT_EQ(control->ConvertTemplateToEmStr(Bstr(L"reg/9/A").Get(), converted.Address()), S_OK);
    // Late binding and errors load the type library, which takes too long to do every time.
    if (round % 10 != 0) return;
    EXPECT_THAT(control.Put(L"Font", static_cast<IDispatch*>(nullptr)), StartsWith("0x8"));
  };
  EXPECT_THAT(Leaks(1000, useControl), IsEmpty());
}

TEST_F(LeakTest, TwoHundredDialogsLeaveNothing) {
  Control control;
  Person person(library);
  control.Put(L"EnrollCount", 1L);
  control.Put(L"IsSupportDuress", true);
  const auto useDialogs = [&](int) {
    control.Put(L"CheckFinger", L"");
    person.Does({ClickFinger(2), PoorPress(), Press('A'), ClickOk(), Press('B'), Press('A')});
    EXPECT_TRUE(control.Register() && control.Verify());
    person.TakeJournal();
  };
  EXPECT_THAT(Leaks(100, useDialogs), IsEmpty());
}

TEST(Unloading, GivesBackWhatTheLoadTook) {
  Sensor() = {};
  const auto visit = [](int) {
    {
      Control control;
      Person person(GetModuleHandleA("veltplindo.ocx"));
      person.Does({Press('A')});
      EXPECT_TRUE(control.GetVerTemplate());
      // The C++ run time takes some of what it needs at the first exception.
      EXPECT_EQ(control->put_Font(nullptr), E_POINTER);
    }
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_FALSE(GetModuleHandleA("veltplindo.ocx"));
  };
  EXPECT_THAT(Leaks(30, visit), IsEmpty());
}

}  // namespace
}  // namespace plindo

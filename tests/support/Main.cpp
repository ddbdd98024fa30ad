// Every suite's entry point: a user-interface thread as a host has it, and a deadline for each test.
#include <gtest/gtest.h>

#include "platform/com/Com.h"

namespace {

// Generous, since the emulated machine is slow.
constexpr DWORD kDeadline = 10 * 60 * 1000;

class Watchdog : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    CreateTimerQueueTimer(&FTimer, nullptr, Expire, nullptr, kDeadline, 0, WT_EXECUTEONLYONCE);
  }
  void OnTestEnd(const testing::TestInfo&) override { DeleteTimerQueueTimer(nullptr, FTimer, nullptr); }

  static void CALLBACK Expire(void*, BOOLEAN) {
    std::puts("The test is stuck.");
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 2);
  }

  HANDLE FTimer = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  // The real pointer must not stray over a dialog.
  SetCursorPos(1023, 767);
  OleInitialize(nullptr);
  const int status = RUN_ALL_TESTS();
  OleUninitialize();
  return status;
}

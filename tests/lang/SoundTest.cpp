/*
 * Checks the naming and playing of voice prompts and the pause that keeps messages flowing.
 * Windows calls are replaced through ImportPatch where a test has to observe playback or control
 * the clock; the last test uses real windows, timers and time.
 */
#include "lang/Sound.h"

#include "tests/support/Inside.h"

#include <mmsystem.h>

namespace plindo {
namespace {

using namespace std::string_view_literals;
using SoundTest = FreshTest;

TEST_F(SoundTest, NamesThePromptsAfterTheFirstDot) {
  // The suffix starts after the first dot of the whole path, so a dot in a folder name counts too.
  // No dot, chs and cht in any case all give "chs"; others keep their spelling, and "%s%n" is
  // copied literally.
  const std::pair<const char*, std::string> cases[] = {
      {R"(C:\w\a.chs)", "chs"}, {"a.CHS", "chs"}, {"a.ChT", "chs"},   {R"(C:\w\a)", "chs"},
      {"a.Eng", "Eng"},         {"a.", ""},       {"a.%s%n", "%s%n"}, {R"(lang.d\a.eng)", R"(d\a.eng)"}};
  for (const auto& [path, suffix] : cases) {
    BuildPromptNames(path);
    const std::string end = "-" + suffix + ".wav";
    EXPECT_THAT((std::vector{gPromptWaitFor, gPromptRegSuc, gPromptRegFail, gPromptAcquired, gPromptVerifyOk,
                             gPromptVerifyFail}),
                ElementsAre("waitfor" + end, "regsuc" + end, "regfail" + end, "acquired" + end, "v-ok" + end,
                            "v-fail" + end));
  }
}

TEST_F(SoundTest, PlaysAWaveFileOnlyWhenSoundIsOnAndTheFileIsThere) {
  // 800 samples of 8-bit mono at 8 kHz.
  const auto header =
      "RIFF\x44\3\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1F\0\0\x40\x1F\0\0\1\0\x08\0data\x20\3\0\0"sv;
  gResourceFolder = HostProgramFolder();
  const TestFile wave(gResourceFolder + "beep.wav", std::string(header) + std::string(800, '\x80'));
  // Static because the replacement must convert to a plain function pointer and so can't capture
  // locals.
  static std::vector<BOOL> played;
  static const ImportPatch* real;
  const ImportPatch listener(
      ThisModule(), "sndPlaySoundA", +[](LPCSTR path, UINT flags) WINAPI -> BOOL {
        return played.emplace_back(real->Real<decltype(sndPlaySoundA)>()(path, flags));
      });
  real = &listener;
  played.clear();

  // A missing file, an empty name and the folder itself must be turned away before sndPlaySoundA
  // is called.
  for (const char* name : {"missing.wav", "", "."}) PlayPrompt(name, Playback::kToItsEnd);
  gSoundDisabled = true;
  PlayPrompt("beep.wav", Playback::kToItsEnd);
  EXPECT_THAT(played, IsEmpty());
  gSoundDisabled = false;
  PlayPrompt("beep.wav", Playback::kToItsEnd);
  EXPECT_THAT(played, ElementsAre(TRUE));
}

TEST_F(SoundTest, APauseSleepsUntilItsEndOrTheCountersChangeOfSign) {
  static DWORD now, slept;
  const ImportPatch ticks(
      ThisModule(), "GetTickCount", +[]() WINAPI { return now; });
  const ImportPatch wait(
      ThisModule(), "MsgWaitForMultipleObjects",
      +[](DWORD, HANDLE*, BOOL, DWORD time, DWORD) WINAPI -> DWORD {
        // A message cuts each sleep short.
        time = std::min<DWORD>(time, 700);
        now += time;
        slept += time;
        return WAIT_OBJECT_0;
      });
  // 2000 ms from 5 takes sleeps of 700, 700 and 600. From 0x7FFFFF00 the pause ends after 256 ms,
  // when the counter reaches 0x80000000 and turns negative as a signed number; wrapping from
  // 0xFFFFFFFF to 0 doesn't shorten it.
  const struct {
    DWORD start;
    int asked;
    DWORD lasts;
  } cases[] = {
      {5, 2000, 2000}, {0xFFFFFF00, 2000, 2000}, {0x7FFFFF00, 2000, 256}, {0x80000000, 500, 500}, {5, 0, 0},
      {5, -1, 0}};
  for (const auto& [start, asked, lasts] : cases) {
    now = start;
    slept = 0;
    WaitPumping(asked);
    EXPECT_EQ(slept, lasts) << start;
  }
}

TEST_F(SoundTest, APauseHandlesMessagesAndLeavesAQuitForTheHost) {
  const HostWindow first, second;
  PostMessageA(first.Handle, WM_CLOSE, 0, 0);
  // Even a pause of zero handles the messages already waiting.
  WaitPumping(0);
  EXPECT_FALSE(IsWindow(first.Handle));

  const DWORD start = GetTickCount();
  WaitPumping(120);
  EXPECT_GE(GetTickCount() - start, 120u);

  SetTimer(second.Handle, 1, 50, [](HWND window, UINT, UINT_PTR id, DWORD) WINAPI {
    KillTimer(window, id);
    PostQuitMessage(7);
  });
  WaitPumping(60'000);
  EXPECT_LT(GetTickCount() - start, 60'000u);
  MSG quit{};
  // Taking the quit out of the queue proves it was left there with its code, and keeps it from
  // ending a later message loop.
  EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
}

}  // namespace
}  // namespace plindo

/*
 * Names the wave files after the language file's suffix, plays them from the resource folder, and
 * waits without freezing the windows. The names are shared globals that BuildPromptNames rewrites
 * whenever the language changes.
 */
#include "lang/Sound.h"

#include <algorithm>

#include "platform/System.h"
#include "platform/com/Text.h"
#include "platform/ui/MessageLoop.h"

namespace plindo {
namespace {

struct Prompt {
  std::string* name;
  const char* stem;
};

constexpr Prompt kPrompts[] = {{&gPromptWaitFor, "waitfor-"}, {&gPromptRegSuc, "regsuc-"},
                               {&gPromptRegFail, "regfail-"}, {&gPromptAcquired, "acquired-"},
                               {&gPromptVerifyOk, "v-ok-"},   {&gPromptVerifyFail, "v-fail-"}};

}  // namespace

void BuildPromptNames(const std::string& path) {
  // The first dot, even in a folder's name: installed wave files may be named after it.
  const size_t dot = path.find('.');
  std::string suffix = dot == path.npos ? "chs" : path.substr(dot + 1);
  // Both Chinese variants share one set of files, and the assignment also brings the suffix to
  // lower case. "murvel.CHT" thus gives "waitfor-chs.wav".
  if (SameText(suffix, "chs") || SameText(suffix, "cht")) suffix = "chs";
  for (const auto& [name, stem] : kPrompts) *name = stem + suffix + ".wav";
}

void PlayPrompt(const std::string& name, Playback playback) {
  if (gSoundDisabled) return;
  const std::string path = gResourceFolder + name;
  // A missing file means silence, not an error.
  if (FileExists(path)) PlayWave(path, static_cast<unsigned>(playback));
}

void WaitPumping(std::int32_t milliseconds) {
  const auto ticks = [] { return std::int64_t{static_cast<std::int32_t>(GetTickCount())}; };
  const std::int64_t start = ticks();
  // The signed tick count jumps from 2147483647 to a negative number. The cap makes `end` at most
  // 2147483648, and the test now < start ends the wait at that jump.
  const std::int64_t end = std::min(start + milliseconds, std::int64_t{INT32_MAX} + 1);
  // The wait also ends early when ProcessMessages answers false.
  while (ProcessMessages()) {
    const std::int64_t now = ticks();
    if (now >= end || now < start) return;
    WaitForMessage(end - now);
  }
}

}  // namespace plindo

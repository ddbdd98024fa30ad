// Voice prompts, shared by every control in the process, and the dialogs' pauses.
#pragma once

#include <cstdint>
#include <string>

namespace plindo {

// Where the wave files are, with a trailing backslash.
inline std::string gResourceFolder;
inline std::string gPromptWaitFor, gPromptRegSuc, gPromptRegFail, gPromptAcquired, gPromptVerifyOk,
    gPromptVerifyFail;
inline bool gSoundDisabled = false;

// The values are sndPlaySound's flags.
enum class Playback : unsigned { kToItsEnd = 0, kInBackground = 1 };

// Names the six wave files after the suffix of a language file's path.
void BuildPromptNames(const std::string& path);

// Silent when sound is off or the file is missing.
void PlayPrompt(const std::string& name, Playback playback);

// Pauses while the thread's messages are dispatched, so any handler may run inside the call. A WM_QUIT ends
// the pause, as does the moment at which the tick counter, read as a signed number, turns negative.
void WaitPumping(std::int32_t milliseconds);

}  // namespace plindo

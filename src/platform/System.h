// Files, folders, locales, programs and sound. Nothing here but StartProgram and PlayWave goes beyond the
// kernel's file and locale calls, so the rest is safe while the library is being loaded.
#pragma once

#include <cstdint>
#include <string>

namespace plindo {

// False for a folder, and for a device, which is not touched.
bool FileExists(const std::string& path);

// Raises when the file can't be read, and for a device.
std::string ReadWholeFile(const std::string& path);

std::string HostProgramPath();
// With a trailing backslash.
std::string HostProgramFolder();

// With a trailing backslash; empty when Windows won't say.
std::string SystemFolder();

// Whether a name, put behind `folder`, could reach a file outside it, or a device.
bool LeavesFolder(const std::string& folder, const std::string& name);

// Such as "ENU"; empty when the locale has none.
std::string AbbreviatedLanguageName(std::uint32_t locale);

// Neither waits for the program nor reports that it didn't start.
void StartProgram(const std::string& path, const std::string& arguments);

void PlayWave(const std::string& path, unsigned flags);

}  // namespace plindo

#include "platform/System.h"

#include <algorithm>
#include <memory>
#include <ranges>

#include "platform/com/Errors.h"
#include "platform/com/Module.h"

#include <mmsystem.h>

namespace plindo {
namespace {

using KernelHandle = std::unique_ptr<void, decltype(&CloseHandle)>;

// Windows drops a component's trailing dots and blanks, so ".. " and its like may name the parent too.
bool NamesParent(std::wstring_view component) {
  return component.find_first_not_of(L". ") == component.npos && std::ranges::count(component, L'.') >= 2;
}

// Which names these are differs between versions of Windows, so it is asked: "C:\a\com5.b" may become
// "\\.\com5". This only works on the text, and opens nothing.
bool NamesDevice(const std::string& path) {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length < sizeof full && std::string_view(full, length).starts_with(R"(\\.\)");
}

}  // namespace

bool FileExists(const std::string& path) {
  if (NamesDevice(path)) return false;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadWholeFile(const std::string& path) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  Win32Check(file != INVALID_HANDLE_VALUE);
  const KernelHandle owner(file, CloseHandle);
  if (GetFileType(file) != FILE_TYPE_DISK) throw Exception(L"Not a file.");

  LARGE_INTEGER size;
  Win32Check(GetFileSizeEx(file, &size));
  if (size.HighPart) throw Exception(L"The file is too large.");
  std::string bytes(size.LowPart, '\0');
  DWORD length = 0;
  Win32Check(ReadFile(file, bytes.data(), size.LowPart, &length, nullptr));
  bytes.resize(length);
  return bytes;
}

std::string HostProgramPath() { return ToAnsi(ModulePath(nullptr), CP_ACP); }

std::string HostProgramFolder() {
  const std::wstring path = ModulePath(nullptr);
  return ToAnsi(path.substr(0, path.rfind(L'\\') + 1), CP_ACP);
}

std::string SystemFolder() {
  char buffer[MAX_PATH + 1] = {};
  if (GetSystemDirectoryA(buffer, sizeof buffer) >= sizeof buffer) return {};
  std::string folder = buffer;
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

bool LeavesFolder(const std::string& folder, const std::string& name) {
  // Judged as the file system will see it: up to the first zero byte, and by characters, since the second
  // byte of one may look like a backslash.
  std::wstring path = ToWide(name.c_str(), CP_ACP);
  std::ranges::replace(path, L'/', L'\\');
  if (NamesDevice(folder + name)) return true;
  if (folder.empty() && (path.starts_with(L'\\') || path.find(L':') != path.npos)) return true;
  return std::ranges::any_of(path | std::views::split(L'\\'), [](const auto& component) {
    return NamesParent({component.begin(), component.end()});
  });
}

std::string AbbreviatedLanguageName(std::uint32_t locale) {
  char name[5];
  return GetLocaleInfoA(locale, LOCALE_SABBREVLANGNAME, name, sizeof name) ? name : "";
}

void StartProgram(const std::string& path, const std::string& arguments) {
  std::string commandLine = '"' + path + "\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return;
  }
  const KernelHandle process(started.hProcess, CloseHandle), thread(started.hThread, CloseHandle);
}

void PlayWave(const std::string& path, unsigned flags) { sndPlaySoundA(path.c_str(), flags); }

}  // namespace plindo

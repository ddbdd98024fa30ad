// Runs another program to its end.
#pragma once

#include "platform/System.h"
#include "tests/support/Support.h"

namespace plindo {

struct Outcome {
  DWORD status = STILL_ACTIVE;
  std::string output;
};

// `meanwhile` is called several times a second.
inline Outcome RunProgram(
    std::string command, const std::function<void()>& meanwhile = [] {}) {
  const TestFile output(HostProgramFolder() + "output.txt", "");
  // The child process can write to the file only through a handle that it inherits.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // TestFile has already created the file, empty, so it is opened here.
  startup.hStdOutput = startup.hStdError =
      CreateFileA(output.Path.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
  PROCESS_INFORMATION process;
  Win32Check(CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &process));

  const ULONGLONG deadline = GetTickCount64() + 180'000;
  while (WaitForSingleObject(process.hProcess, 200) == WAIT_TIMEOUT) {
    // After three minutes the program is ended with ERROR_TIMEOUT as its status; the next wait
    // then succeeds and leaves the loop.
    if (GetTickCount64() > deadline) TerminateProcess(process.hProcess, ERROR_TIMEOUT);
    meanwhile();
  }
  Outcome outcome;
  GetExitCodeProcess(process.hProcess, &outcome.status);
  // The output was opened without sharing, so it must be closed before it can be read.
  for (const HANDLE handle : {process.hProcess, process.hThread, startup.hStdOutput}) CloseHandle(handle);
  outcome.output = ReadWholeFile(output.Path);
  // Lets tests write line ends as "\n".
  std::erase(outcome.output, '\r');
  return outcome;
}

}  // namespace plindo

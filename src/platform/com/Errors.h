// Inside the library a failure is an exception. Guarded is where it becomes a result code.
#pragma once

#include <exception>
#include <string>
#include <type_traits>

#include "platform/com/Text.h"

namespace plindo {

class Exception : public std::exception {
 public:
  explicit Exception(std::wstring_view message);

  const char* what() const noexcept override { return FAnsiMessage.c_str(); }

  std::wstring Message;
  DWORD HelpContext = 0;

 private:
  std::string FAnsiMessage;
};

// A failing result code, worded by Windows unless a message is given.
class EOleSysError : public Exception {
 public:
  explicit EOleSysError(HRESULT code, std::wstring_view message = {});

  HRESULT Code;
};

// The failure of a call into another automation object, with what that object said of it.
class EOleException : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;

  // Takes over the thread's error information, if there is any.
  static EOleException Take(HRESULT code);
  // Takes over the strings of a late-bound call's failure.
  static EOleException Take(EXCEPINFO& failure);

  std::wstring Source;
  std::wstring HelpFile;
};

inline void OleCheck(HRESULT status) {
  if (FAILED(status)) throw EOleSysError(status);
}

// For the optional steps of a protocol, which an object may decline.
inline void OleCheckOptional(HRESULT status) {
  if (status != E_NOTIMPL) OleCheck(status);
}

[[noreturn]] void RaiseLastError();

// Passes on the result of a Windows call that answers zero or null for failure.
template <class T>
T Win32Check(T result) {
  if (!result) RaiseLastError();
  return result;
}

// What a caller's pointer points at; E_POINTER for a null one.
template <class T>
T& Deref(T* pointer) {
  if (!pointer) throw EOleSysError(E_POINTER);
  return *pointer;
}

// The same for an out value, which is emptied. Bind the result before computing the value.
template <class T>
T& EmptyOut(T* pointer) {
  return Deref(pointer) = T{};
}

struct ErrorReport {
  HRESULT code = E_UNEXPECTED;
  std::wstring description;
  DWORD helpContext = 0;
};

// Describes the exception being handled.
ErrorReport CurrentError() noexcept;
HRESULT CurrentErrorCode() noexcept;

// Installs the thread's error information and answers the report's code.
HRESULT PublishError(const ErrorReport& report, REFIID iid, const std::wstring& source) noexcept;

// Runs `body`, which may answer a result code of its own. After an error, `onError` answers the code; it
// runs while the error is current.
template <class Body, class OnError>
HRESULT Guarded(Body&& body, OnError&& onError) noexcept {
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      return S_OK;
    } else {
      return body();
    }
  } catch (...) {
    return onError();
  }
}

template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  return Guarded(body, CurrentErrorCode);
}

}  // namespace plindo

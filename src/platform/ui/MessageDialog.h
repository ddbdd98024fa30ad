// Message boxes, and the error boundary of code that Windows or an outside control calls.
#pragma once

#include <optional>
#include <string_view>

#include "platform/com/Errors.h"

namespace plindo {

enum class MessageKind : UINT {
  kPlain = 0,
  kInformation = MB_ICONINFORMATION,
  kWarning = MB_ICONWARNING,
  kError = MB_ICONERROR,
};

// Both are modal to the whole thread, and dispatch its messages while they are open.
void ShowMessage(std::string_view text, MessageKind kind);
// There is no answer when the host quits or destroys the box.
std::optional<bool> AskYesNo(std::string_view question, MessageKind kind);

void ShowError(const ErrorReport& error, MessageKind kind) noexcept;
// Answers E_UNEXPECTED.
HRESULT ShowCurrentError() noexcept;

// Runs `body`; an error is shown in a message box and answered as E_UNEXPECTED.
template <class Body>
HRESULT ShowingErrors(Body&& body) noexcept {
  return Guarded(body, ShowCurrentError);
}

}  // namespace plindo

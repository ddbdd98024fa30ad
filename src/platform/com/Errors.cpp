/*
 * Turns failures into exceptions and exceptions back into result codes. RaiseLastError and
 * EOleException::Take build an exception from what Windows or another object reports. At the way
 * out CurrentError sums up the exception being handled, and PublishError leaves that report as the
 * thread's error information for the caller.
 */
#include "platform/com/Errors.h"

namespace plindo {
namespace {

std::wstring SystemMessage(HRESULT code) {
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                text, std::size(text), nullptr);
  while (length > 0 && text[length - 1] <= L' ') --length;
  if (length > 0) return {text, length};

  std::wstring message = L"OLE error ";
  // Eight hexadecimal digits, highest first: 0x80040200 ends up as "OLE error 80040200". The mask
  // drops the sign bits that shifting a negative code brings in.
  for (int shift = 28; shift >= 0; shift -= 4) message += L"0123456789ABCDEF"[(code >> shift) & 0xF];
  return message;
}

}  // namespace

// The ANSI text is made here because what() must not throw; a later change to Message doesn't
// reach it.
Exception::Exception(std::wstring_view message) : Message(message), FAnsiMessage(ToAnsi(message)) {}

EOleSysError::EOleSysError(HRESULT code, std::wstring_view message)
    : Exception(message.empty() ? SystemMessage(code) : std::wstring(message)), Code(code) {}

EOleException EOleException::Take(HRESULT code) {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK) return EOleException(code);

  EXCEPINFO failure{};
  failure.scode = code;
  // Results are ignored: a detail the object won't give stays zero or null.
  info->GetDescription(&failure.bstrDescription);
  info->GetSource(&failure.bstrSource);
  info->GetHelpFile(&failure.bstrHelpFile);
  info->GetHelpContext(&failure.dwHelpContext);
  return Take(failure);
}

EOleException EOleException::Take(EXCEPINFO& failure) {
  // Has to come first, as it may supply the strings and codes read below.
  if (failure.pfnDeferredFillIn) failure.pfnDeferredFillIn(&failure);
  Bstr description, source, helpFile;
  std::swap(*description.Address(), failure.bstrDescription);
  std::swap(*source.Address(), failure.bstrSource);
  std::swap(*helpFile.Address(), failure.bstrHelpFile);

  EOleException error(failure.scode ? failure.scode : _com_error::WCodeToHRESULT(failure.wCode), description);
  error.Source = source;
  error.HelpFile = helpFile;
  error.HelpContext = failure.dwHelpContext;
  return error;
}

void RaiseLastError() {
  const DWORD error = GetLastError();
  // Without a recorded error the conversion would give S_OK, a success, hence E_FAIL.
  throw EOleSysError(error ? HRESULT_FROM_WIN32(error) : E_FAIL);
}

ErrorReport CurrentError() noexcept {
  // The outer handler also takes what the inner ones raise when there is no memory left for a text.
  try {
    try {
      // Rethrows to find the type, so this may only run inside a handler, as in Guarded. Derived
      // classes are caught before their bases.
      throw;
    } catch (const EOleSysError& error) {
      // A success code in the exception must not make the failed call look successful.
      return {FAILED(error.Code) ? error.Code : E_UNEXPECTED, error.Message, error.HelpContext};
    } catch (const Exception& error) {
      return {E_UNEXPECTED, error.Message, error.HelpContext};
    } catch (const _com_error& error) {
      return {error.Error(), SystemMessage(error.Error())};
    } catch (const std::exception& error) {
      return {E_UNEXPECTED, ToWide(error.what())};
    }
  } catch (...) {
    return {};
  }
}

HRESULT CurrentErrorCode() noexcept { return CurrentError().code; }

// Answers E_UNEXPECTED instead of the report's code when no error object can be created. An empty
// description is left unset.
HRESULT PublishError(const ErrorReport& report, REFIID iid, const std::wstring& source) noexcept {
  ComPtr<ICreateErrorInfo> info;
  if (FAILED(CreateErrorInfo(&info))) return E_UNEXPECTED;
  info->SetGUID(iid);
  info->SetSource(const_cast<LPOLESTR>(source.c_str()));
  if (!report.description.empty()) info->SetDescription(const_cast<LPOLESTR>(report.description.c_str()));
  info->SetHelpContext(report.helpContext);
  SetErrorInfo(0, TryQuery<IErrorInfo>(info.Get()).Get());
  return report.code;
}

}  // namespace plindo

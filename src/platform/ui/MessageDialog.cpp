/*
 * Shows message boxes over the host's front window, with the thread's other windows disabled
 * meanwhile. Questions, messages and errors all go through RunMessageBox, which cuts the text to a
 * length that Windows can lay out quickly.
 */
#include "platform/ui/MessageDialog.h"

#include "platform/com/Module.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/MessageLoop.h"

namespace plindo {
namespace {

std::wstring TitleOver(HWND owner) {
  wchar_t title[256];
  if (owner && GetWindowTextW(owner, title, std::size(title)) > 0) return title;
  const std::wstring path = ModulePath(ThisModule());
  return path.substr(path.rfind(L'\\') + 1);
}

int RunMessageBox(std::wstring_view text, MessageKind kind, UINT buttons) {
  const HWND owner = FrontWindow();
  // The box itself disables its owner, and gives it the focus back.
  const DisabledWindows others(owner);
  return MessageBoxW(owner, std::wstring(text.substr(0, kLongestShownText)).c_str(), TitleOver(owner).c_str(),
                     static_cast<UINT>(kind) | buttons | (owner ? 0 : MB_SETFOREGROUND));
}

}  // namespace

void ShowMessage(std::string_view text, MessageKind kind) {
  RunMessageBox(ToWide(text, CP_ACP), kind, MB_OK);
}

std::optional<bool> AskYesNo(std::string_view question, MessageKind kind) {
  const int answer = RunMessageBox(ToWide(question, CP_ACP), kind, MB_YESNO);
  // A box that failed or was destroyed gives neither, which must not pass for a No.
  if (answer != IDYES && answer != IDNO) return {};
  return answer == IDYES;
}

void ShowError(const ErrorReport& error, MessageKind kind) noexcept {
  Guarded([&] {
    RunMessageBox(error.description.empty() ? EOleSysError(error.code).Message : error.description, kind,
                  MB_OK);
  });
}

HRESULT ShowCurrentError() noexcept {
  ShowError(CurrentError(), MessageKind::kError);
  return E_UNEXPECTED;
}

}  // namespace plindo

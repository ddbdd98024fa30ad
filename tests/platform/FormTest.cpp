/*
 * Runs a real modal form and checks focus, keys, closing and its effect on the host's windows.
 * ShowModal blocks the test, so each one first hands person a list of steps to be carried out
 * while the dialog is open, and checks the result afterwards.
 */
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Timer.h"
#include "tests/support/Inside.h"

namespace plindo {
namespace {

class FormTest : public PersonTest {
 protected:
  FormTest() {
    form.OnCloseQuery = [this](bool&) { ++closeQueries; };
  }

  // The step runs after this function has returned, so control must outlive it. The default
  // argument is evaluated at the call, which makes a failure point into the test's script.
  Step FocusIs(TWinControl& control, Here where = Here::current()) {
    return Step([&] { EXPECT_TRUE(control.Focused()) << control.Name(); }, where);
  }

  HostWindow host;
  TForm form{nullptr, {"Sample", {0, 0, 300, 200}}};
  TBitBtn ok{form, {"Ok", {10, 10, 80, 25}}, {.glyph = "GLYPH_OK", .isDefault = true, .modalResult = mrOk}};
  // The result 9 differs from mrCancel, so a test can tell a click on this button from a close by
  // other means.
  TBitBtn cancel{
      form, {"Cancel", {10, 50, 80, 25}}, {.glyph = "GLYPH_CANCEL", .isCancel = true, .modalResult = 9}};
  TCheckBox box{form, {"Box", {10, 90, 80, 20}}};
  int closeQueries = 0;
};

TEST_F(FormTest, DisablesTheThreadsWindowsAndRestoresThem) {
  // A window that was disabled beforehand must still be disabled afterwards, so the form can't
  // simply enable everything.
  const HostWindow alreadyDisabled, other;
  EnableWindow(alreadyDisabled.Handle, FALSE);
  SetFocus(host.Handle);
  const auto whileOpen = [&] {
    EXPECT_FALSE(IsWindowEnabled(host.Handle) || IsWindowEnabled(other.Handle));
    EXPECT_EQ(GetWindow(Dialog(), GW_OWNER), host.Handle);
    RECT client, frame;
    GetClientRect(Dialog(), &client);
    GetWindowRect(Dialog(), &frame);
    // Packs both sizes into one number: 300 * 1000 + 200. They are the client area's, without the
    // frame.
    EXPECT_EQ(client.right * 1000 + client.bottom, 300'200);
    // A centred window has left + right equal to the screen width, give or take one for rounding.
    EXPECT_NEAR(frame.left + frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
  };
  person.Does({whileOpen, CloseBox()});
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(closeQueries, 1);
  EXPECT_TRUE(IsWindowEnabled(host.Handle) && IsWindowEnabled(other.Handle));
  EXPECT_FALSE(IsWindowEnabled(alreadyDisabled.Handle));
  EXPECT_EQ(GetFocus(), host.Handle);
}

TEST_F(FormTest, OnlyADialogOrBoxWithoutAnOwnerAsksForTheForeground) {
  static HWND asked;
  const ImportPatch spy(
      ThisModule(), "SetForegroundWindow",
      +[](HWND window) WINAPI -> BOOL { return (asked = window) != nullptr; });
  // Stands in for the message box and answers yes only if the foreground was asked for, so
  // AskYesNo's result reveals the style.
  const ImportPatch yesIfAsked(
      ThisModule(), "MessageBoxW",
      +[](HWND, LPCWSTR, LPCWSTR, UINT style) WINAPI { return style & MB_SETFOREGROUND ? IDYES : IDNO; });
  asked = nullptr;
  person.Does({[] { EXPECT_FALSE(asked); }, CloseBox()});
  form.ShowModal();
  EXPECT_EQ(AskYesNo("", MessageKind::kPlain), false);

  DestroyWindow(host.Handle);
  person.Does({[] { EXPECT_EQ(asked, Dialog()); }, CloseBox()});
  TForm(nullptr, {"Unowned", {0, 0, 300, 200}}).ShowModal();
  EXPECT_EQ(AskYesNo("", MessageKind::kPlain), true);
}

TEST_F(FormTest, TabGoesRoundTheControlsThatCanHaveTheFocus) {
  // Enter does nothing while the default button is disabled, and Escape nothing while the cancel
  // button is hidden; Tab skips both. Once ok is enabled again, Enter clicks it from the check
  // box.
  person.Does({FocusIs(ok), Key(VK_TAB), FocusIs(cancel), Key(VK_TAB), FocusIs(box), Key(VK_SPACE),
               [&] { ok.SetEnabled(false); }, Key(VK_RETURN), Key(VK_TAB), FocusIs(cancel),
               [&] { cancel.SetVisible(false); }, Key(VK_ESCAPE), Key(VK_TAB), FocusIs(box),
               [&] { ok.SetEnabled(true); }, Key(VK_RETURN)});
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(box.Checked());
}

TEST_F(FormTest, EnterClicksTheButtonThatHasTheFocus) {
  person.Does({Key(VK_TAB), Key(VK_RETURN)});
  EXPECT_EQ(form.ShowModal(), 9);
}

TEST_F(FormTest, AnErrorInAHandlerIsShownAndTheDialogGoesOn) {
  TTimer timer(form, "Timer");
  timer.OnTimer = [&] {
    // Put off before the throw, or the timer could fire again while its error is being shown.
    timer.Start(std::chrono::hours(1));
    throw Exception(L"timer");
  };
  box.OnClick = [] { throw Exception(L"click"); };
  form.OnCloseQuery = [&](bool& canClose) {
    // The first attempt throws, the second is refused, and the third, by Escape, is allowed and
    // ends with 9.
    canClose = ++closeQueries > 2;
    if (closeQueries == 1) throw Exception(L"close");
  };
  const auto fireTimer = [&] {
    timer.Start({});
    Sleep(50);
  };
  person.Does({ClickAt({15, 100}), DismissError("click"), fireTimer, DismissError("timer"), CloseBox(),
               DismissError("close"), CloseBox(), Key(VK_ESCAPE)});
  EXPECT_EQ(form.ShowModal(), 9);
}

TEST_F(FormTest, AQuitEndsTheDialogAndIsLeftForTheHost) {
  person.Does({[] { PostQuitMessage(7); }});
  EXPECT_EQ(form.ShowModal(), mrCancel);
  // The close query is still raised once, although the quit ends the dialog anyway.
  EXPECT_EQ(closeQueries, 1);
  MSG quit{};
  EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
}

TEST_F(FormTest, EndsWhenTheHostDestroysItsOwner) {
  person.Does({[&] { DestroyWindow(host.Handle); }});
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(closeQueries, 1);
}

}  // namespace
}  // namespace plindo

// Forms: the controls that own all others. TForm is a modal dialog.
#pragma once

#include "platform/ui/CustomControl.h"
#include "platform/ui/MessageDialog.h"

namespace plindo {

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TCustomForm : public TCustomControl {
 public:
  ~TCustomForm() override;

  // Every form of the module that exists, shown or not, oldest first.
  static const std::vector<TCustomForm*>& OpenForms();

  bool Scaled = true;
  TNotifyEvent OnActivate, OnDeactivate;
  // The handler may replace the key, or cancel it with 0.
  std::function<void(char& key)> OnKeyPress;

  // The COM object that owns the form; a reference to it keeps the form alive. A dialog has none.
  virtual IUnknown* Identity() const { return nullptr; }

  bool Active() const { return FActive; }
  // Tells the form that a control's palette has changed: at once, or through the message queue.
  void RequestPalette(bool atOnce);

  // What the controls on the form ask and tell it.
  virtual bool TakesClicks() const { return true; }
  virtual bool DialogKey(WPARAM /*virtualKey*/) { return false; }
  virtual void FocusEntered(TWinControl&) {}

 protected:
  TCustomForm(TComponent* owner, const TDesign& design);

  LRESULT WndProc(const TMessage& message) override;
  void SetActive(bool active);

 private:
  bool FActive = false;
};

// A dialog with a fixed frame and a close box, centred on the screen, and shown once.
class TForm : public TCustomForm {
 public:
  TForm(TComponent* owner, const TDesign& design);

  // Asked once the dialog has its result and every running handler has returned.
  std::function<void(bool& canClose)> OnCloseQuery;

  // Runs the dialog, with the host's windows disabled, and answers its result. The close box, a WM_QUIT and
  // the loss of the window all count as mrCancel.
  int ShowModal();

  int ModalResult() const { return FModalResult; }
  // The first result stands: the dialog stays on the screen while a handler pauses, and what happens
  // meanwhile must not overturn it.
  void SetModalResult(int result);
  // As if the close box were clicked, once the messages now waiting have been handled.
  void PostClose();
  // A handler that pauses inside the box keeps this from returning, even once the box is answered and gone.
  // So that nothing overtakes the answer, the dialog takes no clicks until then, and a close has to wait.
  std::optional<bool> AskYesNo(std::string_view question, MessageKind kind);

  // Gives the control the focus, now or when the dialog is next active. Ignored if it can't have it.
  void SetActiveControl(TWinControl& control);

  bool TakesClicks() const override { return FModalResult == mrNone && !FAsking; }
  bool DialogKey(WPARAM virtualKey) override;
  void FocusEntered(TWinControl& control) override;

 protected:
  WindowParams Params() override;
  LRESULT WndProc(const TMessage& message) override;
  void RemoveControl(TControl& control) override;

 private:
  void RunModalLoop();
  bool CloseQuery();
  // The tab stop that follows the active control; null when none can have the focus.
  TWinControl* NextTabStop(bool backwards) const;
  void RestoreFocus();

  int FModalResult = mrNone;
  bool FAsking = false, FCloseWaiting = false;
  TWinControl* FActiveControl = nullptr;
};

}  // namespace plindo

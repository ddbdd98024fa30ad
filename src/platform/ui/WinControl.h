// A control with a window. The control holds the state; the window mirrors it and is made when first needed.
#pragma once

#include "platform/ui/Control.h"

namespace plindo {

struct TMessage {
  HWND window;
  UINT id;
  WPARAM wParam;
  LPARAM lParam;
};

class TWinControl : public TControl {
 public:
  ~TWinControl() override;

  bool TabStop = false;

  // Makes the window, and those of the controls on it, when there is none.
  HWND Handle();
  bool HasWindow() const { return FWindow != nullptr; }
  // Back to front.
  const std::vector<TControl*>& Controls() const { return FControls; }

  bool CanFocus() const;
  bool Focused() const { return FWindow && GetFocus() == FWindow; }
  void SetFocus();

  void Invalidate() override;
  void InvalidateArea(const TBounds& area);
  void Update() override;

 protected:
  struct WindowParams {
    // Null for our own class, whose windows paint nothing themselves.
    const char* systemClass = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    TBounds bounds = {};
  };

  TWinControl(TWinControl& parent, const TDesign& design) : TControl(parent, design) {}
  TWinControl(TComponent* owner, const TDesign& design) : TControl(owner, design) {}

  virtual WindowParams Params();
  // An error that escapes is shown in a message box.
  virtual LRESULT WndProc(const TMessage& message);
  // What the parent's window was told about this control. No answer leaves it to Windows.
  virtual std::optional<LRESULT> Reflected(const TMessage&) { return {}; }
  virtual void WindowCreated() {}
  virtual void RemoveControl(TControl& control);
  void Changed(Change change) override;
  void DestroyHandle();

 private:
  friend class TControl;

  static LRESULT CALLBACK WindowProc(HWND window, UINT id, WPARAM wParam, LPARAM lParam);
  static LRESULT ClassProc(const TMessage& message);
  std::optional<LRESULT> Reflect(HWND child, const TMessage& message);

  HWND FWindow = nullptr;
  std::vector<TControl*> FControls;
};

}  // namespace plindo

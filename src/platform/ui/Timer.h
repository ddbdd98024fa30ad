// Raises an event at an interval, through the messages of its form's window.
#pragma once

#include <chrono>

#include "platform/ui/Form.h"

namespace plindo {

class TTimer : public TComponent {
 public:
  TTimer(TCustomForm& owner, std::string name) : TComponent(&owner, std::move(name)), FForm(owner) {}
  ~TTimer() override;

  TNotifyEvent OnTimer;

  // Counts from now. An interval longer than Windows allows becomes the longest it does.
  void Start(std::chrono::milliseconds interval);

 private:
  static void CALLBACK Tick(HWND window, UINT message, UINT_PTR id, DWORD time);

  TCustomForm& FForm;
};

}  // namespace plindo

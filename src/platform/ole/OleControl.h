// Hosts an outside ActiveX control without showing it: its properties by dispatch identifier, and its events.
#pragma once

#include <memory>
#include <span>

#include "platform/com/Text.h"
#include "platform/ui/Component.h"

namespace plindo {

struct TControlData {
  CLSID classId;
  IID eventIid;
  // The events to deliver; InvokeEvent is given the position in this list.
  std::span<const DISPID> eventIds;
};

// An event's arguments, numbered from the first.
class TEventArguments {
 public:
  explicit TEventArguments(const DISPPARAMS& params) : FParams(params) {}

  // Each answers null when the argument is missing or of another type. A value that came by reference is
  // the sender's own, so that a change goes back to it.
  VARIANT* Variant(UINT index) const;
  long* Integer(UINT index) const;
  VARIANT_BOOL* Boolean(UINT index) const;

 private:
  const DISPPARAMS& FParams;
};

class TOleControl : public TComponent {
 public:
  ~TOleControl() override;

 protected:
  // Creates the control's object, and raises when that fails. Its start waits for the first use.
  TOleControl(TComponent* owner, const TControlData& data);

  // The started control. When the start fails the object is released, and the next use begins afresh.
  IDispatch& OleObject();

  long GetIntegerProp(DISPID id);
  bool GetBooleanProp(DISPID id);
  Bstr GetStringProp(DISPID id);
  void SetIntegerProp(DISPID id, long value);
  void SetBooleanProp(DISPID id, bool value);
  void SetStringProp(DISPID id, std::wstring_view value);

  // An error that escapes is shown in a message box; the control is answered with success all the same.
  virtual void InvokeEvent(size_t index, const TEventArguments& arguments) = 0;

 private:
  class EventSink;
  class Instance;

  const TControlData& FData;
  std::unique_ptr<Instance> FInstance;
};

}  // namespace plindo

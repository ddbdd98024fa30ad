// A form that is published as an ActiveX control. TActiveFormControl owns it and speaks to the container.
#pragma once

#include "platform/ole/FontAdapter.h"
#include "platform/ui/Form.h"

namespace plindo {

class TActiveFormControl;

// Any other value is kept too, and shows no border.
enum class TBorderStyle : BYTE { kNone, kSingle, kSunken, kRaised };

class TActiveForm : public TCustomForm {
 public:
  // Raised once construction is complete, and once when the control is closed or else destroyed.
  TNotifyEvent OnCreate, OnDestroy;

  // Kept for the host. The form has no controls to scroll, fit, scale or print, and never flickers.
  bool AutoScroll = true;
  bool AutoSize = false;
  bool KeyPreview = false;
  bool DropTarget = false;
  bool DoubleBuffered = false;
  long PixelsPerInch = USER_DEFAULT_SCREEN_DPI;
  BYTE PrintScale = 1;
  std::string HelpFile;

  TFontAdapter FontAdapter{*this};

  TBorderStyle AxBorderStyle() const { return FBorderStyle; }
  void SetAxBorderStyle(TBorderStyle style);

 protected:
  using TDefinePropertyPage = std::function<void(REFCLSID page)>;

  explicit TActiveForm(const TDesign& design);

  // Called by the control object.
  virtual IDispatch& Automation() = 0;
  virtual void DeclarePropertyPages(const TDefinePropertyPage& definePage) = 0;
  // Null when the host disconnects.
  virtual void AttachEventSink(IDispatch* eventSink) = 0;
  virtual void WireFormEvents() = 0;

  // The control's COM identity; null until the creation handler has run.
  IUnknown* Identity() const final;
  ITypeInfo& AutomationType() const;
  // Leaves error information for the host, once there is an identity, and answers the result code.
  HRESULT ReportCurrentError() const noexcept;
  // Tells the container's property-change sinks.
  void PropertyChanged(const wchar_t* name);
  // Does nothing without a sink or while the container has frozen events. The sink's failures are ignored.
  void FireEvent(ComPtr<IDispatch> sink, DISPID id, std::span<VARIANT> arguments = {});

  WindowParams Params() override;
  LRESULT WndProc(const TMessage& message) override;
  void Changed(Change change) override;
  void MouseDown(TPoint at) override;
  std::optional<TFont> InheritedFont() const override;

 private:
  friend class TActiveFormControl;

  void OpenWindow(HWND container, const RECT& position, const RECT& clip);
  // Leaves Visible, which is the host's, as it is.
  void ShowInContainer(bool shown);
  void CloseWindow();
  // Shows only the part of the window that lies in `clip`, in the container's coordinates.
  void Place(const RECT& position, const RECT& clip);
  void DrawTo(HDC dc, const TBounds& area);
  LRESULT OwnWndProc(const TMessage& message);

  TActiveFormControl* FController = nullptr;
  HWND FContainer = nullptr;
  TBorderStyle FBorderStyle = TBorderStyle::kSingle;
};

// An active form that implements a dual interface, with the control object's identity and type information.
template <class Interface>
class TActiveFormOf : public Interface, public TActiveForm {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    return Identity()->QueryInterface(iid, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return Identity()->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return Identity()->Release(); }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    return Answer(count, [] { return 1; });
  }

  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** type) override {
    return Answer(type, [&] {
      if (index != 0) throw EOleSysError(DISP_E_BADINDEX);
      return ComPtr<ITypeInfo>(&AutomationType());
    });
  }

  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return Guarded([&] { return AutomationType().GetIDsOfNames(names, count, ids); });
  }

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* arguments, VARIANT* result,
                      EXCEPINFO* failure, UINT* badArgument) override {
    // Hosts differ in which of the two they send for an object.
    constexpr WORD kAssignment = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
    if (kind & kAssignment) kind |= kAssignment;
    return Guarded([&] {
      return AutomationType().Invoke(static_cast<Interface*>(this), id, kind, arguments, result, failure,
                                     badArgument);
    });
  }

 protected:
  using TActiveForm::TActiveForm;

  IDispatch& Automation() override { return *this; }

  // The error boundary of a member. The control stays alive until the member returns, even when the host
  // releases it from a message that the member dispatches.
  template <class Body>
  HRESULT Guarded(Body&& body) noexcept {
    const ComPtr<IUnknown> alive = Identity();
    return plindo::Guarded(body, [this] { return ReportCurrentError(); });
  }

  // A member with a result. A text, an object or a variant is emptied first; others are written last.
  template <class Result, class Body>
  HRESULT Answer(Result* out, Body&& body) noexcept {
    return Guarded([&] {
      Result& result = Deref(out);
      if constexpr (!std::is_arithmetic_v<Result> && !std::is_enum_v<Result>) result = {};
      result = HandOver<Result>(body());
    });
  }

 private:
  template <class Result, class Value>
  static Result HandOver(Value value) {
    if constexpr (std::is_same_v<Value, bool>) {
      return ToVariantBool(value);
    } else if constexpr (std::is_same_v<Value, std::string>) {
      return Bstr(ToWide(value)).Detach();
    } else if constexpr (requires { value.Detach(); }) {
      return value.Detach();
    } else {
      return static_cast<Result>(value);
    }
  }
};

}  // namespace plindo

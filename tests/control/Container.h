// A control container of our own, which notes what the control tells it.
#pragma once

#include "tests/support/Inside.h"

namespace plindo {

// Plays the host side of an embedded control, answering its calls from plain fields that a test
// sets. Notable calls go through Hear, which records them in Heard and then runs OnHear, so a test
// can act in the middle of the control's own work. The same object also serves as property sink
// and property bag, so one list keeps site calls and change notices in order. The remaining
// methods give a fixed answer.
class Container
    : public UntypedDispatch<ComObject<IOleClientSite, IOleInPlaceSite, IOleControlSite, ISimpleFrameSite,
                                       IPropertyNotifySink, IPropertyBag, IDispatch>> {
 public:
  HostWindow Window;
  std::vector<std::string> Heard;
  std::function<void(const std::string&)> OnHear;
  // As a simple frame, it keeps this message from the control.
  UINT Swallowed = WM_NULL;
  ComPtr<IFontDisp> AmbientFont;
  std::map<std::wstring, _variant_t> Bag;

  STDMETHODIMP SaveObject() override { return Hear("SaveObject"); }
  STDMETHODIMP OnInPlaceActivate() override { return Hear("OnInPlaceActivate"); }
  STDMETHODIMP OnInPlaceDeactivate() override { return Hear("OnInPlaceDeactivate"); }
  STDMETHODIMP OnUIActivate() override { return Hear("OnUIActivate"); }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return Hear("OnUIDeactivate"); }
  STDMETHODIMP OnChanged(DISPID id) override { return Hear("OnChanged " + std::to_string(id)); }
  STDMETHODIMP TranslateAccelerator(MSG* message, DWORD) override {
    // Looks at wParam alone: Tab counts as handled by the container, any other key is left to the
    // control.
    return message->wParam == VK_TAB ? S_OK : E_NOTIMPL;
  }

  STDMETHODIMP GetWindow(HWND* window) override {
    *window = Window.Handle;
    return S_OK;
  }
  // Places the control at (10, 10), 100 wide and 50 high; the widths that tests expect start from
  // this 100. The clip is the container's whole client area.
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                RECT* clip, OLEINPLACEFRAMEINFO*) override {
    *frame = nullptr;
    *document = nullptr;
    *position = {10, 10, 110, 60};
    return GetClientRect(Window.Handle, clip) ? S_OK : E_FAIL;
  }
  STDMETHODIMP PreMessageFilter(HWND, UINT message, WPARAM, LPARAM, LRESULT*, DWORD*) override {
    return message == Swallowed ? S_FALSE : S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id != DISPID_AMBIENT_FONT || !AmbientFont) return DISP_E_MEMBERNOTFOUND;
    *result = _variant_t(static_cast<IDispatch*>(AmbientFont.Get())).Detach();
    return S_OK;
  }
  STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    // Looks the name up first, because operator[] would add an empty entry for an unknown one.
    return Bag.contains(name) ? VariantCopy(value, &Bag[name]) : E_INVALIDARG;
  }
  STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override { return VariantCopy(&Bag[name], value); }

  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
  STDMETHODIMP OnRequestEdit(DISPID) override { return S_OK; }
  STDMETHODIMP PostMessageFilter(HWND, UINT, WPARAM, LPARAM, LRESULT*, DWORD) override { return S_FALSE; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer**) override { return E_NOTIMPL; }
  STDMETHODIMP OnShowWindow(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(const RECT*) override { return E_NOTIMPL; }
  STDMETHODIMP OnControlInfoChanged() override { return E_NOTIMPL; }
  STDMETHODIMP LockInPlaceActive(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtendedControl(IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

 private:
  HRESULT Hear(const std::string& what) {
    Heard.push_back(what);
    // Runs after the entry is stored, so a handler that counts Heard already sees the current
    // call.
    if (OnHear) OnHear(what);
    return S_OK;
  }
};

}  // namespace plindo

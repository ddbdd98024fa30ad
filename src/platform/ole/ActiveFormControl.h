// The COM object that a container holds: it owns one active form and speaks the OLE control protocols for it.
// Identity and automation are in ActiveFormControl.cpp, the rest in Embedding.cpp and Persistence.cpp.
#pragma once

#include "platform/ole/ActiveForm.h"
#include "platform/ole/ActiveFormFactory.h"

#include <objsafe.h>

__CRT_UUID_DECL(IObjectSafety, 0xcb5bdc81, 0x93c1, 0x11cf, 0x8f, 0x20, 0x00, 0x80, 0x5f, 0x2c, 0xd0, 0x64)

namespace plindo {

class TActiveFormControl final
    : public ComObject<IOleObject, IOleControl, IOleInPlaceObject, IOleInPlaceActiveObject, IViewObject2,
                       IPersistStreamInit, IPersistStorage, IPersistPropertyBag, IConnectionPointContainer,
                       IProvideClassInfo2, ISpecifyPropertyPages, IObjectSafety, ISupportErrorInfo> {
 public:
  // Answers the object's own IUnknown, which doesn't delegate to `outer`.
  static ComPtr<IUnknown> Create(const TActiveFormFactory& factory, IUnknown* outer);

  // For the form.
  IUnknown* Identity() const { return FOuter; }
  ITypeInfo& AutomationType();
  HRESULT ReportError(const ErrorReport& error) noexcept;
  void PropertyChanged(const wchar_t* name);
  bool EventsFrozen() const { return FFreezeCount > 0; }
  // Lets a container that hosts us as a simple frame see the message before and after `handle`.
  LRESULT FilterMessage(const TMessage& message, const std::function<LRESULT()>& handle);
  void FocusChanged(bool gained);
  // Null when the container offers none.
  ComPtr<IUnknown> AmbientFont() const;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    return FOuter->QueryInterface(iid, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return FOuter->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return FOuter->Release(); }

  // IConnectionPointContainer, IProvideClassInfo2, ISpecifyPropertyPages, IObjectSafety, ISupportErrorInfo
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** list) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  STDMETHODIMP GetClassInfo(ITypeInfo** type) override;
  STDMETHODIMP GetGUID(DWORD kind, GUID* id) override;
  STDMETHODIMP GetPages(CAUUID* pages) override;
  STDMETHODIMP GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
  STDMETHODIMP SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD saveOption) override;
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** list) override { return OleRegEnumVerbs(FFactory.ClassId, list); }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* id) override { return GetClassID(id); }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR* name) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* extent) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* extent) override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override { return FAdvisers->Unadvise(cookie); }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** list) override { return FAdvisers->EnumAdvise(list); }
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG*) override { return S_OK; }
  STDMETHODIMP OnAmbientPropertyChange(DISPID id) override;
  STDMETHODIMP FreezeEvents(BOOL freeze) override;

  // IOleInPlaceObject, IOleInPlaceActiveObject
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(const RECT* position, const RECT* clip) override;
  STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }
  STDMETHODIMP TranslateAccelerator(MSG* message) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(const RECT*, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  // IViewObject2
  STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds,
                    const RECTL*, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override;
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* extent) override {
    return GetExtent(aspect, extent);
  }

  // IPersistStreamInit, IPersistStorage, IPersistPropertyBag: the standard form properties, nothing else.
  STDMETHODIMP GetClassID(CLSID* id) override;
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP InitNew() override;
  STDMETHODIMP Load(IStream* stream) override;
  STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
  STDMETHODIMP InitNew(IStorage*) override { return InitNew(); }
  STDMETHODIMP Load(IStorage* storage) override;
  STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
  STDMETHODIMP SaveCompleted(IStorage*) override { return S_OK; }
  STDMETHODIMP HandsOffStorage() override { return S_OK; }
  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL) override;

 private:
  // The IUnknown that counts, which an aggregating object keeps to itself.
  class OwnUnknown final : public IUnknown {
   public:
    explicit OwnUnknown(TActiveFormControl& control) : FControl(control) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
      return FControl.ComObject::QueryInterface(iid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return FControl.ComObject::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return FControl.ComObject::Release(); }

   private:
    TActiveFormControl& FControl;
  };

  // What the container lends while the control is active in place.
  struct InPlace {
    ComPtr<IOleInPlaceSite> site;
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
  };

  TActiveFormControl(const TActiveFormFactory& factory, IUnknown* outer);
  ~TActiveFormControl() override;

  IUnknown* FindInterface(REFIID iid) override;
  void RaiseDestroy();
  void ViewChanged();
  HRESULT InPlaceActivate(bool withUi);
  bool ShowProperties();
  void UIActivate();
  void SetActiveObject(IOleInPlaceActiveObject* object);
  // For what calls the container, which may release the control meanwhile.
  template <class Body>
  HRESULT KeptAlive(Body&& body) {
    const ComPtr<IUnknown> alive = FOuter;
    return Guarded(body);
  }

  const TActiveFormFactory& FFactory;
  OwnUnknown FOwnUnknown{*this};
  IUnknown* FOuter;
  ConnectionPoint FEventPoint, FPropertyPoint;
  const std::unique_ptr<TActiveForm> FForm;
  ComPtr<ITypeInfo> FAutomationType;
  DWORD FSafetyOptions = 0;
  int FFreezeCount = 0;

  ComPtr<IOleClientSite> FSite;
  ComPtr<ISimpleFrameSite> FFrameSite;
  ComPtr<IOleAdviseHolder> FAdvisers;
  ComPtr<IAdviseSink> FViewSink;
  DWORD FViewFlags = 0;
  InPlace FInPlace;
  bool FUiActive = false;
  bool FDeactivating = false;
  // In hundredths of a millimetre, as the container set it; until then, the form's own size counts.
  std::optional<SIZEL> FExtent;

  // The properties as they were last loaded or saved; empty before that, and after a new extent.
  std::wstring FSavedState;
};

}  // namespace plindo

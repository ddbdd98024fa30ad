/*
 * Builds the COM object around a form and answers for its identity, interfaces, type information
 * and connection points. FOuter is the aggregating object, or FOwnUnknown without one; the public
 * IUnknown methods go to it, while FOwnUnknown does the control's own counting and lookup. The
 * constructor makes the form, runs its creation handler, links the form back to this object and
 * then wires its events. From then on the form calls back here for its identity, type information,
 * errors and property changes.
 */
#include "platform/ole/ActiveFormControl.h"

#include "platform/ui/MessageDialog.h"

namespace plindo {

ComPtr<IUnknown> TActiveFormControl::Create(const TActiveFormFactory& factory, IUnknown* outer) {
  return &(new TActiveFormControl(factory, outer))->FOwnUnknown;
}

TActiveFormControl::TActiveFormControl(const TActiveFormFactory& factory, IUnknown* outer)
    : FFactory(factory),
      FOuter(outer ? outer : &FOwnUnknown),
      FEventPoint(*this, factory.Class.eventsIid, ConnectionPoint::Kind::kOneDispatchSink),
      FPropertyPoint(*this, IID_IPropertyNotifySink, ConnectionPoint::Kind::kManySinks),
      FForm(factory.Class.makeForm()) {
  // Made at once, since Unadvise and EnumAdvise use the holder without a test.
  OleCheck(CreateOleAdviseHolder(&FAdvisers));
  FEventPoint.OnConnect = [this](IUnknown* sink) { FForm->AttachEventSink(static_cast<IDispatch*>(sink)); };
  // A form whose creation handler fails is a control all the same.
  if (FForm->OnCreate) ShowingErrors(FForm->OnCreate);
  FForm->FController = this;
  FForm->WireFormEvents();
}

TActiveFormControl::~TActiveFormControl() {
  // An aggregating object is itself being destroyed, and must not be called again.
  FOuter = &FOwnUnknown;
  // An exception must not leave a destructor. The window is closed here, while form and controller
  // both exist, because its last messages still pass through them.
  Guarded([&] {
    FForm->CloseWindow();
    RaiseDestroy();
  });
}

IUnknown* TActiveFormControl::FindInterface(REFIID iid) {
  // The only answer that doesn't delegate to FOuter; an aggregating object needs it to reach the
  // control's own count.
  if (iid == IID_IUnknown) return &FOwnUnknown;
  if (iid == IID_IDispatch || iid == FFactory.Class.automationIid) return &FForm->Automation();
  // Both in-place interfaces derive from IOleWindow, so one has to be picked for the cast.
  if (iid == IID_IOleWindow) return static_cast<IOleInPlaceObject*>(this);
  if (iid == IID_IViewObject) return static_cast<IViewObject2*>(this);
  if (iid == IID_IProvideClassInfo) return static_cast<IProvideClassInfo2*>(this);
  // IPersistStreamInit is IPersistStream with one more method at the end.
  if (iid == IID_IPersist || iid == IID_IPersistStream) return static_cast<IPersistStreamInit*>(this);
  return ComObject::FindInterface(iid);
}

void TActiveFormControl::RaiseDestroy() {
  // The handler is taken out before it is called, so it runs at most once, even if the control is
  // closed first and destroyed later or the handler leads back here.
  if (const TNotifyEvent event = std::exchange(FForm->OnDestroy, nullptr)) event();
}

ITypeInfo& TActiveFormControl::AutomationType() {
  if (!FAutomationType) FAutomationType = FFactory.LoadType(FFactory.Class.automationIid);
  return *FAutomationType.Get();
}

HRESULT TActiveFormControl::ReportError(const ErrorReport& error) noexcept {
  std::wstring source;
  // Finding the name may raise, which must not escape from here; the error is then published with
  // an empty source.
  Guarded([&] { source = FFactory.ProgId(); });
  return PublishError(error, FFactory.Class.automationIid, source);
}

void TActiveFormControl::PropertyChanged(const wchar_t* name) {
  for (const ComPtr<IUnknown>& sink : FPropertyPoint.Sinks()) {
    DISPID id = DISPID_UNKNOWN;
    // Raises for a name that the type information doesn't know, so names must match the automation
    // interface's properties.
    OleCheck(AutomationType().GetIDsOfNames(const_cast<LPOLESTR*>(&name), 1, &id));
    static_cast<IPropertyNotifySink*>(sink.Get())->OnChanged(id);
  }
  ViewChanged();
}

HRESULT TActiveFormControl::EnumConnectionPoints(IEnumConnectionPoints** list) {
  return ConnectionPoint::Enumerate({&FEventPoint, &FPropertyPoint}, list);
}

HRESULT TActiveFormControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  return ConnectionPoint::Find({&FEventPoint, &FPropertyPoint}, iid, point);
}

HRESULT TActiveFormControl::GetClassInfo(ITypeInfo** type) {
  return Guarded([&] {
    ITypeInfo*& result = EmptyOut(type);
    // Detach hands the reference to the caller. The result was emptied first, so a failed load
    // leaves null there.
    result = FFactory.LoadType(FFactory.ClassId).Detach();
  });
}

HRESULT TActiveFormControl::GetGUID(DWORD kind, GUID* id) {
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  return Guarded([&] { Deref(id) = FFactory.Class.eventsIid; });
}

HRESULT TActiveFormControl::GetPages(CAUUID* pages) {
  return Guarded([&] {
    CAUUID& result = EmptyOut(pages);
    std::vector<CLSID> declared;
    FForm->DeclarePropertyPages([&](REFCLSID page) { declared.push_back(page); });
    // The caller frees the array, hence task memory. Without pages the result stays empty.
    if (!declared.empty()) result = {static_cast<ULONG>(declared.size()), CopyToTaskMemory<CLSID>(declared)};
  });
}

HRESULT TActiveFormControl::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) {
  if (!supported || !enabled) return E_POINTER;
  // Asks this object's own table; QueryInterface would go to FOuter, and an aggregating object
  // could answer for interfaces that the control lacks.
  const bool offered = FindInterface(iid);
  *supported = offered ? INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA : 0;
  *enabled = offered ? FSafetyOptions : 0;
  return offered ? S_OK : E_NOINTERFACE;
}

HRESULT TActiveFormControl::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) {
  if (!FindInterface(iid)) return E_NOINTERFACE;
  FSafetyOptions = mask & enabled;
  return S_OK;
}

HRESULT TActiveFormControl::InterfaceSupportsErrorInfo(REFIID iid) {
  // ReportError publishes under this interface alone. S_FALSE is a plain no, not a failure.
  return iid == FFactory.Class.automationIid ? S_OK : S_FALSE;
}

}  // namespace plindo

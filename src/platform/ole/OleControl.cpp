/*
 * Creates an ActiveX control in process and drives it through IDispatch. The constructor only
 * creates the object; the first property access goes through OleObject, which gives it a site,
 * initialises it and connects its events, in that order. Events arrive at EventSink, which turns
 * each dispatch identifier into a position in the TControlData list and calls the host. Instance
 * owns the object, sink and connection and takes them apart when it is destroyed. The TControlData
 * is held by reference, so it must outlive the host and the sink.
 */
#include "platform/ole/OleControl.h"

#include <algorithm>
#include <optional>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Variant.h"
#include "platform/ui/MessageDialog.h"

namespace plindo {
namespace {

// The site of a control that runs and is never shown. IDispatch gives its ambient properties.
class HiddenSite final : public UntypedDispatch<ComObject<IOleClientSite, IDispatch>> {
 public:
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override { return Decline(moniker, E_NOTIMPL); }
  STDMETHODIMP GetContainer(IOleContainer** container) override { return Decline(container, E_NOINTERFACE); }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    // User mode is the one ambient property on offer; true tells the control that it is running
    // and not being designed.
    if (id != DISPID_AMBIENT_USERMODE || !result) return DISP_E_MEMBERNOTFOUND;
    *result = _variant_t(true).Detach();
    return S_OK;
  }

 private:
  template <class T>
  static HRESULT Decline(T** out, HRESULT status) {
    // COM expects an out pointer to be null after a failure, since callers may release whatever
    // they find there.
    if (out) *out = nullptr;
    return status;
  }
};

}  // namespace

VARIANT* TEventArguments::Variant(UINT index) const {
  // More named arguments than arguments would make the unsigned subtraction below wrap round and
  // let bad positions through.
  if (!FParams.rgvarg || FParams.cNamedArgs > FParams.cArgs) return nullptr;
  // Named arguments come first, in any order; the others follow, last to first.
  VARIANT* argument = nullptr;
  // With 3 arguments of which 1 is named, index 0 is found at rgvarg[2] and index 1 at rgvarg[1];
  // rgvarg[0] is the named one, which the loop matches by its identifier.
  if (index < FParams.cArgs - FParams.cNamedArgs) argument = &FParams.rgvarg[FParams.cArgs - 1 - index];
  for (UINT i = 0; i < FParams.cNamedArgs; ++i) {
    if (FParams.rgdispidNamedArgs[i] == static_cast<DISPID>(index)) argument = &FParams.rgvarg[i];
  }
  // One level of reference to another variant is followed, so that Integer and Boolean see the
  // type of the value inside.
  return argument && argument->vt == (VT_VARIANT | VT_BYREF) ? argument->pvarVal : argument;
}

long* TEventArguments::Integer(UINT index) const {
  VARIANT* argument = Variant(index);
  const int type = argument ? argument->vt & ~VT_BYREF : VT_EMPTY;
  // The caller gets a pointer to write through, so nothing is converted: a VT_I2, for instance,
  // gives null.
  if (type != VT_I4 && type != VT_INT) return nullptr;
  return V_ISBYREF(argument) ? argument->plVal : &argument->lVal;
}

VARIANT_BOOL* TEventArguments::Boolean(UINT index) const {
  VARIANT* argument = Variant(index);
  if (!argument || (argument->vt & ~VT_BYREF) != VT_BOOL) return nullptr;
  return V_ISBYREF(argument) ? argument->pboolVal : &argument->boolVal;
}

class TOleControl::EventSink final : public UntypedDispatch<ComObject<IDispatch>> {
 public:
  explicit EventSink(TOleControl& host) : FHost(&host), FData(host.FData) {}

  // The control may keep the sink for longer than the host lives.
  void Detach() { FHost = nullptr; }

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    const auto event = std::ranges::find(FData.eventIds, id);
    // An event that isn't in the list, or that comes after Detach, is ignored and still answered
    // with success.
    if (!FHost || event == FData.eventIds.end()) return S_OK;
    // TEventArguments keeps only a reference, so the empty set has to be a local that outlives it.
    const DISPPARAMS none{};
    const TEventArguments arguments(params ? *params : none);
    ShowingErrors([&] { FHost->InvokeEvent(event - FData.eventIds.begin(), arguments); });
    return S_OK;
  }

 protected:
  IUnknown* FindInterface(REFIID iid) override {
    // A control may ask its sink for the event interface by that interface's own identifier. As
    // the events come through Invoke, the same object serves.
    return iid == FData.eventIid ? this : ComObject::FindInterface(iid);
  }

 private:
  TOleControl* FHost;
  // Taken straight from the data and not through the host, so Invoke and FindInterface still work
  // after Detach.
  const TControlData& FData;
};

// One object of the control's class, from its creation to its release.
class TOleControl::Instance {
 public:
  explicit Instance(TOleControl& host) : FSink(MakeCom<EventSink>(host)) {
    OleCheck(CoCreateInstance(host.FData.classId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &FObject));
  }

  ~Instance() {
    // Detaching comes first: closing may raise events, and when the host is being destroyed its
    // InvokeEvent is already gone. FEmbedded is null if the control never started or has no
    // IOleObject, and then there is nothing to close.
    FSink->Detach();
    FConnection.reset();
    if (!FEmbedded) return;
    FEmbedded->Close(OLECLOSE_NOSAVE);
    FEmbedded->SetClientSite(nullptr);
  }

  // Null until the control has started.
  IDispatch* Dispatch() const { return FDispatch.Get(); }

  void Start(REFIID eventIid) {
    FEmbedded = TryQuery<IOleObject>(FObject.Get());
    // The site is set before InitNew, so the control can ask for the user mode while it
    // initialises. Events are connected last, so those raised during the start aren't delivered.
    if (FEmbedded) OleCheckOptional(FEmbedded->SetClientSite(MakeCom<HiddenSite>().Get()));
    InitNew();
    OleCheck(FObject.As(&FDispatch));
    FConnection.emplace(*FObject.Get(), eventIid, *FSink.Get());
  }

 private:
  void InitNew() {
    // Only the first of the three interfaces that the control offers is used, so it is initialised
    // once.
    if (const auto stream = TryQuery<IPersistStreamInit>(FObject.Get())) {
      OleCheckOptional(stream->InitNew());
    } else if (const auto bag = TryQuery<IPersistPropertyBag>(FObject.Get())) {
      OleCheckOptional(bag->InitNew());
    } else if (const auto stored = TryQuery<IPersistStorage>(FObject.Get())) {
      ComPtr<ILockBytes> memory;
      ComPtr<IStorage> storage;
      // TRUE frees the memory along with the lock bytes, so the storage leaves nothing behind once
      // its last reference is released.
      OleCheck(CreateILockBytesOnHGlobal(nullptr, TRUE, &memory));
      OleCheck(StgCreateDocfileOnILockBytes(memory.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, &storage));
      OleCheckOptional(stored->InitNew(storage.Get()));
    }
  }

  const ComPtr<EventSink> FSink;
  ComPtr<IUnknown> FObject;
  ComPtr<IOleObject> FEmbedded;
  ComPtr<IDispatch> FDispatch;
  std::optional<Connection> FConnection;
};

TOleControl::TOleControl(TComponent* owner, const TControlData& data)
    : TComponent(owner, ""), FData(data), FInstance(std::make_unique<Instance>(*this)) {}

TOleControl::~TOleControl() = default;

IDispatch& TOleControl::OleObject() {
  if (!FInstance || !FInstance->Dispatch()) {
    // Held here while it starts, so that a failure releases it.
    auto starting = FInstance ? std::move(FInstance) : std::make_unique<Instance>(*this);
    starting->Start(FData.eventIid);
    FInstance = std::move(starting);
  }
  return *FInstance->Dispatch();
}

long TOleControl::GetIntegerProp(DISPID id) {
  // Converting lets the control answer with another type, such as VT_I2 or a number as text; what
  // can't be converted is an error.
  return ConvertVariant(GetDispatchProperty(OleObject(), id), VT_I4).lVal;
}

bool TOleControl::GetBooleanProp(DISPID id) {
  return ConvertVariant(GetDispatchProperty(OleObject(), id), VT_BOOL).boolVal;
}

Bstr TOleControl::GetStringProp(DISPID id) {
  return Bstr(View(ConvertVariant(GetDispatchProperty(OleObject(), id), VT_BSTR).bstrVal));
}

void TOleControl::SetIntegerProp(DISPID id, long value) {
  SetDispatchProperty(OleObject(), id, _variant_t(value));
}

void TOleControl::SetBooleanProp(DISPID id, bool value) {
  SetDispatchProperty(OleObject(), id, _variant_t(value));
}

void TOleControl::SetStringProp(DISPID id, std::wstring_view value) {
  SetDispatchProperty(OleObject(), id, TextVariant(value));
}

}  // namespace plindo

// The control in its container: site, activation, size and drawing.
#include "platform/ScopedValue.h"
#include "platform/com/Variant.h"
#include "platform/ole/ActiveFormControl.h"

namespace plindo {
namespace {

constexpr int kHimetricPerInch = 2540;

// Both directions round. At 96 pixels per inch 1000 becomes 38 pixels, and 38 pixels become 1005,
// so a round trip can change a size.
int ToPixels(long himetric) { return MulDiv(himetric, ScreenPixelsPerInch(), kHimetricPerInch); }
long ToHimetric(int pixels) { return MulDiv(pixels, kHimetricPerInch, ScreenPixelsPerInch()); }

}  // namespace

HRESULT TActiveFormControl::SetClientSite(IOleClientSite* site) {
  return KeptAlive([&] {
    // The window and the in-place interfaces belong to the old site, so they are given up before
    // it is replaced. Setting the same site again leaves the control active.
    if (site != FSite.Get()) InPlaceDeactivate();
    FSite = site;
    FFrameSite = TryQuery<ISimpleFrameSite>(site);
    FForm->FollowParentFont();
  });
}

HRESULT TActiveFormControl::GetClientSite(IOleClientSite** site) {
  return site ? FSite.CopyTo(site) : E_POINTER;
}

HRESULT TActiveFormControl::Close(DWORD saveOption) {
  return KeptAlive([&] {
    // Saving comes first, while the form is still whole. Every option but OLECLOSE_NOSAVE saves
    // without asking the user, and IsDirty answers S_FALSE when nothing has changed.
    if (saveOption != OLECLOSE_NOSAVE && FSite && IsDirty() == S_OK) FSite->SaveObject();
    InPlaceDeactivate();
    RaiseDestroy();
    FAdvisers->SendOnClose();
  });
}

HRESULT TActiveFormControl::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) {
  return KeptAlive([&] {
    switch (verb) {
      case OLEIVERB_INPLACEACTIVATE: return InPlaceActivate(false);
      case OLEIVERB_SHOW:
      case OLEIVERB_UIACTIVATE: return InPlaceActivate(true);
      case OLEIVERB_PRIMARY: return ShowProperties() ? S_OK : InPlaceActivate(true);
      case OLEIVERB_PROPERTIES: return ShowProperties() ? S_OK : OLEOBJ_S_CANNOT_DOVERB_NOW;
      case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
      case OLEIVERB_HIDE:
        // The window stays: containers that hide a control go on using its handle.
        UIDeactivate();
        FForm->ShowInContainer(false);
        return S_OK;
    }
    // OLE wants unknown negative verbs refused. An unknown positive verb still activates the
    // control, and the success code OLEOBJ_S_INVALIDVERB tells the container that the verb itself
    // wasn't known.
    if (verb < 0) return E_NOTIMPL;
    OleCheck(InPlaceActivate(true));
    return OLEOBJ_S_INVALIDVERB;
  });
}

// With no pages of our own, only the container can show anything.
bool TActiveFormControl::ShowProperties() {
  const auto site = TryQuery<IOleControlSite>(FSite.Get());
  return site && site->ShowPropertyFrame() == S_OK;
}

HRESULT TActiveFormControl::GetUserType(DWORD, LPOLESTR* name) {
  return Guarded([&] {
    LPOLESTR& result = EmptyOut(name);
    result = CopyToTaskMemory<wchar_t>(FFactory.Description() + L'\0');
  });
}

HRESULT TActiveFormControl::SetExtent(DWORD aspect, SIZEL* extent) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  return KeptAlive([&] {
    SIZEL before{};
    GetExtent(aspect, &before);
    FExtent = Deref(extent);
    // The size is no part of the text that IsDirty compares. That text is never empty, as each
    // property adds at least a zero, so clearing the saved one marks the control as changed.
    if (before.cx != extent->cx || before.cy != extent->cy) FSavedState.clear();
    // In place, the window has the size that SetObjectRects gives it.
    if (!FForm->HasWindow()) FForm->SetBounds({0, 0, ToPixels(extent->cx), ToPixels(extent->cy)});
  });
}

HRESULT TActiveFormControl::GetExtent(DWORD aspect, SIZEL* extent) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  const TBounds& size = FForm->Bounds();
  return Guarded([&] {
    // An extent that was set is returned exactly, without the rounding of a trip through pixels.
    // Only before that is it worked out from the form's bounds.
    Deref(extent) = FExtent.value_or(SIZEL{ToHimetric(size.width), ToHimetric(size.height)});
  });
}

HRESULT TActiveFormControl::Advise(IAdviseSink* sink, DWORD* cookie) {
  return sink && cookie ? FAdvisers->Advise(sink, cookie) : E_POINTER;
}

HRESULT TActiveFormControl::GetMiscStatus(DWORD aspect, DWORD* status) {
  return Guarded([&] { Deref(status) = aspect == DVASPECT_CONTENT ? FFactory.MiscStatus() : 0; });
}

HRESULT TActiveFormControl::GetControlInfo(CONTROLINFO* info) {
  return Guarded([&] { Deref(info) = {sizeof(CONTROLINFO), nullptr, 0, 0}; });
}

HRESULT TActiveFormControl::OnAmbientPropertyChange(DISPID id) {
  return KeptAlive([&] {
    // DISPID_UNKNOWN says that several properties may have changed, so the font has to be read
    // again then too.
    if (id == DISPID_AMBIENT_FONT || id == DISPID_UNKNOWN) FForm->FollowParentFont();
  });
}

HRESULT TActiveFormControl::FreezeEvents(BOOL freeze) {
  // Freezes nest, and one thaw too many leaves the count at 0 instead of cancelling a later
  // freeze.
  FFreezeCount = std::max(0, FFreezeCount + (freeze ? 1 : -1));
  return S_OK;
}

ComPtr<IUnknown> TActiveFormControl::AmbientFont() const {
  ComPtr<IUnknown> font;
  if (const auto ambient = TryQuery<IDispatch>(FSite.Get())) {
    // An error while reading the property is swallowed. The result is then null, as it is without
    // a site or when the value is no font.
    Guarded([&] {
      const _variant_t value = GetDispatchProperty(*ambient.Get(), DISPID_AMBIENT_FONT);
      if (value.vt == VT_DISPATCH) font = TryQuery<IUnknown>(value.pdispVal, IID_IFont);
    });
  }
  return font;
}

HRESULT TActiveFormControl::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = FForm->HasWindow() ? FForm->Handle() : nullptr;
  return *window ? S_OK : E_FAIL;
}

HRESULT TActiveFormControl::InPlaceActivate(bool withUi) {
  // The container may have destroyed our window with one of its own.
  if (!FForm->HasWindow()) InPlaceDeactivate();
  if (!FInPlace.site) {
    // The calls below reach into the container, which may set another site meanwhile; this
    // reference keeps the first one usable to the end.
    const ComPtr<IOleClientSite> clientSite = FSite;
    InPlace lent{TryQuery<IOleInPlaceSite>(clientSite.Get()), nullptr, nullptr};
    // CanInPlaceActivate refuses with S_FALSE, which is a success code, so the test is for S_OK
    // itself.
    if (!lent.site || lent.site->CanInPlaceActivate() != S_OK) return E_FAIL;
    OleCheck(lent.site->OnInPlaceActivate());
    // From here on the site believes the control is active, so an error is caught rather than
    // passed straight on. FInPlace is still empty meanwhile, so a focus change while the window
    // opens can't start UIActivate.
    const HRESULT status = Guarded([&] {
      HWND container = nullptr;
      RECT position{}, clip{};
      OLEINPLACEFRAMEINFO frameInfo{};
      frameInfo.cb = sizeof frameInfo;
      OleCheck(lent.site->GetWindow(&container));
      OleCheck(lent.site->GetWindowContext(&lent.frame, &lent.document, &position, &clip, &frameInfo));
      FForm->OpenWindow(container, position, clip);
    });
    // Stored even after a failure, because InPlaceDeactivate works from FInPlace: it closes the
    // window and balances the OnInPlaceActivate above.
    FInPlace = lent;
    if (FAILED(status)) {
      InPlaceDeactivate();
      return status;
    }
    clientSite->ShowObject();
  }
  FForm->ShowInContainer(true);
  if (withUi) {
    UIActivate();
    // The container's answers to UIActivate may already have ended the activation and taken the
    // window.
    if (FForm->HasWindow()) FForm->SetFocus();
  }
  return S_OK;
}

void TActiveFormControl::UIActivate() {
  const InPlace lent = FInPlace;
  // The exchange stands last, so the flag is set only with a site and outside a deactivation. A
  // second call finds it set and does nothing.
  if (!lent.site || FDeactivating || std::exchange(FUiActive, true)) return;
  lent.site->OnUIActivate();
  // The container may deactivate the control from within OnUIActivate; announcing it as the active
  // object would then be wrong.
  if (!FUiActive) return;
  SetActiveObject(this);
  // We have no tool bars, so the container keeps its own.
  if (lent.frame) lent.frame->SetBorderSpace(nullptr);
  if (lent.document) lent.document->SetBorderSpace(nullptr);
}

void TActiveFormControl::SetActiveObject(IOleInPlaceActiveObject* object) {
  const InPlace lent = FInPlace;
  if (lent.frame) lent.frame->SetActiveObject(object, nullptr);
  if (lent.document) lent.document->SetActiveObject(object, nullptr);
}

HRESULT TActiveFormControl::UIDeactivate() {
  return KeptAlive([&] {
    // The flag is cleared before any call goes out, so a nested call returns here. It is set only
    // while there is a site, which is why `site` needs no test.
    if (!std::exchange(FUiActive, false)) return;
    const ComPtr<IOleInPlaceSite> site = FInPlace.site;
    SetActiveObject(nullptr);
    site->OnUIDeactivate(FALSE);
  });
}

HRESULT TActiveFormControl::InPlaceDeactivate() {
  return KeptAlive([&] {
    // The container may hand the focus back to us on the way.
    const ScopedValue deactivating(FDeactivating, true);
    UIDeactivate();
    // UIDeactivate needs FInPlace and so runs before this. Emptying it ahead of the calls below
    // makes a nested or repeated call stop at the next line, so the site hears of each
    // activation's end once.
    const InPlace lent = std::exchange(FInPlace, {});
    if (!lent.site) return;
    FForm->CloseWindow();
    lent.site->OnInPlaceDeactivate();
  });
}

HRESULT TActiveFormControl::SetObjectRects(const RECT* position, const RECT* clip) {
  return KeptAlive([&] { FForm->Place(Deref(position), clip ? *clip : Deref(position)); });
}

// The form has no keys of its own, so the container gets the first look at all of them.
HRESULT TActiveFormControl::TranslateAccelerator(MSG* message) {
  const auto site = TryQuery<IOleControlSite>(FSite.Get());
  if (!site || !message || message->message < WM_KEYFIRST || message->message > WM_KEYLAST) return S_FALSE;
  const auto held = [](int key) { return GetKeyState(key) < 0; };
  // Shift counts 1, Control 2 and Alt 4, so Shift with Alt gives 5. GetKeyState is negative while
  // a key is down.
  const DWORD modifiers = held(VK_SHIFT) | held(VK_CONTROL) << 1 | held(VK_MENU) << 2;
  return site->TranslateAccelerator(message, modifiers) == S_OK ? S_OK : S_FALSE;
}

LRESULT TActiveFormControl::FilterMessage(const TMessage& message, const std::function<LRESULT()>& handle) {
  const ComPtr<ISimpleFrameSite> frame = FFrameSite;
  // The form must learn that its window has gone, whatever the container says.
  if (!frame || message.id == WM_NCDESTROY) return handle();
  const auto [window, id, wParam, lParam] = message;
  LRESULT answer = 0;
  DWORD cookie = 0;
  const HRESULT status = frame->PreMessageFilter(window, id, wParam, lParam, &answer, &cookie);
  // S_FALSE means that the container has dealt with the message and its answer stands. After S_OK
  // the form handles it and the container may still alter the answer; after an error code only the
  // form's answer counts.
  if (status == S_FALSE) return answer;
  answer = handle();
  if (status == S_OK) frame->PostMessageFilter(window, id, wParam, lParam, &answer, cookie);
  return answer;
}

void TActiveFormControl::FocusChanged(bool gained) {
  // Focus can arrive by a click, without any verb from the container, so the control makes itself
  // UI active here. If it already is, the call does nothing.
  if (gained) UIActivate();
  if (const auto site = TryQuery<IOleControlSite>(FSite.Get())) site->OnFocus(gained);
}

HRESULT TActiveFormControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds,
                                 const RECTL*, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_DOCPRINT) return DV_E_DVASPECT;
  if (!dc || !bounds) return E_INVALIDARG;
  return KeptAlive([&] { FForm->DrawTo(dc, TBounds::Of(*bounds)); });
}

HRESULT TActiveFormControl::SetAdvise(DWORD, DWORD flags, IAdviseSink* sink) {
  FViewSink = sink;
  FViewFlags = flags;
  // With ADVF_ONLYONCE set as well, this first notice already uses up the sink.
  if (flags & ADVF_PRIMEFIRST) ViewChanged();
  return S_OK;
}

HRESULT TActiveFormControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects) *aspects = DVASPECT_CONTENT;
  if (flags) *flags = FViewFlags;
  return sink ? FViewSink.CopyTo(sink) : S_OK;
}

void TActiveFormControl::ViewChanged() {
  const ComPtr<IAdviseSink> sink = FViewSink;
  // The sink is dropped before it is called, so that one which it sets anew from within
  // OnViewChange survives.
  if (FViewFlags & ADVF_ONLYONCE) FViewSink = nullptr;
  if (sink) sink->OnViewChange(DVASPECT_CONTENT, -1);
}

}  // namespace plindo

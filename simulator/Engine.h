// The simulated engine: it keeps the real one's promises to its callers, and recognises no real fingerprint.
#pragma once

#include "engine/IVeltOstrel.h"
#include "platform/com/ConnectionPoint.h"
#include "simulator/Rig.h"
#include "simulator/Sensor.h"

// ComObject hands the interface out as IDispatch; FindInterface adds its own, configured identifier.
__CRT_UUID_DECL(plindo::IVeltOstrel, 0x00020400, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46)

namespace simulator {

// One object for the whole module, however many sources include this header. All its engines thus
// follow the same script and add to the same list of calls.
inline Rig gRig;

// Acts as control, event source and owner of the sensor's hidden window. Presses are handled on
// the thread that created the engine, and no lock guards the state, so calls belong on that thread
// too.
class Engine final
    : public plindo::UntypedDispatch<
          plindo::ComObject<IOleObject, IPersistStreamInit, IConnectionPointContainer, plindo::IVeltOstrel>> {
 public:
  Engine();
  ~Engine() override;

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* arguments, VARIANT* result,
                      EXCEPINFO* failure, UINT*) override;

  // The order of these overrides is free, since the declaration of IVeltOstrel fixes the places in
  // the vtable.
  STDMETHODIMP MatchVariantTemplates(VARIANT* regTemplate, VARIANT verTemplate, VARIANT_BOOL learning,
                                     VARIANT_BOOL* changed, VARIANT_BOOL* matched) override;
  STDMETHODIMP PaintImageAt(long dc, long left, long top, long width, long height, long backColor) override;
  STDMETHODIMP BeginEnroll() override;
  STDMETHODIMP InitEngine(long* code) override;
  STDMETHODIMP CancelEnroll() override;
  // The done flag tells whether the text was a template. What decoded held is replaced in either
  // case, so it must be initialised.
  STDMETHODIMP DecodeTemplate(BSTR text, VARIANT* decoded, VARIANT_BOOL* done) override;
  STDMETHODIMP EncodeTemplate(VARIANT source, BSTR* text, VARIANT_BOOL* done) override;
  STDMETHODIMP EndEngine() override;
  STDMETHODIMP TemplateVariantToText(VARIANT source, BSTR* text) override;
  STDMETHODIMP MatchTextTemplates(BSTR* regTemplate, BSTR verTemplate, VARIANT_BOOL learning,
                                  VARIANT_BOOL* changed, VARIANT_BOOL* matched) override;
  STDMETHODIMP GetTemplateText(BSTR* text) override;
  STDMETHODIMP SetOneToOneParams(long learning, long security) override;
  STDMETHODIMP CompressTemplate(BSTR text, VARIANT* compressed) override;
  STDMETHODIMP SetTemplateLength(VARIANT* target, long length, long* result) override;
  // This and the next method build a template from the last enrollment's finger, in the version
  // asked for, whereas GetTemplateText returns the last capture as it was stored.
  STDMETHODIMP GetRegTemplateText(BSTR version, BSTR* text) override;
  STDMETHODIMP GetVerTemplateVariant(BSTR version, VARIANT* result) override;

  // FEvents is the container's only connection point, and does the listing and finding on its
  // behalf.
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** list) override {
    return FEvents.Enumerate({&FEvents}, list);
  }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    return FEvents.Find({&FEvents}, iid, point);
  }

  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP InitNew() override;

  // The rest of IOleObject and IPersistStreamInit means nothing to a control that is never shown or saved.
  STDMETHODIMP Close(DWORD) override { return S_OK; }
  // The methods that answer E_NOTIMPL leave their out parameters untouched, so a caller must go by
  // the result.
  STDMETHODIMP GetClientSite(IOleClientSite**) override { return E_NOTIMPL; }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override { return E_NOTIMPL; }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return E_NOTIMPL; }
  STDMETHODIMP IsUpToDate() override { return E_NOTIMPL; }
  STDMETHODIMP GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
  STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
  STDMETHODIMP IsDirty() override { return E_NOTIMPL; }
  STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
  STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

 private:
  // The writable flag binds callers of Invoke only; the engine changes read-only properties such
  // as EnrollIndex through Value.
  struct Property {
    const char* name;
    _variant_t value;
    bool writable = false;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  IUnknown* FindInterface(REFIID iid) override;
  void Press(char finger, PressKind kind);
  void CountPress(char finger, PressKind kind);
  void EndEnrollment();
  // Takes the arguments in the order of the event's signature and reverses them. It clears none
  // afterwards, so pass only values that own no memory.
  HRESULT Raise(DISPID id, std::vector<VARIANT> arguments = {});
  // Expects the arguments already reversed, which also holds for a test that calls gRig.raise.
  HRESULT CallSink(DISPID id, DISPPARAMS arguments);
  // Throws for an id that the constructor didn't list. Assign a value of the same type, such as 0L
  // and not 0.0, because Invoke compares types and other code reads lVal or boolVal directly.
  _variant_t& Value(DISPID id) { return FProperties.at(id).value; }

  plindo::ConnectionPoint FEvents;
  // Keeps the host's site alive until SetClientSite gets another or null. If the site holds the
  // engine in turn, neither goes away before that.
  plindo::ComPtr<IOleClientSite> FSite;
  HWND FWindow;
  std::map<DISPID, Property> FProperties;

  // Follows each press that is felt, even a poor or failed one, so the image may show another
  // finger than FCaptured.
  char FImageFinger = 0;
  bool FImagePoor = false;
  std::wstring FCaptured;
  // The fingers pressed in the running enrollment, and the one that the last enrollment gave.
  std::string FPresses;
  // 0 means none, for which TemplateText gives an empty text.
  char FEnrolled = 0;
  // Changes whenever an enrollment begins or ends, which a handler may bring about in the middle of a press.
  unsigned FEpoch = 0;
};

}  // namespace simulator

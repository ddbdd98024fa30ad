#include "platform/ole/FontAdapter.h"

#include <algorithm>
#include <cmath>

#include "platform/ScopedValue.h"

namespace plindo {
namespace {

// An OLE font's size is a currency value.
constexpr LONGLONG kUnitsPerPoint = 10000;

ComPtr<IFont> Settings(IUnknown& oleFont) {
  ComPtr<IFont> settings;
  OleCheck(oleFont.QueryInterface(IID_IFont, &settings));
  return settings;
}

void WriteOleFont(IUnknown& oleFont, const TFont& font) {
  const ComPtr<IFont> settings = Settings(oleFont);
  OleCheck(settings->put_Name(Bstr(ToWide(font.Name.empty() ? TFont{}.Name : font.Name)).Get()));
  // An OLE font refuses a size of 0 or less.
  OleCheck(settings->put_Size({.int64 = std::max(std::llabs(font.Size()), 1LL) * kUnitsPerPoint}));
  OleCheck(settings->put_Weight(font.Weight));
  OleCheck(settings->put_Charset(font.Charset));
  OleCheck(settings->put_Italic(font.Italic));
  OleCheck(settings->put_Underline(font.Underline));
  OleCheck(settings->put_Strikethrough(font.StrikeOut));
}

}  // namespace

TFont ReadOleFont(IUnknown& oleFont, TFont font) {
  const ComPtr<IFont> settings = Settings(oleFont);
  const auto read = [&]<class T>(HRESULT (STDMETHODCALLTYPE IFont::*get)(T*)) {
    T value{};
    OleCheck((settings.Get()->*get)(&value));
    return value;
  };
  Bstr name;
  OleCheck(settings->get_Name(name.Address()));
  font.Name = ToAnsi(name);
  font.SetSize(static_cast<int>(std::llround(1.0 * read(&IFont::get_Size).int64 / kUnitsPerPoint)));
  font.Weight = read(&IFont::get_Weight);
  font.Charset = static_cast<BYTE>(read(&IFont::get_Charset));
  font.Italic = read(&IFont::get_Italic);
  font.Underline = read(&IFont::get_Underline);
  font.StrikeOut = read(&IFont::get_Strikethrough);
  return font;
}

class TFontAdapter::Listener final : public ComObject<IPropertyNotifySink> {
 public:
  explicit Listener(TFontAdapter& adapter) : FAdapter(&adapter) {}

  // A font that is telling its sinks may still call this one after an earlier one has released the control.
  void Detach() { FAdapter = nullptr; }

  STDMETHODIMP OnChanged(DISPID) override {
    return Guarded([&] {
      if (FAdapter) FAdapter->OleFontChanged();
    });
  }
  STDMETHODIMP OnRequestEdit(DISPID) override { return S_OK; }

 private:
  TFontAdapter* FAdapter;
};

TFontAdapter::TFontAdapter(TControl& control) : FControl(control), FListener(MakeCom<Listener>(*this)) {}

TFontAdapter::~TFontAdapter() { FListener->Detach(); }

ComPtr<IFontDisp> TFontAdapter::OleFont() {
  if (!FOleFont) {
    ComPtr<IFontDisp> font;
    OleCheck(OleCreateFontIndirect(nullptr, IID_IFontDisp, &font));
    WriteOleFont(*font.Get(), FControl.Font());
    Follow(*font.Get(), true);
  }
  return FOleFont;
}

void TFontAdapter::SetOleFont(IFontDisp& font) {
  const TFont settings = ReadOleFont(font, FControl.Font());
  if (&font != FOleFont.Get()) Follow(font, false);
  const ScopedValue copying(FCopying, true);
  FControl.SetFont(settings);
}

void TFontAdapter::ControlFontChanged() {
  if (FCopying || !FOleFont) return;
  if (FOwnFont) {
    const ScopedValue copying(FCopying, true);
    WriteOleFont(*FOleFont.Get(), FControl.Font());
  } else {
    // The host may use its font elsewhere too, so it is let go rather than changed.
    FConnection.reset();
    FOleFont = nullptr;
  }
}

void TFontAdapter::Follow(IFontDisp& font, bool own) {
  FConnection.reset();
  FOleFont = &font;
  FOwnFont = own;
  // A font that reports no changes is still a font.
  Guarded([&] { FConnection.emplace(font, IID_IPropertyNotifySink, *FListener.Get()); });
}

void TFontAdapter::OleFontChanged() {
  if (FCopying || !FOleFont) return;
  // An OLE font reports every write, even of the value that it had.
  const TFont before = FControl.Font();
  SetOleFont(*FOleFont.Get());
  if (OnChange && FControl.Font() != before) OnChange();
}

}  // namespace plindo

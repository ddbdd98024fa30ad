// The standard properties, each of which is the form's own of the same name.
#include "control/AFXPlindoMainImpl.h"

namespace plindo {

// Reads the property through getter, runs body and reads it again, and announces the property only
// if the two differ. Putting true into Visible when it is already true announces nothing; putting
// false does. The second reading comes from the form and not from the host's value, so a value
// that the form did not take on is not announced either. std::invoke lets getter be a method, such
// as Visible, or a data member, such as AutoScroll.
template <class Getter, class Body>
HRESULT TAFXPlindoMain::Changing(const wchar_t* property, Getter getter, Body&& body) {
  return Guarded([&] {
    // auto makes a copy here. For a data member std::invoke gives a reference, and keeping that
    // would compare the new value with itself.
    const auto before = std::invoke(getter, this);
    body();
    // A sink may write the value back, which must not set it off again.
    if (std::invoke(getter, this) != before) PropertyChanged(property);
  });
}

HRESULT TAFXPlindoMain::get_Visible(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return Visible(); });
}

HRESULT TAFXPlindoMain::put_Visible(VARIANT_BOOL Value) {
  // The name has to be spelled as in the type library, since the container knows the property by
  // it.
  return Changing(L"Visible", &TActiveForm::Visible, [&] { SetVisible(Value); });
}

HRESULT TAFXPlindoMain::get_AutoScroll(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return AutoScroll; });
}

HRESULT TAFXPlindoMain::put_AutoScroll(VARIANT_BOOL Value) {
  // The getter is a pointer to a data member here, and body assigns that member directly.
  return Changing(L"AutoScroll", &TActiveForm::AutoScroll, [&] { AutoScroll = Value; });
}

HRESULT TAFXPlindoMain::get_AutoSize(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return AutoSize; });
}

HRESULT TAFXPlindoMain::put_AutoSize(VARIANT_BOOL Value) {
  return Changing(L"AutoSize", &TActiveForm::AutoSize, [&] { AutoSize = Value; });
}

HRESULT TAFXPlindoMain::get_AxBorderStyle(TxActiveFormBorderStyle* Value) {
  return Answer(Value, [&] { return AxBorderStyle(); });
}

HRESULT TAFXPlindoMain::put_AxBorderStyle(TxActiveFormBorderStyle Value) {
  // Only the low eight bits of Value reach the form, as its border style is built from a byte.
  return Changing(L"AxBorderStyle", &TActiveForm::AxBorderStyle,
                  [&] { SetAxBorderStyle(TBorderStyle{static_cast<BYTE>(Value)}); });
}

HRESULT TAFXPlindoMain::get_Caption(BSTR* Value) {
  return Answer(Value, [&] { return Caption(); });
}

HRESULT TAFXPlindoMain::put_Caption(BSTR Value) {
  // The form keeps narrow text. The comparison in Changing is therefore between converted
  // captions, and the one read back may differ from the one put in where ToAnsi cannot represent a
  // character.
  return Changing(L"Caption", &TActiveForm::Caption, [&] { SetCaption(ToAnsi(View(Value))); });
}

HRESULT TAFXPlindoMain::get_Color(OLE_COLOR* Value) {
  return Answer(Value, [&] { return Color(); });
}

HRESULT TAFXPlindoMain::put_Color(OLE_COLOR Value) {
  return Changing(L"Color", &TActiveForm::Color, [&] { SetColor(Value); });
}

HRESULT TAFXPlindoMain::get_Font(IFontDisp** Value) {
  // Hosts see the form's font as an OLE font object, which the adapter supplies.
  return Answer(Value, [&] { return FontAdapter.OleFont(); });
}

HRESULT TAFXPlindoMain::put_Font(IFontDisp* Value) {
  // The host's font goes in through the adapter, but the change is judged by the form's own Font.
  // Deref runs inside the body, so an error from it ends in Guarded.
  return Changing(L"Font", &TActiveForm::Font, [&] { FontAdapter.SetOleFont(Deref(Value)); });
}

// A null outer pointer is passed on as a null font, so both cases end in put_Font.
HRESULT TAFXPlindoMain::putref_Font(IFontDisp** Value) { return put_Font(Value ? *Value : nullptr); }

HRESULT TAFXPlindoMain::get_KeyPreview(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return KeyPreview; });
}

HRESULT TAFXPlindoMain::put_KeyPreview(VARIANT_BOOL Value) {
  return Changing(L"KeyPreview", &TActiveForm::KeyPreview, [&] { KeyPreview = Value; });
}

HRESULT TAFXPlindoMain::get_PixelsPerInch(long* Value) {
  return Answer(Value, [&] { return PixelsPerInch; });
}

HRESULT TAFXPlindoMain::put_PixelsPerInch(long Value) {
  return Changing(L"PixelsPerInch", &TActiveForm::PixelsPerInch, [&] { PixelsPerInch = Value; });
}

HRESULT TAFXPlindoMain::get_PrintScale(TxPrintScale* Value) {
  return Answer(Value, [&] { return PrintScale; });
}

HRESULT TAFXPlindoMain::put_PrintScale(TxPrintScale Value) {
  // As with the border style, only the low byte of Value is kept.
  return Changing(L"PrintScale", &TActiveForm::PrintScale, [&] { PrintScale = static_cast<BYTE>(Value); });
}

HRESULT TAFXPlindoMain::get_Scaled(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return Scaled; });
}

HRESULT TAFXPlindoMain::put_Scaled(VARIANT_BOOL Value) {
  return Changing(L"Scaled", &TActiveForm::Scaled, [&] { Scaled = Value; });
}

HRESULT TAFXPlindoMain::get_Active(VARIANT_BOOL* Value) {
  // Read-only for hosts: the interface has no setter for it.
  return Answer(Value, [&] { return Active(); });
}

HRESULT TAFXPlindoMain::get_DropTarget(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return DropTarget; });
}

HRESULT TAFXPlindoMain::put_DropTarget(VARIANT_BOOL Value) {
  return Changing(L"DropTarget", &TActiveForm::DropTarget, [&] { DropTarget = Value; });
}

HRESULT TAFXPlindoMain::get_HelpFile(BSTR* Value) {
  return Answer(Value, [&] { return HelpFile; });
}

HRESULT TAFXPlindoMain::put_HelpFile(BSTR Value) {
  // Converted to narrow text like the caption.
  return Changing(L"HelpFile", &TActiveForm::HelpFile, [&] { HelpFile = ToAnsi(View(Value)); });
}

HRESULT TAFXPlindoMain::get_DoubleBuffered(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return DoubleBuffered; });
}

HRESULT TAFXPlindoMain::put_DoubleBuffered(VARIANT_BOOL Value) {
  return Changing(L"DoubleBuffered", &TActiveForm::DoubleBuffered, [&] { DoubleBuffered = Value; });
}

// The form is no docking site.
HRESULT TAFXPlindoMain::get_VisibleDockClientCount(long* Value) {
  return Answer(Value, [&] { return 0; });
}

HRESULT TAFXPlindoMain::get_Enabled(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return Enabled(); });
}

HRESULT TAFXPlindoMain::put_Enabled(VARIANT_BOOL Value) {
  return Changing(L"Enabled", &TActiveForm::Enabled, [&] { SetEnabled(Value); });
}

HRESULT TAFXPlindoMain::get_Cursor(short* Value) {
  return Answer(Value, [&] { return Cursor(); });
}

HRESULT TAFXPlindoMain::put_Cursor(short Value) {
  return Changing(L"Cursor", &TActiveForm::Cursor, [&] { SetCursor(Value); });
}

HRESULT TAFXPlindoMain::get_ParentFont(VARIANT_BOOL* Value) {
  return Answer(Value, [&] { return ParentFont(); });
}

HRESULT TAFXPlindoMain::put_ParentFont(VARIANT_BOOL Value) {
  // Only ParentFont is announced here, even where the form's font changes along with it.
  return Changing(L"ParentFont", &TActiveForm::ParentFont, [&] { SetParentFont(Value); });
}

}  // namespace plindo

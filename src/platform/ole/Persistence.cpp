// Saving and loading the standard form properties. What is loaded may come from an untrusted page.
#include <functional>

#include "platform/com/Variant.h"
#include "platform/ole/ActiveFormControl.h"

namespace plindo {
namespace {

template <class T>
_variant_t Pack(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return TextVariant(ToWide(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value;
  } else {
    // Numbers and enumerations all become VT_I4. The 32-bit value 0x80000005 goes out as
    // -2147483643, and Unpack accepts that as well as 2147483653.
    return static_cast<long>(value);
  }
}

template <class T>
T Unpack(const VARIANT& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return ToAnsi(View(ConvertVariant(value, VT_BSTR).bstrVal));
  } else if constexpr (std::is_same_v<T, bool>) {
    return ConvertVariant(value, VT_BOOL).boolVal;
  } else {
    // Wide enough for a colour written with or without a sign.
    return static_cast<T>(ConvertVariant(value, VT_I8).llVal);
  }
}

// One row of the table below. The lambdas capture nothing and so convert to plain function
// pointers, which lets the table be constexpr.
struct StoredProperty {
  const wchar_t* name;
  _variant_t (*get)(TActiveForm&);
  void (*set)(TActiveForm&, const VARIANT&);
};

// A field, or a getter and its setter.
template <auto Get, auto Set = nullptr>
constexpr StoredProperty OfForm(const wchar_t* name) {
  using T = std::remove_cvref_t<std::invoke_result_t<decltype(Get), TActiveForm&>>;
  return {name, [](TActiveForm& form) { return Pack<T>(std::invoke(Get, form)); },
          [](TActiveForm& form, const VARIANT& value) {
            // Without a setter the field is assigned directly, so nothing else in the form reacts
            // to the new value.
            if constexpr (std::is_null_pointer_v<decltype(Set)>) {
              form.*Get = Unpack<T>(value);
            } else {
              (form.*Set)(Unpack<T>(value));
            }
          }};
}

template <auto Field>
constexpr StoredProperty OfFont(const wchar_t* name) {
  return {name, [](TActiveForm& form) { return Pack(form.Font().*Field); },
          [](TActiveForm& form, const VARIANT& value) {
            // The font is copied, changed in one setting and set as a whole, so each loaded font
            // property goes through SetFont and keeps the others.
            TFont font = form.Font();
            font.*Field = Unpack<std::remove_reference_t<decltype(font.*Field)>>(value);
            form.SetFont(font);
          }};
}

// A stream holds the values in this order, so a change needs a new kFormat.
constexpr StoredProperty kProperties[] = {
    OfForm<&TControl::Visible, &TControl::SetVisible>(L"Visible"),
    OfForm<&TActiveForm::AutoScroll>(L"AutoScroll"),
    OfForm<&TActiveForm::AutoSize>(L"AutoSize"),
    OfForm<&TActiveForm::AxBorderStyle, &TActiveForm::SetAxBorderStyle>(L"AxBorderStyle"),
    OfForm<&TControl::Caption, &TControl::SetCaption>(L"Caption"),
    OfForm<&TControl::Color, &TControl::SetColor>(L"Color"),
    OfForm<&TActiveForm::KeyPreview>(L"KeyPreview"),
    OfForm<&TActiveForm::PixelsPerInch>(L"PixelsPerInch"),
    OfForm<&TActiveForm::PrintScale>(L"PrintScale"),
    OfForm<&TActiveForm::Scaled>(L"Scaled"),
    OfForm<&TActiveForm::DropTarget>(L"DropTarget"),
    OfForm<&TActiveForm::HelpFile>(L"HelpFile"),
    OfForm<&TActiveForm::DoubleBuffered>(L"DoubleBuffered"),
    OfForm<&TControl::Enabled, &TControl::SetEnabled>(L"Enabled"),
    OfForm<&TControl::Cursor, &TControl::SetCursor>(L"Cursor"),
    OfFont<&TFont::Name>(L"FontName"),
    OfFont<&TFont::Height>(L"FontHeight"),
    OfFont<&TFont::Weight>(L"FontWeight"),
    OfFont<&TFont::Charset>(L"FontCharset"),
    OfFont<&TFont::Italic>(L"FontItalic"),
    OfFont<&TFont::Underline>(L"FontUnderline"),
    OfFont<&TFont::StrikeOut>(L"FontStrikethrough"),
    // Last, since setting the font clears it.
    OfForm<&TControl::ParentFont, &TControl::SetParentFont>(L"ParentFont"),
};

// A stream holds this header and then the state: each value as UTF-16 text, ended by a zero.
struct Header {
  DWORD format;
  // Counted in characters, not bytes, with the ending zeros included.
  DWORD stateLength;
  SIZEL extent;
};
constexpr DWORD kFormat = 0x31465641;
// Load allocates by the length in the header, so this bounds it to 16,777,216 characters, or 32
// MB. Save keeps to the same limit, so it can't write a stream that Load refuses for its length.
constexpr DWORD kLongestState = 1 << 24;
constexpr wchar_t kStreamName[] = L"Contents";

std::wstring StateOf(TActiveForm& form) {
  std::wstring state;
  for (const StoredProperty& property : kProperties) {
    // A null BSTR is a valid empty text, but appending a null pointer isn't allowed. Appending
    // stops at a zero inside a text, so each property adds exactly one zero, and Load relies on
    // that count.
    const _variant_t text = ConvertVariant(property.get(form), VT_BSTR);
    (state += text.bstrVal ? text.bstrVal : L"") += L'\0';
  }
  return state;
}

void Read(IStream& stream, void* into, ULONG size) {
  ULONG read = 0;
  OleCheck(stream.Read(into, size, &read));
  // A stream that ends early may still report success, so the number of bytes decides.
  if (read != size) throw EOleSysError(STG_E_READFAULT);
}

}  // namespace

HRESULT TActiveFormControl::GetClassID(CLSID* id) {
  return Guarded([&] { Deref(id) = FFactory.ClassId; });
}

HRESULT TActiveFormControl::IsDirty() {
  // FSavedState is the text at the last InitNew, load or clearing save. A value that was changed
  // and then changed back therefore counts as clean.
  return Guarded([&] { return StateOf(*FForm) == FSavedState ? S_FALSE : S_OK; });
}

HRESULT TActiveFormControl::InitNew() {
  // Takes the present values as the saved ones and resets nothing, which is why both loads and a
  // save to a property bag can end with it.
  return Guarded([&] { FSavedState = StateOf(*FForm); });
}

HRESULT TActiveFormControl::GetSizeMax(ULARGE_INTEGER* size) {
  return Guarded([&] { Deref(size).QuadPart = sizeof(Header) + StateOf(*FForm).size() * sizeof(wchar_t); });
}

HRESULT TActiveFormControl::Load(IStream* stream) {
  return KeptAlive([&] {
    Header header;
    Read(Deref(stream), &header, sizeof header);
    // Both fields are checked before the length is used to allocate anything.
    if (header.format != kFormat || header.stateLength > kLongestState) return STG_E_INVALIDHEADER;
    std::wstring state(header.stateLength, L'\0');
    Read(*stream, state.data(), state.size() * sizeof(wchar_t));
    // The loop below steps over one zero for each property. With exactly that many in the text,
    // wcslen always stops inside it.
    if (std::ranges::count(state, L'\0') != std::ssize(kProperties)) return STG_E_INVALIDHEADER;

    const wchar_t* text = state.c_str();
    for (const StoredProperty& property : kProperties) {
      // Unlike in a property bag, a value that can't be converted ends the load here.
      property.set(*FForm, TextVariant(text));
      text += wcslen(text) + 1;
    }
    // SetExtent clears the saved state when the size differs, so it has to come before InitNew;
    // the other way round, a freshly loaded control would count as changed.
    OleCheck(SetExtent(DVASPECT_CONTENT, &header.extent));
    return InitNew();
  });
}

HRESULT TActiveFormControl::Save(IStream* stream, BOOL clearDirty) {
  return Guarded([&] {
    const std::wstring state = StateOf(*FForm);
    if (state.size() > kLongestState) throw EOleSysError(STG_E_CANTSAVE);
    Header header{kFormat, static_cast<DWORD>(state.size()), {}};
    OleCheck(GetExtent(DVASPECT_CONTENT, &header.extent));
    OleCheck(Deref(stream).Write(&header, sizeof header, nullptr));
    OleCheck(stream->Write(state.data(), state.size() * sizeof(wchar_t), nullptr));
    if (clearDirty) FSavedState = state;
  });
}

HRESULT TActiveFormControl::Load(IStorage* storage) {
  return Guarded([&] {
    ComPtr<IStream> stream;
    // OLE storages open their streams only with STGM_SHARE_EXCLUSIVE.
    OleCheck(Deref(storage).OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream));
    return Load(stream.Get());
  });
}

HRESULT TActiveFormControl::Save(IStorage* storage, BOOL sameAsLoad) {
  return Guarded([&] {
    ComPtr<IStream> stream;
    OleCheck(Deref(storage).CreateStream(kStreamName, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                         &stream));
    // Saving to the storage that the control was loaded from clears the changed state; a copy
    // saved elsewhere leaves it.
    return Save(stream.Get(), sameAsLoad);
  });
}

HRESULT TActiveFormControl::Load(IPropertyBag* bag, IErrorLog* log) {
  if (!bag) return E_POINTER;
  return KeptAlive([&] {
    for (const StoredProperty& property : kProperties) {
      // A bag that holds only texts converts to the type that it is asked for.
      _variant_t value;
      // The type set beforehand tells the bag what to convert to, and it is the one that Pack
      // gives this property.
      value.vt = property.get(*FForm).vt;
      // For a text the type is now VT_BSTR, so the pointer must be null: the variant frees it at
      // the end of the round even if the bag never wrote to it.
      value.llVal = 0;
      // A property that is missing or makes no sense keeps its value.
      if (bag->Read(property.name, &value, log) == S_OK) Guarded([&] { property.set(*FForm, value); });
    }
    // The size isn't among the properties, so a bag neither restores nor stores it; only the
    // stream's header carries it.
    return InitNew();
  });
}

HRESULT TActiveFormControl::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  return Guarded([&] {
    for (const StoredProperty& property : kProperties) {
      _variant_t value = property.get(*FForm);
      OleCheck(Deref(bag).Write(property.name, &value));
    }
    return clearDirty ? InitNew() : S_OK;
  });
}

}  // namespace plindo

/*
 * Creates instances of an active form and keeps the registry entries through which a container
 * finds it. The names, description and version come from the type library inside the module
 * itself, so registering fails if that library can't be loaded. RegisterServer and
 * UnregisterServer work from the same list of entries, so whatever one writes the other removes.
 * Failures inside travel as exceptions and become an HRESULT at the outermost call.
 */
#include "platform/ole/ActiveFormFactory.h"

#include "platform/ole/ActiveFormControl.h"
#include "platform/ui/MessageDialog.h"

namespace plindo {
namespace {

ComPtr<ITypeLib> LoadOwnLibrary() {
  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads the library without registering it, so merely asking for a name leaves the
  // registry alone.
  OleCheck(LoadTypeLibEx(ModulePath(ThisModule()).c_str(), REGKIND_NONE, &library));
  return library;
}

TLIBATTR AttributesOf(ITypeLib& library) {
  TLIBATTR* held = nullptr;
  OleCheck(library.GetLibAttr(&held));
  // The library owns the block behind `held`, so it is copied before it is given back.
  const TLIBATTR attributes = *held;
  library.ReleaseTLibAttr(held);
  return attributes;
}

// Some hosts read a server's path only up to its first blank.
std::wstring WithoutBlanks(const std::wstring& path) {
  if (path.find(L' ') == path.npos) return path;
  // The first call returns the length with the ending zero and the second the length without it. A
  // short path of 12 characters gives 13, then 12, and the resize drops the extra zero.
  std::wstring shortPath(Win32Check(GetShortPathNameW(path.c_str(), nullptr, 0)), L'\0');
  shortPath.resize(Win32Check(GetShortPathNameW(path.c_str(), shortPath.data(), shortPath.size())));
  return shortPath;
}

HRESULT AnyFailure() { return E_FAIL; }

}  // namespace

DWORD TActiveFormFactory::MiscStatus() const {
  return Class.miscStatus | OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
         OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
}

ComPtr<ITypeInfo> TActiveFormFactory::LoadType(REFGUID id) {
  ComPtr<ITypeInfo> type;
  OleCheck(LoadOwnLibrary()->GetTypeInfoOfGuid(id, &type));
  return type;
}

std::wstring TActiveFormFactory::ProgId() const {
  const ComPtr<ITypeLib> library = LoadOwnLibrary();
  Bstr libraryName, className;
  OleCheck(library->GetDocumentation(-1, libraryName.Address(), nullptr, nullptr, nullptr));
  OleCheck(LoadType(ClassId)->GetDocumentation(MEMBERID_NIL, className.Address(), nullptr, nullptr, nullptr));
  return std::wstring(libraryName) + L"." + std::wstring(className);
}

std::wstring TActiveFormFactory::Description() const {
  Bstr description;
  OleCheck(
      LoadType(ClassId)->GetDocumentation(MEMBERID_NIL, nullptr, description.Address(), nullptr, nullptr));
  return std::wstring(description);
}

std::vector<RegistryEntry> TActiveFormFactory::RegistryEntries() const {
  const TLIBATTR library = AttributesOf(*LoadOwnLibrary().Get());
  const std::wstring path = ModulePath(ThisModule()), progId = ProgId(), description = Description();
  const std::wstring key = L"CLSID\\" + ToWide(ClassId);
  // The MiscStatus subkey 1 stands for DVASPECT_CONTENT; other aspects get the 0 above it, just as
  // GetMiscStatus answers. Verb 0 is OLEIVERB_PRIMARY, for which DoVerb tries the properties
  // first.
  return {
      {key, description},
      {key + L"\\InprocServer32", WithoutBlanks(path)},
      {key + L"\\InprocServer32", L"Apartment", L"ThreadingModel"},
      {progId, description},
      {progId + L"\\Clsid", ToWide(ClassId)},
      {key + L"\\ProgID", progId},
      {key + L"\\Version",
       ToWide(std::to_string(library.wMajorVerNum)) + L"." + ToWide(std::to_string(library.wMinorVerNum))},
      {key + L"\\TypeLib", ToWide(library.guid)},
      {key + L"\\MiscStatus", L"0"},
      {key + L"\\MiscStatus\\1", ToWide(std::to_string(MiscStatus()))},
      {key + L"\\ToolboxBitmap32", path + L"," + ToWide(std::to_string(Class.toolboxBitmap))},
      {key + L"\\Control"},
      {key + L"\\Verb"},
      {key + L"\\Verb\\0", L"Properties,0,2"},
  };
}

HRESULT TActiveFormFactory::RegisterServer() const {
  const auto write = [&] {
    std::wstring path = ModulePath(ThisModule());
    // Keeps the last backslash: C:\Bin\a.ocx gives C:\Bin\. Without a backslash, npos + 1 wraps to
    // 0 and the folder is empty.
    std::wstring folder = path.substr(0, path.rfind(L'\\') + 1);
    OleCheck(RegisterTypeLib(LoadOwnLibrary().Get(), path.data(), folder.data()));
    WriteRegistryEntries(RegistryEntries());
  };
  return Guarded(write, AnyFailure);
}

HRESULT TActiveFormFactory::UnregisterServer() const {
  const auto remove = [&] {
    const TLIBATTR library = AttributesOf(*LoadOwnLibrary().Get());
    Bstr registeredPath;
    // Unregistering a library that isn't registered fails, and that would stop the entries below
    // from being deleted.
    if (SUCCEEDED(QueryPathOfRegTypeLib(library.guid, library.wMajorVerNum, library.wMinorVerNum,
                                        library.lcid, registeredPath.Address()))) {
      OleCheck(UnRegisterTypeLib(library.guid, library.wMajorVerNum, library.wMinorVerNum, library.lcid,
                                 library.syskind));
    }
    DeleteRegistryEntries(RegistryEntries());
  };
  return Guarded(remove, AnyFailure);
}

HRESULT TActiveFormFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Under COM's aggregation rules an outer object must ask for IUnknown first, to get the inner
  // object's own one.
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  return ShowingErrors([&] { return TActiveFormControl::Create(*this, outer)->QueryInterface(iid, object); });
}

}  // namespace plindo

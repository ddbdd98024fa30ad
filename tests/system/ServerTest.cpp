// The library as a file and as a COM server.
#include "tests/support/Outside.h"
#include "tests/system/Program.h"

namespace plindo {
namespace {

using ServerTest = LibraryTest;
using Entries = std::map<std::string, std::string>;

const std::string kClassId = "{9D3C7A43-58E1-4B6F-A2D7-1F64C0B8E925}",
                  kLibraryId = "{9D3C7A40-58E1-4B6F-A2D7-1F64C0B8E925}";
const std::string kClassKey = "CLSID\\" + kClassId, kProgId = "veltplindo.AFXPlindoMain";

// Every key from `path` down with its default value, and every named value as "key:name".
void ReadKeys(const std::string& path, Entries& entries) {
  HKEY key;
  // A missing key adds no entry, so an empty result means that none of the paths exists.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  // Stands unless the key has a default value, which is listed among the values with an empty name
  // and then replaces this.
  entries[path] = "(none)";
  char name[256];
  BYTE data[1024];
  // Both sizes go in as the room available and come out as the length used, so they are set again
  // before each call.
  for (DWORD i = 0, nameSize, size; nameSize = sizeof name, size = sizeof data,
             !RegEnumValueA(key, i, name, &nameSize, nullptr, nullptr, data, &size);
       ++i) {
    // The values are taken as text. ThreadingModel, for one, ends up under
    // "CLSID\{...}\InprocServer32:ThreadingModel".
    entries[*name ? path + ":" + name : path] = reinterpret_cast<char*>(data);
  }
  for (DWORD i = 0; !RegEnumKeyA(key, i, name, sizeof name); ++i) ReadKeys(path + "\\" + name, entries);
  RegCloseKey(key);
}

Entries ReadKeys(std::initializer_list<std::string> paths) {
  Entries entries;
  for (const std::string& path : paths) ReadKeys(path, entries);
  return entries;
}

// Without a member, MEMBERID_NIL asks for the name of the type itself.
std::string NameOf(ITypeInfo& type, MEMBERID member = MEMBERID_NIL) {
  Bstr name;
  OleCheck(type.GetDocumentation(member, name.Address(), nullptr, nullptr, nullptr));
  return ToAnsi(name);
}

TEST_F(ServerTest, RegistrationWritesItsKeysAndUnregistrationLeavesNone) {
  const auto regsvr32 = [](const std::string& arguments) {
    EXPECT_EQ(RunProgram("regsvr32 /s " + arguments).status, 0u) << arguments;
  };
  // Later tests need the library registered. This runs at the end even when an assertion leaves
  // the test early.
  const Finally restore{[&] { regsvr32(LibraryPath()); }};
  const std::string folder = HostProgramFolder() + "with blank\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const TestFile copy(folder + "veltplindo.ocx", ReadWholeFile(LibraryPath()));
  char shortPath[MAX_PATH];
  GetShortPathNameA(copy.Path.c_str(), shortPath, MAX_PATH);
  // A volume can be set to make no short names. The expectations for the copy would then mean
  // nothing, so the test stops here.
  ASSERT_THAT(shortPath, Not(HasSubstr(" ")));

  // Clears what is there already, so that the keys read below come from the registration in the
  // loop.
  regsvr32("/u " + LibraryPath());
  // Each pair is the path to register and the path expected under InprocServer32. For the copy in
  // the folder with a blank that is the short form, while the toolbox bitmap and the type library
  // keep the long one.
  for (const auto& [path, server] : {std::pair{LibraryPath(), LibraryPath()}, {copy.Path, shortPath}}) {
    regsvr32('"' + path + '"');
    EXPECT_EQ(ReadKeys({kClassKey, kProgId}),
              (Entries{{kClassKey, "AFXPlindoMain Control"},
                       {kClassKey + "\\InprocServer32", server},
                       {kClassKey + "\\InprocServer32:ThreadingModel", "Apartment"},
                       {kProgId, "AFXPlindoMain Control"},
                       {kProgId + "\\Clsid", kClassId},
                       {kClassKey + "\\ProgID", kProgId},
                       {kClassKey + "\\Version", "1.0"},
                       {kClassKey + "\\TypeLib", kLibraryId},
                       {kClassKey + "\\MiscStatus", "0"},
                       {kClassKey + "\\MiscStatus\\1", "205201"},
                       {kClassKey + "\\ToolboxBitmap32", path + ",1"},
                       {kClassKey + "\\Control", "(none)"},
                       {kClassKey + "\\Verb", "(none)"},
                       {kClassKey + "\\Verb\\0", "Properties,0,2"}}));
    const std::string version = "TypeLib\\" + kLibraryId + "\\1.0\\";
    Entries typeLibrary = ReadKeys({"TypeLib\\" + kLibraryId});
    // The type library is listed under the platform it was registered for, so the key depends on
    // the size of a pointer.
    EXPECT_EQ(typeLibrary[version + (sizeof(void*) == 4 ? "409\\win32" : "409\\win64")], path);
    // HELPDIR is expected to end in a backslash, since the file name is put straight after it.
    EXPECT_EQ(typeLibrary[version + "HELPDIR"] + "veltplindo.ocx", path);

    regsvr32("/u \"" + path + '"');
    EXPECT_THAT(ReadKeys({kClassKey, kProgId, "TypeLib\\" + kLibraryId,
                          "Interface\\" + ToAnsi(ToWide(__uuidof(IAFXPlindoMain)))}),
                IsEmpty());
  }
  // The loop has left nothing registered, so this checks that unregistering once more still
  // succeeds.
  regsvr32("/u " + LibraryPath());
}

TEST_F(ServerTest, AFailedRegistrationIsReported) {
  // The plus sign turns the lambda into a plain function pointer, from which ImportPatch can
  // deduce its type. Just this library's calls are refused; the rest of the process can still
  // write to the registry.
  const ImportPatch denied(
      library, "RegSetValueExW",
      +[](HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) WINAPI -> LSTATUS { return ERROR_ACCESS_DENIED; });
  EXPECT_EQ(Export<HRESULT(WINAPI*)()>(library, "DllRegisterServer")(), E_FAIL);
}

TEST_F(ServerTest, TheFileIsASmallSelfContainedServer) {
  const auto& header = Headers(library).OptionalHeader;
  const auto* exports = AtOffset<IMAGE_EXPORT_DIRECTORY>(
      library, header.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
  std::vector<std::string> names;
  // The table holds offsets from the module's base, and its names are sorted, so the list below is
  // in alphabetical order.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.push_back(AtOffset<char>(library, AtOffset<DWORD>(library, exports->AddressOfNames)[i]));
  EXPECT_THAT(
      names, ElementsAre("DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"));
  // Whatever the library imports must come with Windows, so that it needs no other file beside it.
  for (const auto& [name, table] : Imports(library)) EXPECT_TRUE(FileExists(SystemFolder() + name)) << name;

  constexpr WORD kProtections = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
  // Compared with the whole mask, because a plain test for non-zero would pass with one of the two
  // flags.
  EXPECT_EQ(header.DllCharacteristics & kProtections, kProtections);
  EXPECT_GT(GetFileVersionInfoSizeA(LibraryPath().c_str(), nullptr), 0u);
  // This is the bitmap that the ",1" in the ToolboxBitmap32 key refers to.
  EXPECT_TRUE(FindResourceA(library, MAKEINTRESOURCEA(1), RT_BITMAP));
  const std::string bytes = ReadWholeFile(LibraryPath());
  // The simulator's window class would appear in the file if its code had been linked in.
  EXPECT_EQ(bytes.find(simulator::kSensorWindowClass), bytes.npos);
  if (sizeof(void*) == 4) {
    // The limit is 614,400 bytes and holds for the 32-bit build alone.
    EXPECT_LE(bytes.size(), 600u * 1024);
  }
}

TEST_F(ServerTest, HandsOutOnlyItsOwnFactoryAndKnowsWhenItIsInUse) {
  const auto getClassObject =
      Export<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(library, "DllGetClassObject");
  // Starts as something other than null, so that the check below proves that the failed call
  // cleared it.
  void* object = this;
  EXPECT_EQ(getClassObject(IID_IUnknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(getClassObject(__uuidof(AFXPlindoMain), IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(ControlFactory()->CreateInstance(nullptr, IID_IStream, &object), E_NOINTERFACE);
  // Neither the refused requests nor the factories released since may leave a count behind.
  EXPECT_EQ(CanUnloadNow(), S_OK);

  // Each call of ControlFactory gives up its factory at the end of the statement. The lock must
  // outlast that, and a factory fetched anew must be able to undo it.
  ControlFactory()->LockServer(TRUE);
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  ControlFactory()->LockServer(FALSE);
  // With the lock gone, the control alone keeps the library in use. It is destroyed before the
  // fixture checks that the library can be unloaded.
  const Control control;
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
}

TEST_F(ServerTest, TheTypeLibraryKeepsEveryEntryInItsPlace) {
  // From position 7 on: name, identifier, and g(et), p(ut), r (put by reference) or m(ethod); h for hidden.
  const std::string members =
      "Visible 1 ghph AutoScroll 2 gp AutoSize 3 gp AxBorderStyle 4 gp Caption -518 gp Color -501 gp Font "
      "-512 gpr "
      "KeyPreview 5 gp PixelsPerInch 6 gp PrintScale 7 gp Scaled 8 gp Active 9 gh DropTarget 10 ghph "
      "HelpFile 11 ghph "
      "DoubleBuffered 12 ghph VisibleDockClientCount 13 gh Enabled -514 ghph Cursor 14 gp Register 18 m "
      "Verify 16 m "
      "VerifyCount 17 gp VerifyTemplate 19 gp GetVerTemplate 20 m ParentFont 21 gp MatchFinger 22 m "
      "Threshold 23 gp "
      "OneToOneThreshold 24 gp CheckFinger 26 gp EnrollCount 25 gp GetRegFingerTemplateEx 27 m "
      "CompressTemplate 28 m "
      "GetVerFingerTemplateEx 29 m MatchFingerAsVariant 30 m DefaultRegFinger 31 gp DefaultWindowClose 32 gp "
      "SetVerHint 33 gp DecodeTemplate1 34 m EncodeTemplate1 35 m IsAutoRegister 36 gp SetOneToOnePara 37 m "
      "InitSensor 201 m SensorSN 202 g SetLanguageFile 203 m ConvertTemplateToEmStr 204 m "
      "getRegtTemplateStrArrayEx 205 m "
      "FPEngineVersion 206 gp SetTemplateLen 207 m Quality 208 g GetTemplateEx 209 m GetRegFingerTemplate "
      "210 m "
      "GetVerFingerTemplate 211 m getRegtTemplateStrArray 212 m RegisterTemplate 213 gp IsSupportDuress 214 "
      "gp "
      "LowestQuality 215 gp LastQuality 216 g DisableSound 217 gp";
  const auto referred = [](ITypeInfo& type, HREFTYPE reference) {
    ComPtr<ITypeInfo> other;
    OleCheck(type.GetRefTypeInfo(reference, &other));
    return other;
  };
  std::set<std::string> namedTypes;
  // Turns a type's functions into the notation of `members`. With `bySlot` it also checks their
  // places in the function table and collects the named types that they use.
  const auto describe = [&](ITypeInfo& type, bool bySlot) {
    std::string text;
    FUNCDESC* entry;
    // The release stands in the loop's header so that the `continue` statements below pass through
    // it too.
    for (MEMBERID i = 0, previous = 0; type.GetFuncDesc(i, &entry) == S_OK;
         ++i, type.ReleaseFuncDesc(entry)) {
      // Neighbours with the same identifier are the parts of one property and share one heading: a
      // hidden get and a hidden put of Visible give "Visible 1 ghph".
      if (std::exchange(previous, entry->memid) != entry->memid)
        text += " " + NameOf(type, entry->memid) + " " + std::to_string(previous) + " ";
      // The kinds are the flags 1, 2, 4 and 8 and serve as an index here: 1 picks "m", 2 "g", 4
      // "p" and 8 "r".
      text += " mg p   r"[entry->invkind];
      if (entry->wFuncFlags & FUNCFLAG_FHIDDEN) text += 'h';
      if (!bySlot) continue;
      // IUnknown takes the first three slots and IDispatch the next four, so the first entry is in
      // slot 7, at offset 28 with 4-byte pointers.
      EXPECT_EQ(entry->oVft / sizeof(void*), 7u + i);
      // Looks at the first parameter, which for a property without arguments is its value. A
      // getter has it behind a pointer, so pointers are followed to the type itself.
      const TYPEDESC* value = &entry->lprgelemdescParam->tdesc;
      while (value->vt == VT_PTR) value = value->lptdesc;
      if (value->vt != VT_USERDEFINED) continue;
      ComPtr<ITypeLib> container;
      UINT index;
      referred(type, value->hreftype)->GetContainingTypeLib(&container, &index);
      Bstr owner, typeName;
      // The index -1 stands for the library itself, so this gives the part before the dot, as in
      // "stdole.Font".
      container->GetDocumentation(-1, owner.Address(), nullptr, nullptr, nullptr);
      container->GetDocumentation(index, typeName.Address(), nullptr, nullptr, nullptr);
      namedTypes.insert(ToAnsi(owner) + "." + ToAnsi(typeName));
    }
    // Each heading begins with a blank; this drops the first.
    return text.substr(1);
  };

  ComPtr<ITypeLib> types;
  ComPtr<ITypeInfo> dual, events;
  HREFTYPE table;
  // REGKIND_NONE keeps the load from writing to the registry.
  ASSERT_EQ(LoadTypeLibEx(ToWide(LibraryPath()).c_str(), REGKIND_NONE, &types), S_OK);
  ASSERT_EQ(types->GetTypeInfoOfGuid(__uuidof(IAFXPlindoMain), &dual), S_OK);
  ASSERT_EQ(types->GetTypeInfoOfGuid(__uuidof(IAFXPlindoMainEvents), &events), S_OK);
  // For a dual interface the type library first hands out the dispatch view. The index -1 leads
  // from there to the view with the function table, whose slots are checked.
  ASSERT_EQ(dual->GetRefTypeOfImplType(-1, &table), S_OK);
  EXPECT_EQ(describe(*referred(*dual.Get(), table).Get(), true), members);
  // The events have no function table of their own to check, hence false.
  EXPECT_EQ(describe(*events.Get(), false),
            "OnActivate 1 m OnClick 2 m OnCreate 3 m OnDblClick 5 m OnDestroy 6 m OnDeactivate 7 m "
            "OnKeyPress 11 m OnPaint 16 m");
  // The set is sorted, so the order here is alphabetical and says nothing about the members'
  // order.
  EXPECT_THAT(namedTypes, ElementsAre("stdole.Font", "stdole.OLE_COLOR", "veltplindo.TxActiveFormBorderStyle",
                                      "veltplindo.TxPrintScale"));

  // What an object browser lists: each type with its version, a class's interfaces, and each constant's help.
  std::vector<std::string> listed;
  for (UINT index = 0; index < types->GetTypeInfoCount(); ++index) {
    ComPtr<ITypeInfo> type;
    TYPEATTR* about;
    OleCheck(types->GetTypeInfo(index, &type));
    OleCheck(type->GetTypeAttr(&about));
    std::string line = NameOf(*type.Get()) + " " + std::to_string(about->wMajorVerNum) + "." +
                       std::to_string(about->wMinorVerNum);
    // Interfaces have implemented types as well, namely their bases, but only those of a class are
    // listed.
    for (UINT i = 0; about->typekind == TKIND_COCLASS && i < about->cImplTypes; ++i) {
      HREFTYPE implemented;
      OleCheck(type->GetRefTypeOfImplType(i, &implemented));
      line += " " + NameOf(*referred(*type.Get(), implemented).Get());
    }
    VARDESC* constant;
    for (UINT i = 0; type->GetVarDesc(i, &constant) == S_OK; ++i, type->ReleaseVarDesc(constant)) {
      Bstr help;
      type->GetDocumentation(constant->memid, nullptr, help.Address(), nullptr, nullptr);
      // Each constant's help text has to be its own name.
      EXPECT_EQ(ToAnsi(help), NameOf(*type.Get(), constant->memid));
      line += " " + ToAnsi(help) + "=" + std::to_string(constant->lpvarValue->lVal);
    }
    // `about` belongs to the type and must not be used after this.
    type->ReleaseTypeAttr(about);
    listed.push_back(line);
  }
  EXPECT_THAT(listed, ElementsAre("IAFXPlindoMain 1.0", "IAFXPlindoMainEvents 1.0",
                                  "AFXPlindoMain 1.0 IAFXPlindoMain IAFXPlindoMainEvents",
                                  "TxActiveFormBorderStyle 1.0 afbNone=0 afbSingle=1 afbSunken=2 afbRaised=3",
                                  "TxPrintScale 1.0 poNone=0 poProportional=1 poPrintToFit=2",
                                  "TxMouseButton 1.0 mbLeft=0 mbRight=1 mbMiddle=2",
                                  "TxDragMode 1.0 dmManual=0 dmAutomatic=1"));
}

// Uses no LibraryTest, since that would hold the library loaded throughout, and this test needs
// three separate loads.
TEST(Loading, FindsTheLanguageFileAtEachLoadAndUnloadsWithoutATrace) {
  Sensor() = {};
  for (const std::string title : {"First", "Second", "Third"}) {
    ASSERT_FALSE(GetModuleHandleA("veltplindo.ocx"));
    HMODULE library;
    {
      // Gone before a control exists: only the load can have read it.
      const TestFile file(HostProgramFolder() + "murvel.CHS", "[MSGResource]\nsVerifyTitle=" + title);
      ControlFactory();
      // COM keeps the library loaded after the factory is released, so its handle can still be
      // found.
      library = GetModuleHandleA("veltplindo.ocx");
    }
    {
      // The inner scope ends before the library is unloaded. The person's patches are taken back
      // by writing into the library, which must still be there.
      Person person(library);
      person.Does({[&] { EXPECT_EQ(TextOf(Dialog()), title); }, Press('A')});
      EXPECT_TRUE(Control().GetVerTemplate());
    }
    CoFreeUnusedLibrariesEx(0, 0);
    WNDCLASSA windowClass;
    // The handle no longer stands for a loaded module. It serves as the value under which the
    // window class was registered, and a class left behind would still be found by it.
    EXPECT_FALSE(GetClassInfoA(library, "PlindoWindow", &windowClass));
  }
}

TEST(Loading, ErrorsAreAnsweredInAHostThatHasTheCompilersSharedRunTime) {
  const HMODULE runTime = Win32Check(LoadLibraryA(SHARED_RUN_TIME));
  // The shared run time has to be in the process before the library, so the library must not be
  // loaded yet.
  ASSERT_FALSE(GetModuleHandleA("veltplindo.ocx"));
  const TestFile file(SystemFolder() + "bad.eng", "[MSGResource]\nsBtnOK=\\400");
  EXPECT_EQ(Control().Ask(L"SetLanguageFile", {L"bad.eng"}), "0x8000FFFF: Numeric constant too large.");
  // Unloads the library while the shared run time is still there, the reverse of the order in
  // which they came.
  CoFreeUnusedLibrariesEx(0, 0);
  FreeLibrary(runTime);
}

}  // namespace
}  // namespace plindo

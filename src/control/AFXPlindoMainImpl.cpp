/*
 * Creates the control, raises its events and loads its language file. The constructor hooks
 * ActiveFormCreate to the form's creation; it fixes the resource folder, loads the default
 * language file from there and then builds the engine used by the members in the other files. The
 * folder has to be set first, because the language file and the engine's module are both looked up
 * in it. Once a host listens, WireFormEvents turns the form's events into calls on the sink held
 * in FEvents.
 */
#include "control/AFXPlindoMainImpl.h"

#include "lang/LangStr.h"
#include "lang/Sound.h"
#include "platform/System.h"
#include "platform/ui/MessageDialog.h"

namespace plindo {
namespace {

constexpr wchar_t kDefaultLanguageFile[] = L"veltplindo.chs";
constexpr char kEngineModule[] = "sorbane.ocx";
constexpr long kDefaultPresses = 3;
constexpr long kNoLearning = 0;
constexpr long kDefaultSecurity = 2;

// The dispatch ids of the events interface. Hosts bind to these numbers, so they have to agree
// with the type library.
enum Event : DISPID {
  kOnActivate = 1,
  kOnClick = 2,
  kOnCreate = 3,
  kOnDblClick = 5,
  kOnDestroy = 6,
  kOnDeactivate = 7,
  kOnKeyPress = 11,
  kOnPaint = 16,
};

}  // namespace

TActiveFormFactory gClassFactory({
    .classId = __uuidof(AFXPlindoMain),
    .automationIid = __uuidof(IAFXPlindoMain),
    .eventsIid = __uuidof(IAFXPlindoMainEvents),
    .makeForm = []() -> std::unique_ptr<TActiveForm> { return std::make_unique<TAFXPlindoMain>(); },
    .toolboxBitmap = 1,
    .miscStatus = OLEMISC_SIMPLEFRAME | OLEMISC_ACTSLIKELABEL,
});

TAFXPlindoMain::TAFXPlindoMain()
    : TActiveFormOf({"AFXPlindoMain", {0, 0, 132, 71}, "Sorbane Plindo", clBtnFace}) {
  OnCreate = [this] { ActiveFormCreate(); };
}

void TAFXPlindoMain::ActiveFormCreate() {
  FResourceFolder = SystemFolder();
  gResourceFolder = FResourceFolder;
  // A global, not a member: put_DisableSound writes the same flag, and creating another control
  // sets it back to true.
  gSoundDisabled = true;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // Only a failing HRESULT raises here. A load that answers false ends up in loaded, which is not
  // read, so creation goes on.
  OleCheck(SetLanguageFile(Bstr(kDefaultLanguageFile).Get(), &loaded));
  if (!CreateEngine()) return;
  Engine().SetEnrollCount(kDefaultPresses);
  Engine().SetOneToOneParams(kNoLearning, kDefaultSecurity);
}

bool TAFXPlindoMain::CreateEngine() {
  ErrorReport failure;
  try {
    FEngine = std::make_unique<TVeltOstrel>(this);
    return true;
  } catch (...) {
    failure = CurrentError();
  }
  // Without the system folder both paths would be relative, and might name anyone's files.
  const std::string module = FResourceFolder + kEngineModule;
  if (FResourceFolder.empty() || !FileExists(module)) {
    ShowError(failure, MessageKind::kPlain);
    return false;
  }
  // The quotes keep a module path with spaces in one argument, and /s keeps regsvr32 from showing
  // its own message boxes.
  StartProgram(FResourceFolder + "regsvr32.exe", "/s \"" + module + "\"");
  // An exception from this second attempt is not caught here and leaves FEngine null.
  FEngine = std::make_unique<TVeltOstrel>(this);
  return true;
}

void TAFXPlindoMain::WireFormEvents() {
  OnActivate = [this] { FireOnActivate(); };
  OnClick = [this] { FireOnClick(); };
  // Never raised: the form's creation is over before a host can connect.
  OnCreate = [this] { FireOnCreate(); };
  OnDblClick = [this] { FireOnDblClick(); };
  OnDeactivate = [this] { FireOnDeactivate(); };
  OnDestroy = [this] { FireOnDestroy(); };
  OnKeyPress = [this](char& key) { FireOnKeyPress(key); };
  OnPaint = [this] { FireOnPaint(); };
}

void TAFXPlindoMain::FireOnActivate() { FireEvent(FEvents, kOnActivate); }
void TAFXPlindoMain::FireOnClick() { FireEvent(FEvents, kOnClick); }
void TAFXPlindoMain::FireOnCreate() { FireEvent(FEvents, kOnCreate); }
void TAFXPlindoMain::FireOnDblClick() { FireEvent(FEvents, kOnDblClick); }
void TAFXPlindoMain::FireOnDeactivate() { FireEvent(FEvents, kOnDeactivate); }
void TAFXPlindoMain::FireOnDestroy() { FireEvent(FEvents, kOnDestroy); }
void TAFXPlindoMain::FireOnPaint() { FireEvent(FEvents, kOnPaint); }

void TAFXPlindoMain::FireOnKeyPress(char& key) {
  // Through BYTE, a character above 127 stays positive: 0xE9 is passed as 233, not as -23.
  short code = static_cast<BYTE>(key);
  VARIANT argument{};
  argument.vt = VT_I2 | VT_BYREF;
  argument.piVal = &code;
  FireEvent(FEvents, kOnKeyPress, {&argument, 1});
  // The sink got the code by reference, so a change it made goes back to the form.
  key = static_cast<char>(code);
}

HRESULT TAFXPlindoMain::SetLanguageFile(BSTR FileName, VARIANT_BOOL* Value) {
  return Answer(Value, [&] {
    // Untrusted script may call this, and must not probe or read the rest of the drive with it.
    const std::string name = ToAnsi(View(FileName), CP_ACP).c_str();
    // The c_str() above cuts the name at its first null character, so the folder check and the
    // load judge the same text.
    return !LeavesFolder(FResourceFolder, name) && LoadLangStrings(FResourceFolder + name);
  });
}

}  // namespace plindo

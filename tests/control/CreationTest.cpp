/*
 * Checks what making a control sets off: preparing the engine, loading the language file, trying
 * to register a missing engine, and the state that controls share. Making a Control runs these
 * steps, so files, patches and the person's answers to message boxes must be in place before it.
 * The later tests check which names SetLanguageFile accepts.
 */
#include "lang/IniLang.h"
#include "lang/Sound.h"
#include "tests/support/Inside.h"

namespace plindo {
namespace {

using CreationTest = PersonTest;

constexpr char kNoEngine[] = "0x8000FFFF: The fingerprint engine is not available.";
std::string Wording(HRESULT code) { return EOleSysError(code).what(); }

// Notes the programs that the control starts, and runs each to its end or not at all.
struct ProgramSpy {
  // Takes the place of CreateProcessA. It is a plain function without an object, so it finds the
  // test's lists through the static spy pointer, which the newest ProgramSpy sets.
  static BOOL WINAPI Start(LPCSTR path, LPSTR command, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                           DWORD, void*, LPCSTR, STARTUPINFOA* startup, PROCESS_INFORMATION* started) {
    spy->commands.push_back(path + std::string(" | ") + command);
    if (!spy->runs) return FALSE;
    EXPECT_TRUE(spy->patch.Real<decltype(CreateProcessA)>()(path, command, nullptr, nullptr, FALSE, 0,
                                                            nullptr, nullptr, startup, started));
    // Waits up to 120 seconds and reports success only if the program has ended by then, so the
    // caller finds its work done.
    return WaitForSingleObject(started->hProcess, 120'000) == WAIT_OBJECT_0;
  }
  ProgramSpy() { spy = this; }

  static inline ProgramSpy* spy;
  const ImportPatch patch{ThisModule(), "CreateProcessA", Start};
  std::vector<std::string> commands;
  bool runs = false;
};

TEST_F(CreationTest, PreparesTheEngineAndTheModuleWideState) {
  Control first;
  EXPECT_THAT(TakeCalls(),
              ElementsAre("SetClientSite(1)", "InitNew()", "put EnrollCount(3)", "SetOneToOneParams(0, 2)"));
  first.Put(L"DisableSound", false);
  // The file is missing and the answer is 0, yet the prompts switch to the name's ending, eng.
  EXPECT_EQ(first.Ask(L"SetLanguageFile", {L"missing.eng"}), "0");
  EXPECT_EQ(gResourceFolder + gPromptRegSuc, R"(C:\windows\system32\regsuc-eng.wav)");

  // Written after the first control was made, so making the second one is what reads it.
  const TestFile file(SystemFolder() + "veltplindo.chs",
                      "[MSGResource]\nsBtnOK=Good\n[AFXPlindoMain]\nAFXPlindoMain.Caption=New");
  Control second;
  // Making the second control reset the shared setting: the first one put False here and now reads
  // -1, the text of VARIANT_TRUE.
  EXPECT_EQ(first.Ask(L"DisableSound"), "-1");
  EXPECT_EQ(gPromptRegSuc + sBtnOK, "regsuc-chs.wavGood");
  EXPECT_EQ(first.Ask(L"Caption") + second.Ask(L"Caption") + second.Ask(L"Scaled"), "NewNew-1");
}

TEST_F(CreationTest, WithoutAnEngineOnlyWhatNeedsOneFails) {
  const EngineUnregistered unregistered;
  const ProgramSpy programs;
  person.Does({Answer(IDOK, Wording(REGDB_E_CLASSNOTREG), MB_OK)});
  Control control;
  EXPECT_THAT(programs.commands, IsEmpty());
  for (const wchar_t* member :
       {L"Register", L"Verify", L"GetVerTemplate", L"InitSensor", L"Quality", L"FPEngineVersion"}) {
    EXPECT_EQ(control.Ask(member), kNoEngine) << member;
  }
  // These three give empty text instead of an error when there is no engine.
  EXPECT_EQ(control.Ask(L"ConvertTemplateToEmStr", {L"reg/9/A"}) + control.Ask(L"SensorSN") +
                control.Put(L"EnrollCount", 9L),
            "");
  EXPECT_EQ(control.Ask(L"VerifyCount"), "3");
}

TEST_F(CreationTest, RegistersAnEngineThatLiesInTheSystemFolder) {
  const EngineUnregistered unregistered;
  const TestFile module(SystemFolder() + "sorbane.ocx", ReadWholeFile(HostProgramFolder() + "sorbane.ocx"));
  ProgramSpy programs;
  person.Does({DismissError(Wording(REGDB_E_CLASSNOTREG))});
  // While runs is false, the spy notes the command but refuses to start it, so this control stays
  // without an engine.
  EXPECT_EQ(Control().Ask(L"EnrollCount"), kNoEngine) << "the registration came too late";
  EXPECT_THAT(
      programs.commands,
      ElementsAre(
          R"(C:\windows\system32\regsvr32.exe | "C:\windows\system32\regsvr32.exe" /s "C:\windows\system32\sorbane.ocx")"));

  programs.runs = true;
  EXPECT_EQ(Control().Ask(L"EnrollCount"), "3");
  // The zero delay lets COM unload the engine now and not after its usual wait; Windows does not
  // delete the file of a loaded module.
  CoFreeUnusedLibrariesEx(0, 0);
}

TEST_F(CreationTest, WithoutASystemFolderNothingIsStartedOrReachedByPath) {
  const EngineUnregistered unregistered;
  // Zero is how GetSystemDirectoryA reports failure.
  const ImportPatch unreadable(
      ThisModule(), "GetSystemDirectoryA", +[](LPSTR, UINT) WINAPI { return 0u; });
  const ProgramSpy programs;
  // With an empty folder name the path would shrink to this bare file name. The file must exist
  // that way, or the empty command list would prove nothing.
  ASSERT_TRUE(FileExists("sorbane.ocx"));
  person.Does({Answer(IDOK, Wording(REGDB_E_CLASSNOTREG), MB_OK)});
  Control control;
  EXPECT_THAT(programs.commands, IsEmpty());
  EXPECT_EQ(control.Ask(L"SetLanguageFile", {L"veltplindo.eng"}), "-1");
  EXPECT_EQ(control.Ask(L"SetLanguageFile", {ToWide(HostProgramFolder() + "veltplindo.eng").c_str()}), "0");
}

TEST_F(CreationTest, AFailingStepEndsTheHandlerButNotTheCreation) {
  Sensor().results["put EnrollCount"] = E_FAIL;
  person.Does({DismissError("put EnrollCount went wrong")});
  EXPECT_EQ(Control().Ask(L"Threshold"), "10");
  // The step after the failed one is skipped, while Threshold above still gets its answer from the
  // engine.
  EXPECT_THAT(TakeCalls(), Not(Contains(StartsWith("SetOneToOneParams"))));

  // The file holds \400, and 400 is more than a byte can hold, read as octal (256) or as decimal.
  const TestFile file(SystemFolder() + "veltplindo.chs", "[MSGResource]\nsBtnOK=\\400");
  person.Does({DismissError(Wording(E_UNEXPECTED))});
  Control control;
  // This failure comes early enough to leave the control without an engine, unlike the one above.
  EXPECT_EQ(control.Ask(L"Threshold"), kNoEngine);
  EXPECT_EQ(control.Ask(L"SetLanguageFile", {L"veltplindo.chs"}), "0x8000FFFF: Numeric constant too large.");
}

TEST_F(CreationTest, SetLanguageFileStaysInsideTheSystemFolder) {
  Control control;
  // The outside file really exists, so a 0 below means that the name was refused and not that
  // nothing was found. The inside name has two dots within a part, which is no step upwards.
  const TestFile outside(SystemFolder() + R"(..\outside.eng)", ""),
      inside(SystemFolder() + R"(drivers\in..side.eng)", "");
  for (const wchar_t* name :
       {LR"(..\outside.eng)", L"../outside.eng", LR"(drivers\..\..\outside.eng)", LR"(.. \outside.eng)",
        LR"(...\outside.eng)", LR"(.\.. ./outside.eng)", L".."}) {
    EXPECT_EQ(control.Ask(L"SetLanguageFile", {name}), "0") << name;
    // A refused name leaves the prompts alone, whereas a missing but permitted file changes them.
    EXPECT_EQ(gPromptWaitFor, "waitfor-chs.wav") << name;
  }
  VARIANT_BOOL loaded;
  // The four characters are two dots, a null and an x. The method is called directly to pass the
  // explicit length, since a plain wide string would end at the null.
  EXPECT_EQ(control->SetLanguageFile(Bstr({L"..\0x", 4}).Get(), &loaded), S_OK);
  EXPECT_EQ(gPromptWaitFor, "waitfor-chs.wav");
  EXPECT_FALSE(gLangIni);
  EXPECT_EQ(control.Ask(L"SetLanguageFile", {LR"(drivers\in..side.eng)"}), "-1");
}

TEST_F(CreationTest, NoNameFromAScriptReachesADevice) {
  Control control;
  control.Put(L"DisableSound", false);
  // On Windows, even asking for a device's attributes opens it.
  static std::vector<std::string> reached;
  // Reports each path as missing, so nothing is loaded. The lambda must convert to a function
  // pointer and so cannot capture, which is why the list is static.
  const ImportPatch spy(
      ThisModule(), "GetFileAttributesA", +[](LPCSTR path) WINAPI -> DWORD {
        reached.push_back(path);
        return INVALID_FILE_ATTRIBUTES;
      });
  for (const wchar_t* name : {L"COM5", L"com5.eng", L"nul", L"Aux .eng", L"lpt1:", L"drivers/prn", L"con."}) {
    EXPECT_EQ(control.Ask(L"SetLanguageFile", {name}), "0") << name;
    EXPECT_EQ(gPromptWaitFor, "waitfor-chs.wav") << name;
  }
  // A prompt's name ends in whatever follows the first dot of a language file's.
  PlayPrompt(R"(waitfor-x\com5.wav)", Playback::kInBackground);
  // The exchange also empties the list for the next check.
  EXPECT_THAT(std::exchange(reached, {}), IsEmpty());

  // Starts with the letters of a device name but is an ordinary file, and shows that the spy does
  // see permitted names.
  control.Ask(L"SetLanguageFile", {L"common.eng"});
  EXPECT_THAT(std::exchange(reached, {}), ElementsAre(SystemFolder() + "common.eng"));
}

}  // namespace
}  // namespace plindo

// The registered control in the hands of hosts that are not ours, and of an early-bound client.
#include "engine/EngineIds.h"
#include "platform/ui/MessageLoop.h"
#include "tests/support/Outside.h"
#include "tests/system/Program.h"

namespace plindo {
namespace {

using HostsTest = LibraryTest;

// cscript exits with 0 even after an error, so what counts is its output, to the last line.
TEST_F(HostsTest, AScriptAndAnEarlyBoundClientGetTheSameAnswers) {
  // The file holds \400, which is octal for 256 and so one more than fits in a byte. Loading it
  // has to fail.
  const TestFile language(SystemFolder() + "bad.eng", "[MSGResource]\nsBtnOK=\\400");
  // The second EncodeTemplate1 gets the same variable as input and output, so the result must not
  // be written before the input has been read. CInt turns True into -1, the number that the
  // early-bound client gets for VARIANT_TRUE.
  const TestFile script(HostProgramFolder() + "answers.vbs", R"(
      Set c = CreateObject("veltplindo.AFXPlindoMain")
      c.CheckFinger = "0130000000xx"
      Dim value, text
      done = c.DecodeTemplate1("reg/9/A", value)
      length = c.SetTemplateLen(value, 20)
      done = c.EncodeTemplate1(value, text)
      If Not c.EncodeTemplate1(value, value) Or value <> text Then WScript.Echo "Not encoded in place"
      WScript.Echo c.CheckFinger & "|" & c.InitSensor() & "|" & c.SensorSN & "|" & length & "|" & text & "|" & CInt(c.MatchFinger(text, "ver/9/A"))
      On Error Resume Next
      c.SetLanguageFile "bad.eng"
      WScript.Echo "0x" & Hex(Err.Number) & ": " & Err.Description & "|" & Err.Source
  )");
  // The twelve characters given to CheckFinger come back as ten, without the "xx", and the length
  // set to 20 shows as "#20" in the text.
  const std::string expected =
      "0130000000|0|SIM-0001|20|reg/9/A#20|-1\n0x8000FFFF: Numeric constant too "
      "large.|veltplindo.AFXPlindoMain\n";
  EXPECT_EQ(RunProgram("cscript //nologo " + script.Path).output, expected);

  // From here on the same calls go directly through the interface, in the script's order, and the
  // answers are joined with the same separators.
  Control control;
  Bstr states, serial, text;
  _variant_t value;
  VARIANT_BOOL done, matched;
  long code, length;
  control->put_CheckFinger(Bstr(L"0130000000xx").Get());
  control->get_CheckFinger(states.Address());
  control->InitSensor(&code);
  control->get_SensorSN(serial.Address());
  control->DecodeTemplate1(Bstr(L"reg/9/A").Get(), &value, &done);
  control->SetTemplateLen(&value, 20, &length);
  control->EncodeTemplate1(value, text.Address(), &done);
  control->MatchFinger(text.Get(), Bstr(L"ver/9/A").Get(), &matched);
  // Without this answer, a client such as the script would not ask for the description of an
  // error.
  EXPECT_EQ(control.As<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(__uuidof(IAFXPlindoMain)), S_OK);
  const auto error = EOleException::Take(control->SetLanguageFile(Bstr(L"bad.eng").Get(), &done));
  std::ostringstream answers;
  answers << ToAnsi(states) << '|' << code << '|' << ToAnsi(serial) << '|' << length << '|' << ToAnsi(text)
          << '|' << matched << '\n'
          << ErrorText(error.Code, error.Message) << '|' << ToAnsi(error.Source) << '\n';
  EXPECT_EQ(answers.str(), expected);
}

TEST_F(HostsTest, TheExampleScriptEnrollsAndVerifiesWithPressesFromAnotherProcess) {
  const TestFile language(SystemFolder() + "veltplindo.eng",
                          ReadWholeFile(HostProgramFolder() + "veltplindo.eng"));
  // Called over and over while the script runs in its own process. It presses only while one of
  // the two dialogs can be found by its title.
  const auto press = [] {
    if (FindWindowA(nullptr, "Enroll a fingerprint") || FindWindowA(nullptr, "Verify a fingerprint"))
      simulator::PressFinger('A');
  };
  EXPECT_EQ(RunProgram("cscript //nologo " + HostProgramFolder() + "enroll.vbs", press).output,
            "Sensor SIM-0001\nEnrolled reg/9/A\nVerified ver/9/A\n");
}

TEST_F(HostsTest, AtlAxWinEmbedsPaintsResizesAndClosesTheControl) {
  const HMODULE atl = Win32Check(LoadLibraryA("atl.dll"));
  ASSERT_TRUE(Export<BOOL(WINAPI*)()>(atl, "AtlAxWinInit")());
  // An AtlAxWin window takes its title as the name of the control to create.
  const HostWindow host("AtlAxWin", "veltplindo.AFXPlindoMain");
  ComPtr<IUnknown> object;
  ASSERT_EQ(Export<HRESULT(WINAPI*)(HWND, IUnknown**)>(atl, "AtlAxGetControl")(host.Handle, &object), S_OK);
  Control control(object.Get());
  const auto sink = MakeCom<EventSink>();
  const Connection events(*object.Get(), __uuidof(IAFXPlindoMainEvents), *sink.Get());
  const HWND window = GetWindow(host.Handle, GW_CHILD);
  ASSERT_TRUE(IsWindowVisible(window));

  control->put_Color(0x336699);
  MoveWindow(host.Handle, 0, 0, 400, 300, TRUE);
  ProcessMessages();
  // This point lies outside the first size of 200 by 120, so its colour shows that the control has
  // grown with its host.
  EXPECT_EQ(PixelOf(host.Handle, {390, 290}), 0x336699u);
  EXPECT_GT(sink->Paints, 0);

  PostClick(host.Handle, {390, 290});
  ProcessMessages();
  // The click has brought the keyboard focus to the control, so GetFocus gives the window that
  // should get the key.
  PostMessageA(GetFocus(), WM_KEYDOWN, 'K', 1);
  ProcessMessages();
  SetFocus(nullptr);
  EXPECT_THAT(sink->Events, ElementsAre("OnActivate", "OnClick", "OnKeyPress", "OnDeactivate"));

  {
    Person person(library);
    // The first step runs with the enrollment dialog open and finds the host disabled. Print B
    // must not end the verification: the press of A would then be left undone and reported.
    person.Does({[&] { EXPECT_FALSE(IsWindowEnabled(host.Handle)); }, Enroll(5, 'A'), ClickOk(), Press('B'),
                 Press('A')});
    EXPECT_TRUE(control.Register());
    EXPECT_TRUE(control.Verify());
  }
  // The host takes its child windows with it, and the sink must still hear of that.
  DestroyWindow(host.Handle);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(sink->Events.back(), "OnDestroy");
}

TEST_F(HostsTest, AMissingEngineIsReportedAndOneInTheSystemFolderGetsRegistered) {
  // Declared first, so undone last: the usual registration is written back after the copy below is
  // gone.
  const EngineUnregistered unregistered;
  Person person(library);
  person.Does({Answer(IDOK, EOleSysError(REGDB_E_CLASSNOTREG).what(), MB_OK)});
  EXPECT_EQ(Control().Ask(L"Register"), "0x8000FFFF: The fingerprint engine is not available.");

  // The registration isn't waited for, so this control may or may not get its engine; a later one does.
  const TestFile module(SystemFolder() + "sorbane.ocx", ReadWholeFile(HostProgramFolder() + "sorbane.ocx"));
  // It isn't certain that a box appears, and a listed step that finds none would fail. Returning
  // true tells Idle that something was done.
  person.Improvise = [](bool) {
    AnswerBox(IDOK);
    return true;
  };
  Control();
  person.Improvise = nullptr;
  const std::wstring key = L"CLSID\\" + ToWide(CLSID_VeltOstrel) + L"\\InprocServer32";
  // Looks every 100 ms for the value to appear, 1200 times at most, which makes two minutes.
  for (int tries = 0; tries < 1200 && RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"ThreadingModel",
                                                   RRF_RT_REG_SZ, nullptr, nullptr, nullptr);
       ++tries)
    Sleep(100);
  EXPECT_EQ(Control().Ask(L"InitSensor"), "0");
  // A file can't be deleted while it is loaded, so COM has to drop the copy before `module` goes
  // out of scope.
  CoFreeUnusedLibrariesEx(0, 0);
}

}  // namespace
}  // namespace plindo

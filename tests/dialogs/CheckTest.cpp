/*
 * Plays a visitor at the verification dialog: person.Does queues steps that run while
 * control.Verify or control.GetVerTemplate is in its call, and the test then checks the result,
 * the VerifyTemplate text, the journal of sounds and pauses, and the engine's calls. Steps inside
 * InPause run during the dialog's own pause after a press, 2000 ms for a poor one and 500 ms for a
 * mismatch. The fixture enrolls finger A first, so A matches while B and C don't.
 */
#include "platform/ui/MessageLoop.h"
#include "tests/support/Inside.h"

namespace plindo {
namespace {

constexpr POINT kHands{188, 69};
const std::string kAcquired = "play acquired-chs.wav", kWaitFor = "play waitfor-chs.wav";

// Finger A is enrolled.
class CheckTest : public VisitTest {
 protected:
  // The sound goes on after the enrollment, and the journal is emptied, so that a test finds just
  // its own visit there.
  CheckTest() {
    person.Does({Enroll(2, 'A'), ClickOk()});
    EXPECT_TRUE(control.Register());
    person.TakeJournal();
    SwitchSoundOn();
  }

  std::string Captured() { return control.Ask(L"VerifyTemplate"); }
};

// CheckFinger holds four characters here: 3 shows as D, 1 as E, x and 0 as a dot, and the six
// places without a character as u. Esc leaves this dialog open.
TEST_F(CheckTest, AMatchAfterAPoorPressAndAMismatchSucceeds) {
  control.Put(L"CheckFinger", L"31x0");
  control.Put(L"SetVerHint", L"only for a capture");
  const auto oval = [](bool image) {
    return [=] {
      const COLORREF centre = PixelOf(Dialog(), {93, 173});
      // Equal red and blue mean grey, the fingerprint's image; the bare oval is coloured.
      EXPECT_EQ(GetRValue(centre) == GetBValue(centre), image);
    };
  };
  person.Does({[] { EXPECT_EQ(TextOf(Dialog()), sVerifyTitle); }, HintIs(sSelectFingerToVerify),
               FingersShow("DE..uuuuuu", kHands), oval(false), Key(VK_ESCAPE), PoorPress(),
               InPause(2000, {HintIs(sVerFingerprintQualityIsPoor)}), HintIs(sSelectFingerToVerify),
               oval(true), Press('B'), InPause(500, {HintIs(sVerifyFailed)}), HintIs(sSelectFingerToVerify),
               Press('A')});
  TakeCalls();
  EXPECT_TRUE(control.Verify());
  EXPECT_EQ(Captured(), "ver/9/A");
  EXPECT_EQ(person.TakeJournal(),
            (std::vector<std::string>{kWaitFor, kAcquired, "pause 2000", kWaitFor, kAcquired, "pause 500",
                                      kWaitFor, kAcquired, "play v-ok-chs.wav"}));
  EXPECT_EQ(TakeCalls().back(), "MatchTextTemplates('reg/9/A', 'ver/9/A', 0)")
      << "and the engine isn't ended";

  simulator::PressFinger('A');
  ProcessMessages();
  EXPECT_THAT(TakeCalls(), IsEmpty()) << "no handler is left";

  person.Does({CloseBox()});
  EXPECT_FALSE(control.Verify());
  EXPECT_EQ(Captured(), "");
  EXPECT_THAT(person.TakeJournal(), ElementsAre("start waitfor-chs.wav")) << "the engine was running";
}

// A count below 1 still gives one try. The poor press uses none: with a count of 1, the B after it
// is still judged.
TEST_F(CheckTest, MismatchesUseUpTheTries) {
  for (const auto& [count, tries] : {std::pair{3L, 3}, {1, 1}, {0, 1}, {LONG_MIN, 1}}) {
    control.Put(L"VerifyCount", count);
    Step presses = {PoorPress()};
    // Keeps the poor press as the first part and adds one B for each try, so three tries make four
    // parts.
    presses.parts.resize(1 + tries, Press('B'));
    person.Does({presses});
    EXPECT_FALSE(control.Verify());
    EXPECT_EQ(Captured(), "ver/9/B");
    EXPECT_EQ(person.TakeJournal().back(), "play v-fail-chs.wav");
  }
}

TEST_F(CheckTest, MatchesTheLastTemplateOfTheVersionNowInUse) {
  // The finger was enrolled under version 9, but a version 10 template was stored along with it,
  // so the change finds reg/10/A.
  control.Put(L"FPEngineVersion", L"10");
  control.Put(L"RegisterTemplate", L"only opens the gate");
  person.Does({FailedPress(), InPause(500, {HintIs(sVerifyFailed)}), Press('A')});
  EXPECT_TRUE(control.Verify());
  EXPECT_EQ(Sensor().calls.back(), "MatchTextTemplates('reg/10/A', 'ver/10/A', 0)");
}

TEST_F(CheckTest, WithoutATemplateNothingIsVerified) {
  control = Control();
  control.Put(L"VerifyTemplate", L"untouched");
  EXPECT_FALSE(control.Verify());
  EXPECT_EQ(Captured(), "untouched");

  // The text lets the dialog open, but this control has enrolled nothing to match against, so a
  // single press ends the visit despite the default of three tries.
  control.Put(L"RegisterTemplate", L"reg/9/A");
  person.Does({Press('A')});
  EXPECT_FALSE(control.Verify());
  EXPECT_EQ(Captured(), "ver/9/A");
}

TEST_F(CheckTest, AFailedStartIsExplained) {
  for (const auto& [code, hint] :
       {std::pair{1, sNotInstallDriver}, {2, sNotConnectSensor}, {5, "请选择手指比对指纹"}}) {
    Sensor().startCode = code;
    person.Does({HintIs(hint), CloseBox()});
    EXPECT_FALSE(control.Verify());
    EXPECT_EQ(Sensor().calls.back(), "EndEngine()");
  }
  // Here InitEngine itself fails, so no EndEngine follows, unlike after the start codes above.
  Sensor().results["InitEngine"] = E_FAIL;
  person.Does({HintIs(sInitializationFailed), CloseBox()});
  EXPECT_FALSE(control.GetVerTemplate());
  EXPECT_EQ(Sensor().calls.back(), "InitEngine()");
  EXPECT_THAT(person.TakeJournal(), IsEmpty());
}

TEST_F(CheckTest, AnErrorBeforeTheDialogIsAWarningOrAnErrorResult) {
  control.Put(L"VerifyTemplate", L"untouched");
  Sensor().results["get Active"] = E_FAIL;
  person.Does({Answer(IDOK, sFPDataErr, MB_ICONWARNING)});
  EXPECT_FALSE(control.Verify());
  EXPECT_EQ(control.Ask(L"GetVerTemplate"), "0x80004005: get Active went wrong");
  // get Active still fails as well; the version's error coming out shows that the version is read
  // first.
  Sensor().results["get FPEngineVersion"] = E_ABORT;
  EXPECT_EQ(control.Ask(L"Verify"), "0x80004004: get FPEngineVersion went wrong");
  EXPECT_EQ(Captured(), "untouched");
}

TEST_F(CheckTest, AnEngineErrorUsesNoTry) {
  control.Put(L"VerifyCount", 1L);
  person.Does({EngineFails("MatchTextTemplates"), Press('B'), DismissError("MatchTextTemplates went wrong"),
               HintIs(sFingerVerifing), EngineFails("MatchTextTemplates", false), Press('A')});
  EXPECT_TRUE(control.Verify());
}

// With two tries, B and then C within B's pause use them up, so the A that follows is too late. In
// the same way a match outlasts later mismatches and the close box, and a close outlasts a match.
TEST_F(CheckTest, TheFirstOutcomeStands) {
  control.Put(L"VerifyCount", 2L);
  const struct {
    Step steps;
    bool result;
    const char* captured;
  } cases[] = {
      {{Press('B'), InPause(500, {Press('C'), Press('A')})}, false, "ver/9/C"},
      {{PoorPress(), InPause(2000, {Press('A'), Press('B'), Press('B'), CloseBox()})}, true, "ver/9/A"},
      {{PoorPress(), InPause(2000, {CloseBox(), Press('A')})}, false, ""}};
  for (const auto& [steps, result, captured] : cases) {
    person.Does({steps});
    EXPECT_EQ(control.Verify(), result);
    EXPECT_EQ(Captured(), captured);
  }
}

TEST_F(CheckTest, ACaptureEndsAtTheFirstTemplateOrItsLack) {
  // LONG_MAX seconds don't fit into 32 bits as milliseconds. The 100 ms sleep gives a timer cut
  // short by an overflow the time to fire and spoil the capture.
  control.Put(L"DefaultWindowClose", LONG_MAX);
  control.Put(L"SetVerHint", L"Your finger, please");
  person.Does({[] { EXPECT_EQ(TextOf(Dialog()), "Your finger, please"); }, [] { Sleep(100); }, PoorPress(),
               Press('C')});
  EXPECT_TRUE(control.GetVerTemplate());
  EXPECT_EQ(Captured(), "ver/9/C");

  person.Does({FailedPress()});
  EXPECT_FALSE(control.GetVerTemplate());
  EXPECT_EQ(Captured(), "");
}

TEST_F(CheckTest, TheTimerEndsACaptureThatHasNoOutcome) {
  control.Put(L"DefaultWindowClose", 1L);
  control.Put(L"VerifyTemplate", L"old");
  const ULONGLONG start = GetTickCount64();
  person.Does({[] { EXPECT_EQ(TextOf(Dialog()), sVerifyTitle); }, WaitForClose()});
  EXPECT_FALSE(control.GetVerTemplate());
  // A little less than the full second, since the tick count moves in steps of some 10 to 16 ms.
  EXPECT_GE(GetTickCount64() - start, 950u);
  EXPECT_EQ(Captured(), "");
}

TEST_F(CheckTest, TheTimerAndACaptureDontOverturnEachOther) {
  // Made to fire by hand, so that the order doesn't depend on the machine's speed.
  static TIMERPROC tick;
  // Static, because a lambda that turns into a plain function pointer can't capture.
  static UINT_PTR id;
  const ImportPatch timer(
      ThisModule(), "SetTimer", +[](HWND, UINT_PTR timerId, UINT interval, TIMERPROC proc) WINAPI {
        EXPECT_EQ(interval, 5000u);
        tick = proc;
        return id = timerId;
      });
  const auto fire = [] { tick(Dialog(), WM_TIMER, id, 0); };
  // B is captured first, so neither the timer nor C changes it; below, the timer comes first and B
  // is dropped.
  person.Does({PoorPress(), InPause(2000, {Press('B'), fire, Press('C')})});
  EXPECT_TRUE(control.GetVerTemplate());
  EXPECT_EQ(Captured(), "ver/9/B");
  person.Does({PoorPress(), InPause(2000, {fire, Press('B')})});
  EXPECT_FALSE(control.GetVerTemplate());
  EXPECT_EQ(Captured(), "");
}

}  // namespace
}  // namespace plindo

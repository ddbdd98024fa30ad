/*
 * Plays a visitor at the enrollment dialog: person.Does queues clicks, presses and checks,
 * control.Register runs the dialog that works them off, and the test then compares what is left.
 * The control keeps the CheckFinger states, a template table and the RegisterTemplate text of the
 * last enrollment, while the module shares a table of the latest templates. The dialog pauses for
 * 2000 ms after a poor press and 500 ms after an enrollment, with messages still running, and many
 * tests put input there. In FingersShow, * is the finger being enrolled, E an enrolled one and D
 * one enrolled under duress.
 */
#include "tests/support/Inside.h"

namespace plindo {
namespace {

constexpr UINT kDeleteQuestion = MB_YESNO | MB_ICONINFORMATION, kKeepQuestion = MB_YESNO | MB_ICONWARNING;
constexpr POINT kOvalCentre{147, 135}, kOvalTop{147, 70};

// One letter for each mark as painted: "." at rest, "s" silver, "g" green; nothing while they are hidden.
Step MarksShow(std::string letters, Here where = Here::current()) {
  const auto check = [=] {
    // A colour that isn't listed adds an empty text, which is how hidden marks come out as "".
    std::map<COLORREF, std::string> names{{kBlue, "."}, {kSilver, "s"}, {kGreen, "g"}};
    std::string shown;
    for (const long x : {320, 343, 366, 389, 420}) shown += names[PixelOf(Dialog(), {x, 86})];
    EXPECT_EQ(shown, letters);
  };
  return Step(check, where);
}

// For a visit that has changed something; without a change the dialog closes and asks nothing.
Step CancelAnd(int answer) {
  return {ClickCancel(), Answer(answer, sCancelFingerprintChanged, kKeepQuestion)};
}
// For a finger already enrolled, where a click asks this question instead of starting an
// enrollment.
Step Delete(int finger, int answer = IDYES) {
  return {ClickFinger(finger), Answer(answer, sDeleteFingerprint, kDeleteQuestion)};
}
// Posted, not sent, so the step returns before the dialog handles the close.
Step HostCloses() {
  return [] { PostMessageA(Dialog(), WM_CLOSE, 0, 0); };
}
bool Ticked() { return SendMessageA(WindowAt(kDuressBox), BM_GETCHECK, 0, 0) == BST_CHECKED; }

class RegisterTest : public VisitTest {
 protected:
  std::string States() { return control.Ask(L"CheckFinger"); }
  // A finger's registration template in the control's own table, and in the module-wide one.
  std::string Kept(long finger) { return control.Ask(L"GetRegFingerTemplateEx", {L"9", finger}); }
  std::string Latest(long finger) { return control.Ask(L"GetRegFingerTemplate", {finger}); }
};

// With the default of three presses the hint counts 3, 2 and at last 0. The pick lights the first
// mark and a good press the next one, while a poor press leaves the number as it was. Return then
// stands for OK.
TEST_F(RegisterTest, AnEnrollmentShowsEachStepAndGivesEveryTemplate) {
  SwitchSoundOn();
  const auto opened = [] {
    EXPECT_EQ(TextOf(Dialog()) + TextOf(WindowAt(kOkButton)) + TextOf(WindowAt(kCancelButton)),
              sRegisterTitle + sBtnOK + sBtnCancel);
    EXPECT_FALSE(IsWindowVisible(WindowAt(kDuressBox)));
    EXPECT_EQ(PixelOf(Dialog(), {440, 5}), RGB(0, 51, 153));
  };
  const auto crossedImage = [] {
    EXPECT_EQ(PixelOf(Dialog(), kOvalCentre), kRed);
    const COLORREF ridge = PixelOf(Dialog(), kOvalTop);
    EXPECT_EQ(GetRValue(ridge), GetBValue(ridge)) << "grey";
    // The oval's box starts at (67, 35) and the image is drawn at (18, 19) within it, the first
    // two numbers of PaintImageAt below, so this is the image's own corner.
    EXPECT_EQ(PixelOf(Dialog(), {67 + 18, 35 + 19}), kBlue) << "the image's corner is masked";
  };
  const auto emptyOval = [] {
    EXPECT_THAT((std::vector{PixelOf(Dialog(), kOvalCentre), PixelOf(Dialog(), kOvalTop)}),
                ElementsAre(kBlue, kBlue));
  };
  person.Does({opened,
               HintIs(sSelectFingerToRegister),
               FingersShow(".........."),
               MarksShow(""),
               EnabledIs(kOkButton, false),
               ClickFinger(3),
               HintIs(sPressFinger + "3"),
               FingersShow("..*......."),
               MarksShow("s...."),
               Press('A'),
               HintIs(sPressFinger + "2"),
               MarksShow("ss..."),
               emptyOval,
               PoorPress(),
               InPause(2000, {HintIs(sFingerprintQualityIsPoor + "2"), crossedImage}),
               emptyOval,
               Press('A'),
               PoorPress(),
               Press('A'),
               InPause(500, {HintIs(sPressFinger + "0"), MarksShow("ggggg"), FingersShow("..*.......")}),
               HintIs(sRegisterSuccess),
               FingersShow("..E......."),
               MarksShow(""),
               Key(VK_RETURN)});
  EXPECT_TRUE(control.Register());

  const std::string acquired = "play acquired-chs.wav", waitFor = "play waitfor-chs.wav";
  EXPECT_EQ(person.TakeJournal(),
            (std::vector<std::string>{"start waitfor-chs.wav", acquired, waitFor, acquired, "pause 2000",
                                      waitFor, acquired, waitFor, acquired, "pause 2000", acquired,
                                      "pause 500", "play regsuc-chs.wav"}));
  EXPECT_THAT(Sensor().calls, Contains("PaintImageAt(18, 19, 124, 175, 13395456)"));
  // Register ends the engine it has started, whereas a successful Verify leaves it running.
  EXPECT_EQ(Sensor().calls.back(), "EndEngine()");
  EXPECT_EQ(States(), "0010000000");
  EXPECT_EQ(control.Ask(L"RegisterTemplate"), "reg/9/A");
}

// The getters with StrArray in their names count fingers from 0, so 9 is the tenth; the others
// count from 1. GetRegFingerTemplateEx gives nothing for version 8, while GetVerFingerTemplateEx
// and GetTemplateEx answer version 10 for a text they don't know, even for " 9" with its blank.
// GetTemplateEx and RegisterTemplate give the last enrollment.
TEST_F(RegisterTest, TheGettersFollowTheirOwnRulesOnIndexAndVersion) {
  // This isn't the same text as "9", so the getters without a version argument answer version 10
  // templates.
  control.Put(L"FPEngineVersion", L"09");
  person.Does({Enroll(1, 'A'), Enroll(10, 'B'), ClickOk()});
  ASSERT_TRUE(control.Register());
  const struct {
    const wchar_t* getter;
    std::vector<_variant_t> arguments;
    const char* answer;
  } cases[] = {{L"GetRegFingerTemplateEx", {L"9", 1L}, "reg/9/A"},
               {L"GetRegFingerTemplateEx", {L"10", 10L}, "reg/10/B"},
               {L"GetRegFingerTemplateEx", {L"8", 1L}, ""},
               {L"GetRegFingerTemplateEx", {L"9", 0L}, ""},
               {L"GetRegFingerTemplateEx", {L"9", 2L}, ""},
               {L"GetVerFingerTemplateEx", {L"9", 10L}, "ver/9/B"},
               {L"GetVerFingerTemplateEx", {L" 9", 1L}, "ver/10/A"},
               {L"GetVerFingerTemplateEx", {L"10", 11L}, ""},
               {L"getRegtTemplateStrArrayEx", {L"9", 0L}, "reg/9/A"},
               {L"getRegtTemplateStrArrayEx", {L"10", 9L}, "reg/10/B"},
               {L"getRegtTemplateStrArrayEx", {L"", 0L}, ""},
               {L"getRegtTemplateStrArrayEx", {L"9", 10L}, ""},
               {L"GetTemplateEx", {L"9"}, "reg/9/B"},
               {L"GetTemplateEx", {L"x"}, "reg/10/B"},
               {L"GetRegFingerTemplate", {1L}, "reg/10/A"},
               {L"GetVerFingerTemplate", {10L}, "ver/10/B"},
               {L"GetVerFingerTemplate", {0L}, ""},
               {L"getRegtTemplateStrArray", {9L}, "reg/10/B"},
               {L"getRegtTemplateStrArray", {-1L}, ""},
               {L"RegisterTemplate", {}, "reg/10/B"}};
  for (const auto& [getter, arguments, answer] : cases)
    EXPECT_EQ(control.Ask(getter, arguments), answer) << getter;
}

// Finger 1 starts out enrolled as A. Once it is deleted and finger 2 enrolled as B, OK and Cancel
// with Yes store the changes. Cancel with No restores the states and templates and empties
// RegisterTemplate; the close box restores them too but keeps the last template, so Register still
// answers true. The module's table holds B after each of these four. An enrollment that closes the
// dialog by itself leaves the control's states and table as they were.
TEST_F(RegisterTest, EachEndingLeavesWhatItShould) {
  const Step changes = {Delete(1), Enroll(2, 'B')};
  const struct {
    const char* ending;
    Step steps;
    bool autoRegister;
    const char *states, *keptFirst, *keptSecond, *last, *latestSecond;
  } cases[] = {
      {"OK", {changes, ClickOk()}, false, "0100000000", "", "reg/9/B", "reg/9/B", "reg/9/B"},
      {"Cancel, Yes", {changes, CancelAnd(IDYES)}, false, "0100000000", "", "reg/9/B", "reg/9/B", "reg/9/B"},
      {"Cancel, No", {changes, CancelAnd(IDNO)}, false, "1000000000", "reg/9/A", "", "", "reg/9/B"},
      {"Esc, with no change", Key(VK_ESCAPE), false, "1000000000", "reg/9/A", "", "", ""},
      {"close box", {changes, CloseBox()}, false, "1000000000", "reg/9/A", "", "reg/9/B", "reg/9/B"},
      {"OK after a deletion", {Delete(1), Key(VK_RETURN)}, false, "0000000000", "", "", "", ""},
      {"OK replaces the tables whole",
       {Enroll(2, 'B'), ClickOk()},
       false,
       "1100000000",
       "",
       "reg/9/B",
       "reg/9/B",
       "reg/9/B"},
      {"by itself",
       {Key(VK_ESCAPE), Key(VK_RETURN), ClickCancel(), Presses('B')},
       true,
       "1000000000",
       "reg/9/A",
       "",
       "reg/9/B",
       "reg/9/B"},
      {"by itself, failed", FailedPress(), true, "1000000000", "reg/9/A", "", "", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.ending);
    control = Control();
    // Without a preselected finger this changes nothing.
    control.Put(L"IsAutoRegister", true);
    person.Does({Enroll(1, 'A'), ClickOk()});
    ASSERT_TRUE(control.Register());

    // Held back until the first visit is over, since together with IsAutoRegister it makes the
    // dialog enroll this finger and close by itself.
    if (row.autoRegister) control.Put(L"DefaultRegFinger", 2L);
    person.Does({row.steps});
    EXPECT_EQ(control.Register(), *row.last != '\0');
    // Latest(1) is empty in every row although the first visit enrolled finger 1, because a new
    // visit starts the module's table afresh. Where OK replaces the tables whole, Kept(1) is empty
    // too while the state stays 1, as finger 1 wasn't enrolled again in that visit.
    EXPECT_THAT((std::vector{States(), Kept(1), Kept(2), Latest(1), Latest(2)}),
                ElementsAre(row.states, row.keptFirst, row.keptSecond, "", row.latestSecond));
    EXPECT_EQ(control.Ask(L"RegisterTemplate"), row.last);
    EXPECT_EQ(control.Ask(L"GetTemplateEx", {L"10"}), *row.last ? "reg/10/B" : "");
  }
}

TEST_F(RegisterTest, TheMarksFillFromTheLeftForEachEnrollCount) {
  const char* marks[] = {".....", "s....", "ss...", "sss.."};
  for (long count = 1; count <= 4; ++count) {
    control.Put(L"EnrollCount", count);
    // A new finger for each count, since a click on an enrolled one would ask about its deletion.
    Step presses = {ClickFinger(count)};
    // The last press meets "sss.." whatever the count: a count of 4 starts at marks[0], a count of
    // 1 at marks[3].
    for (long left = count; left > 0; --left) {
      presses.parts.push_back(
          {HintIs(sPressFinger + std::to_string(left)), MarksShow(marks[4 - left]), Press('A')});
    }
    person.Does({presses, HintIs(sRegisterSuccess), ClickOk()});
    EXPECT_TRUE(control.Register());
  }
  EXPECT_EQ(States(), "1111000000");
}

TEST_F(RegisterTest, DuressFingersNeedTheHostsLeave) {
  control.Put(L"IsSupportDuress", true);
  control.Put(L"CheckFinger", L"31x");
  // The box is locked while finger 10 is being enrolled and comes back without its tick, so finger
  // 9 is enrolled as an ordinary one.
  person.Does({FingersShow("DE.uuuuuuu"), ClickDuress(), ClickFinger(10), EnabledIs(kDuressBox, false),
               Presses('A'), EnabledIs(kDuressBox, true), [] { EXPECT_FALSE(Ticked()); }, Enroll(9, 'B'),
               FingersShow("DE.uuuuuED"), ClickOk()});
  EXPECT_TRUE(control.Register());
  // OK fills the text up to ten characters but leaves the x as it was. Finger 10, enrolled with
  // the tick, is a 3, and finger 9, without it, a 1.
  EXPECT_EQ(States(), "31x0000013");

  // Without the host's leave a 3 is shown and answered as a 1, even though this visit ends at the
  // close box.
  control.Put(L"IsSupportDuress", false);
  person.Does({FingersShow("EE......EE"), CloseBox()});
  EXPECT_FALSE(control.Register());
  EXPECT_EQ(States(), "11x0000011");
}

// Answering No changes nothing, so OK stays disabled. Deleting a finger enrolled in the same visit
// empties its module-wide templates at once, before any OK.
TEST_F(RegisterTest, AnEnrolledFingerIsOfferedForDeletion) {
  control.Put(L"IsSupportDuress", true);
  control.Put(L"CheckFinger", L"3000000000");
  const auto emptied = [&] { EXPECT_EQ(Latest(2) + control.Ask(L"GetVerFingerTemplate", {2L}), ""); };
  // A click without a move in between goes by the colour seen before.
  const Step clickAgain = {ClickAt(FingerPlace(2), false), Answer(IDNO, sDeleteFingerprint, kDeleteQuestion)};
  person.Does({Delete(1, IDNO), FingersShow("D........."), EnabledIs(kOkButton, false),
               EnabledIs(kDuressBox, true), Enroll(2, 'A'), Delete(2), HintIs(sSelectFingerToRegister),
               FingersShow("D........."), emptied, clickAgain, Delete(1), Enroll(1, 'B'), ClickOk()});
  EXPECT_TRUE(control.Register());
  // Finger 1 was deleted and then enrolled without the tick, which turns its 3 into a 1.
  EXPECT_EQ(States(), "1000000000");
  EXPECT_EQ(control.Ask(L"GetVerFingerTemplateEx", {L"10", 2L}) + Kept(2) + Kept(1), "reg/9/B");
}

// A click on the finger being enrolled starts it over, a click on another moves the enrollment
// there, and a click beside the fingers drops it, after which presses do nothing and make no
// sound. Finger 6 fails because its second press comes from a different finger.
TEST_F(RegisterTest, AClickEndsTheRunningEnrollmentAndAFailureLeavesNothing) {
  SwitchSoundOn();
  person.Does({ClickFinger(4),
               Press('A'),
               ClickFinger(4),
               HintIs(sPressFinger + "3"),
               MarksShow("s...."),
               ClickFinger(5),
               FingersShow("....*....."),
               ClickFinger(0),
               FingersShow(".........."),
               MarksShow(""),
               [&] { person.TakeJournal(); },
               Presses('A'),
               [&] { EXPECT_THAT(person.TakeJournal(), IsEmpty()); },
               ClickFinger(6),
               Press('A'),
               Press('B'),
               Press('A'),
               HintIs(sRegisterFailed),
               FingersShow(".........."),
               MarksShow(""),
               EnabledIs(kDuressBox, false),
               EnabledIs(kOkButton, false),
               CloseBox()});
  EXPECT_FALSE(control.Register());
  EXPECT_EQ(person.TakeJournal().back(), "play regfail-chs.wav");
  EXPECT_EQ(States() + Latest(6), "0000000000");
}

// CheckFinger marks finger 3 as enrolled, where a click would ask about deletion, but the dialog
// opens with its new enrollment already running.
TEST_F(RegisterTest, APreselectedFingerIsEnrolledAnewWithoutAQuestion) {
  control.Put(L"CheckFinger", L"0010000000");
  control.Put(L"DefaultRegFinger", 3L);
  person.Does({FingersShow("..*......."), MarksShow("s...."), Presses('C'), ClickOk()});
  EXPECT_TRUE(control.Register());
  EXPECT_EQ(Kept(3), "reg/9/C");
}

// A start code other than 0 ends the engine at once and makes the fingers deaf to clicks, but
// Cancel works even with IsAutoRegister on. If InitEngine itself fails, a finger can still be
// picked and EndEngine isn't called.
TEST_F(RegisterTest, AFailedStartIsExplainedAndLeavesOnlyTheWayOut) {
  control.Put(L"DefaultRegFinger", 1L);
  control.Put(L"IsAutoRegister", true);
  for (const auto& [code, hint] :
       {std::pair{1, sNotInstallDriver}, {2, sNotConnectSensor}, {5, "指纹仪不可用"}}) {
    Sensor() = {};
    Sensor().startCode = code;
    const auto ended = [] {
      EXPECT_THAT(TakeCalls(), ElementsAre("get Active()", "InitEngine()", "EndEngine()", "get Active()",
                                           "CancelEnroll()"));
    };
    person.Does({HintIs(hint), ClickFinger(2), FingersShow(".........."), ended, ClickCancel()});
    EXPECT_FALSE(control.Register());
  }

  Sensor() = {};
  Sensor().results["InitEngine"] = E_FAIL;
  // A new control, so neither the preselected finger nor IsAutoRegister carries over.
  control = Control();
  person.Does({HintIs(sInitializationFailed), ClickFinger(2), FingersShow(".*........"),
               [] { EXPECT_THAT(TakeCalls(), Not(Contains("EndEngine()"))); }, CloseBox()});
  EXPECT_FALSE(control.Register());
}

TEST_F(RegisterTest, ADialogThatNeverOpensLeavesNoHandlerBehind) {
  control.Put(L"DefaultRegFinger", 1L);
  // A preselected finger begins its enrollment before the dialog is up, so this failure comes out
  // as Register's HRESULT instead of a message.
  Sensor().results["BeginEnroll"] = E_FAIL;
  // Starts as true, so the false below must have been written by the failing call.
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(control->Register(&result), E_FAIL);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(States(), "0000000000");

  TakeCalls();
  VARIANT quality = _variant_t(0L).Detach();
  // Raises an engine event after the call has failed; a handler left behind would show in the
  // recorded calls.
  EXPECT_EQ(Rig().raise(5, {&quality, nullptr, 1, 0}), S_OK);
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(RegisterTest, EngineErrorsAreShownAndCostNoEnrollment) {
  const auto nothingStored = [&] { EXPECT_EQ(Latest(2), ""); };
  // An engine error ends the running enrollment the way a failed one ends, and finger 1, already
  // finished, stays E.
  const Step asAfterAFailure = {HintIs(sRegisterFailed), FingersShow("E........."), MarksShow("")};
  const Step fetchFails = {EngineFails("GetVerTemplateVariant"), Presses('B'),
                           DismissError("GetVerTemplateVariant went wrong")};
  // The last error comes from EndEngine after OK was clicked; it is shown, but the OK stands.
  person.Does({Enroll(1, 'A'), ClickFinger(2), fetchFails, nothingStored, asAfterAFailure,
               EngineFails("BeginEnroll"), ClickFinger(3), DismissError("BeginEnroll went wrong"),
               asAfterAFailure, EngineFails("EndEngine"), ClickOk(), DismissError("EndEngine went wrong")});
  EXPECT_TRUE(control.Register());
  EXPECT_EQ(States() + Kept(1) + Kept(2), "1000000000reg/9/A");
  EXPECT_EQ(control.Ask(L"RegisterTemplate"), "reg/9/A");

  // Without buttons, the dialog closes by itself after any failure.
  Sensor() = {};
  control.Put(L"IsAutoRegister", true);
  control.Put(L"DefaultRegFinger", 2L);
  person.Does({fetchFails});
  EXPECT_FALSE(control.Register());
}

// Input during the success pause already belongs to the next enrollment: the click picks finger 2
// and B is its first press, so the hint asks for 2 more. The tick was used up by finger 1, hence
// the states 3, 1, 1.
TEST_F(RegisterTest, APickDuringTheSuccessPauseDisturbsNeitherEnrollment) {
  control.Put(L"IsSupportDuress", true);
  person.Does({ClickDuress(), Enroll(1, 'A'), InPause(500, {ClickFinger(2), Press('B')}),
               FingersShow("D*........"), HintIs(sPressFinger + "2"), MarksShow("ss..."),
               EnabledIs(kDuressBox, false), Press('B'), Press('B'), InPause(500, {Enroll(3, 'C')}),
               FingersShow("DEE......."), ClickOk()});
  EXPECT_TRUE(control.Register());
  EXPECT_THAT((std::vector{States(), Kept(1), Kept(2), Kept(3)}),
              ElementsAre("3110000000", "reg/9/A", "reg/9/B", "reg/9/C"));
  EXPECT_EQ(control.Ask(L"RegisterTemplate"), "reg/9/C");
}

// Within the success pause finger 1 can be picked again without a question. Dropping that second
// go brings back its E and the template of the first.
TEST_F(RegisterTest, AFinishedFingerKeepsItsColourWhenASecondGoAtItIsDropped) {
  person.Does({Enroll(1, 'A'), InPause(500, {ClickFinger(1)}), FingersShow("*........."), ClickFinger(0),
               FingersShow("E........."), ClickOk()});
  EXPECT_TRUE(control.Register());
  EXPECT_EQ(States() + Kept(1), "1000000000reg/9/A");
}

// The quit ends the question without an answer, Register still answers true, and WM_QUIT remains
// in the queue for the host's own loop. Removing it here also keeps it away from later tests.
TEST_F(RegisterTest, AQuitDuringCancelsQuestionIsNoAnswer) {
  person.Does({Enroll(1, 'A'), ClickCancel(), [] { PostQuitMessage(0); }});
  EXPECT_TRUE(control.Register());
  MSG quit;
  EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Cancel during a pause asks nothing, and whatever the enrollment still yields is thrown away:
// finger 1's success in the first visit, the presses after Cancel in the second.
TEST_F(RegisterTest, ACancelDuringAPauseDiscardsWhatEndsInIt) {
  person.Does({Enroll(1, 'A'), InPause(500, {ClickCancel()})});
  EXPECT_FALSE(control.Register());
  person.Does({ClickFinger(1), PoorPress(), InPause(2000, {ClickCancel(), CloseBox(), Presses('A')})});
  EXPECT_FALSE(control.Register());
  EXPECT_EQ(States() + control.Ask(L"GetTemplateEx", {L"9"}), "0000000000");
}

// After the OK, the click on enrolled finger 1 brings no question, and neither Cancel nor the
// close box takes the OK back. Finger 2's unfinished enrollment is dropped.
TEST_F(RegisterTest, AnOkDuringAPauseStands) {
  person.Does({Enroll(1, 'A'), ClickFinger(2), PoorPress(),
               InPause(2000, {ClickOk(), ClickFinger(1), ClickCancel(), CloseBox()})});
  EXPECT_TRUE(control.Register());
  EXPECT_EQ(States(), "1000000000");
}

// Presses still count behind the open question, so Yes stores finger 2 too, although it was
// finished after the click on Cancel.
TEST_F(RegisterTest, AnEnrollmentMayEndWhileCancelsQuestionIsOpen) {
  person.Does({Enroll(1, 'A'), ClickFinger(2), ClickCancel(), Presses('B'),
               Answer(IDYES, sCancelFingerprintChanged, kKeepQuestion)});
  EXPECT_TRUE(control.Register());
  EXPECT_EQ(States() + Kept(2), "1100000000reg/9/B");
}

// The question is open when a poor press starts its pause, so the answer falls inside the pause,
// and the input that follows must not change what it decided. Yes leaves finger 1 enrolled and
// finger 10 deleted; No puts finger 10 back and drops finger 1.
TEST_F(RegisterTest, TheAnswerToCancelsQuestionStandsThoughAPauseHoldsItUp) {
  const Step inputs[] = {CloseBox(), HostCloses(), ClickOk(), Key(VK_RETURN), ClickCancel(), ClickFinger(1)};
  for (const int answer : {IDYES, IDNO}) {
    for (const Step& input : inputs) {
      SCOPED_TRACE(testing::Message() << "answer " << answer << ", input " << &input - inputs);
      control = Control();
      control.Put(L"CheckFinger", L"0000000001");
      person.Does({Delete(10), Enroll(1, 'A'), ClickFinger(2), ClickCancel(), PoorPress(),
                   InPause(2000, {Answer(answer, sCancelFingerprintChanged, kKeepQuestion), input})});
      EXPECT_EQ(control.Register(), answer == IDYES);
      EXPECT_EQ(States() + Kept(1), answer == IDYES ? "1000000000reg/9/A" : "0000000001");
    }
  }
}

// In the first visit the close waits, and the Yes to Cancel's question decides. In the second the
// close comes while the deletion question is open and prevails over both the Yes and the OK after
// it, so finger 1 stays enrolled.
TEST_F(RegisterTest, AHostsCloseWaitsForTheAnswerToAnOpenQuestion) {
  person.Does(
      {Enroll(1, 'A'), ClickCancel(), HostCloses(), Answer(IDYES, sCancelFingerprintChanged, kKeepQuestion)});
  EXPECT_TRUE(control.Register());
  person.Does({ClickFinger(2), PoorPress(),
               InPause(2000, {ClickFinger(1), HostCloses(),
                              Answer(IDYES, sDeleteFingerprint, kDeleteQuestion), ClickOk()})});
  EXPECT_FALSE(control.Register());
  EXPECT_EQ(States() + Kept(1), "1000000000reg/9/A");
}

TEST_F(RegisterTest, EventsThatNameNoFingerOrMarkTouchNone) {
  const auto enrollWithoutPick = [] {
    // COM passes an event's arguments in reverse order, so the true is the event's first argument.
    VARIANT lastFirst[] = {{}, _variant_t(true).Detach()};
    Rig().raise(9, {lastFirst, nullptr, 2, 0});
  };
  const auto pressWithIndex = [](long index) -> Step {
    return {[=] { Sensor().answers["get EnrollIndex"] = index; }, Press('A')};
  };
  // With four presses the marks start out at rest, so one touched through index 5, 0 or LONG_MIN
  // would show.
  control.Put(L"EnrollCount", 4L);
  person.Does({enrollWithoutPick, FingersShow(".........."), EnabledIs(kOkButton, false), ClickFinger(1),
               pressWithIndex(5), pressWithIndex(0), pressWithIndex(LONG_MIN), MarksShow("....."),
               CloseBox()});
  EXPECT_FALSE(control.Register());
}

// The second control's dialog shows nothing of the first one's finger. Its visit empties the
// module's table, so Latest(1) is gone, while the first control still has its own template.
TEST_F(RegisterTest, TwoControlsShareTheLatestTablesAndKeepTheirOwn) {
  Control second;
  person.Does({Enroll(1, 'A'), ClickOk()});
  ASSERT_TRUE(control.Register());
  person.Does({FingersShow(".........."), Enroll(2, 'B'), ClickOk()});
  ASSERT_TRUE(second.Register());
  EXPECT_THAT((std::vector{States(), Kept(1), Kept(2), Latest(1), Latest(2)}),
              ElementsAre("1000000000", "reg/9/A", "", "", "reg/9/B"));
  EXPECT_EQ(control.Ask(L"RegisterTemplate") + second.Ask(L"RegisterTemplate"), "reg/9/Areg/9/B");
}

// The host closes the object and drops its reference in the middle of Register, so the call itself
// has to keep the control and its engine alive until it returns.
TEST_F(RegisterTest, TheControlOutlivesAHostThatLetsGoDuringTheCall) {
  const auto letGo = [&] {
    control.As<IOleObject>()->Close(OLECLOSE_NOSAVE);
    control.Main = nullptr;
    EXPECT_EQ(Rig().liveEngines, 1);
  };
  person.Does({ClickFinger(1), letGo, Presses('A'), ClickOk()});
  EXPECT_TRUE(control.Register());
  EXPECT_EQ(Rig().liveEngines, 0);
}

TEST_F(RegisterTest, TheLanguageFileGivesTheTexts) {
  // The title is given twice, and the one under MSGResource wins. The hint's caption is what start
  // code 5 shows, a code without a message of its own.
  const TestFile file(SystemFolder() + "some.eng", R"([MSGResource]
      sRegisterTitle=Enroll
      sDuressCheck=Duress
      [FMRegister]
      FMRegister.Caption=overridden
      FMRegister.fcLblHint.Caption=Unavailable
      FMRegister.BitBtnOK.Caption=\400)");
  control.Ask(L"SetLanguageFile", {L"some.eng"});
  Sensor().startCode = 5;
  person.Does({HintIs("Unavailable"),
               [] { EXPECT_EQ(TextOf(Dialog()) + TextOf(WindowAt(kDuressBox)), "EnrollDuress"); },
               CloseBox()});
  EXPECT_FALSE(control.Register());
}

}  // namespace
}  // namespace plindo

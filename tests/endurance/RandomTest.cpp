// Seeded random use and abuse. For another seed, set GTEST_RANDOM_SEED.
#include <random>

#include "platform/com/Variant.h"
#include "platform/ui/MessageLoop.h"
#include "tests/support/Outside.h"

namespace plindo {
namespace {

using simulator::PressKind;

// One seed feeds the generator behind Below and OneOf, so the same seed replays the same choices
// as long as the draws keep their order.
class RandomTest : public LibraryTest {
 protected:
  RandomTest() {
    // Printed first, so that even a crash can be repeated.
    std::printf("seed %d\n", seed);
    std::fflush(stdout);
  }

  // Gives 0 to limit - 1, so limit must not be 0. Each call draws once, so an added or moved call
  // changes what an old seed replays.
  int Below(size_t limit) { return random() % limit; }
  template <class T>
  T OneOf(std::initializer_list<T> choices) {
    return choices.begin()[Below(choices.size())];
  }

  // Resetting Sensor() drops the failures and settings that the test left behind, and without
  // Improvise only the listed steps happen. Register comes first because Verify needs the template
  // with print Z that it leaves.
  void ExpectAWorkingControl() {
    Sensor() = {};
    person.Improvise = nullptr;
    control.Put(L"CheckFinger", L"");
    control.Put(L"IsAutoRegister", false);
    control.Put(L"EnrollCount", 3L);
    person.Does({Enroll(4, 'Z'), ClickOk(), Press('Z')});
    EXPECT_TRUE(control.Register());
    EXPECT_TRUE(control.Verify());
  }

  // 0 is GoogleTest's default and means that no seed was asked for; the fixed number then keeps
  // ordinary runs alike.
  const int seed = GTEST_FLAG_GET(random_seed) ? GTEST_FLAG_GET(random_seed) : 20261226;
  const testing::ScopedTrace trace{__FILE__, __LINE__, "seed " + std::to_string(seed)};
  std::mt19937 random{static_cast<unsigned>(seed)};
  Person person{library};
  Control control;
};

// In the enrollment dialog the person presses only the print that belongs to the finger being enrolled, "A"
// for finger 1 and so on. So a template names the finger that it must be under.
class Walk : public RandomTest {
 protected:
  // Finger 1 gives 'A' and finger 10 gives 'J', so 'Z' belongs to no finger and can serve as a
  // stranger's print.
  static char PrintOf(int finger) { return 'A' + finger - 1; }

  // Takes one random step and says whether it did; only in a pause may it decline, one time in
  // three. With no box and no kept answer, rolls 0 to 54 press, 55 to 75 click, 76 to 81 type a
  // key, 82 to 84 close, 85 to 94 call as the host, and the rest change which engine call fails.
  // With a box open, rolls below 60 bring a poor press or an answer instead, so no good print is
  // pressed behind it.
  bool Act(bool inPause) {
    if (inPause && Below(3) == 0) return false;
    ++steps;
    const int roll = Below(100);
    if (visit.keepAnswer && !OpenBox() && roll < 60) {
      // A pause is holding the answer up, and the person loses patience.
      OneOf({ClickOk(), ClickCancel(), CloseBox()}).action();
    } else if (OpenBox() && !inPause && roll < 30) {
      PoorPress().action();
    } else if (OpenBox() && roll < 60) {
      Answer();
    } else if (roll < 55) {
      Press();
    } else if (roll < 76) {
      Click();
    } else if (roll < 82) {
      if (GetFocus() && !OpenBox())
        Key(OneOf<WPARAM>({VK_TAB, VK_TAB, VK_SPACE, VK_RETURN, VK_ESCAPE})).action();
    } else if (roll < 85) {
      PostMessageA(Dialog(), WM_CLOSE, 0, 0);
    } else if (roll < 95) {
      HostCall();
    } else {
      // Clearing first keeps at most one failure set at a time, and half the time none.
      // FollowEngine has already read the old setting, because Improvise calls it before Act.
      Sensor().results.clear();
      if (Below(2))
        Sensor().results[OneOf({"PaintImageAt", "BeginEnroll", "CancelEnroll", "EndEngine", "InitEngine",
                                "GetRegTemplateText", "GetVerTemplateVariant", "GetTemplateText",
                                "MatchTextTemplates", "get IsRegister", "get EnrollIndex", "get EnrollCount",
                                "get Active", "get FPEngineVersion"})] = E_FAIL;
    }
    return true;
  }

  void Answer() {
    const int button = BoxStyle() & MB_YESNO ? OneOf({IDYES, IDNO}) : IDOK;
    if (BoxStyle() == (MB_YESNO | MB_ICONWARNING) && !visit.keepAnswer) visit.keepAnswer = button;
    AnswerBox(button);
  }

  // Which finger the engine is enrolling for: the one clicked last before its latest BeginEnroll.
  void FollowEngine() {
    for (const std::string& call : TakeCalls()) {
      if (call == "BeginEnroll()" && Sensor().results["BeginEnroll"] == S_OK) enrolling = clicked;
    }
  }

  void Press() {
    // An enrolling person follows the engine's finger and not the latest click, which the dialog
    // may not have handled yet. Any other print would break the rule that
    // ExpectTemplatesUnderTheirFingers checks.
    const char print = verifying ? (Below(2) ? wanted : 'Z') : PrintOf(enrolling);
    const PressKind kind =
        OneOf({PressKind::kGood, PressKind::kGood, PressKind::kGood, PressKind::kGood, PressKind::kGood,
               PressKind::kGood, PressKind::kPoor, PressKind::kPoor, PressKind::kFailed});
    pressedWanted |= kind == PressKind::kGood && print == wanted;
    simulator::PressFinger(print, kind);
  }

  void Click() {
    if (Below(3) == 0)
      return PostClick(Dialog(), OneOf({kOkButton, kCancelButton, kCancelButton, kCancelButton, kDuressBox,
                                        FingerPlace(0)}));
    clicked = 1 + Below(10);
    PostClick(Dialog(), FingerPlace(clicked));
  }

  void HostCall() {
    switch (Below(8)) {
      case 0: control.Put(L"EnrollCount", OneOf({1L, 1L, 2L, 4L})); break;
      case 1: control.Put(L"FPEngineVersion", OneOf({L"9", L"10"})); break;
      case 2:
        control.Put(L"CheckFinger", OneOf({L"", L"13", L"2222211111"}));
        // Read back instead of keeping the text that was put, so the later comparison uses what
        // the control made of it. Otherwise the host's change would look like the dialog's.
        visit.states = control.Ask(L"CheckFinger");
        break;
      case 3: control.Put(L"IsSupportDuress", Below(2) == 0); break;
      case 4: control.Ask(L"SetLanguageFile", {OneOf({L"veltplindo.eng", L"missing"})}); break;
      case 5: control.Ask(L"InitSensor"); break;
      case 6: control.As<IOleObject>()->Close(OLECLOSE_NOSAVE); break;
      default:
        // Rarely a second dialog, inside the first.
        if (Below(4) == 0 && !OpenBox() && !std::exchange(nested, true)) {
          control.Ask(L"GetVerTemplate");
          nested = false;
        }
    }
  }

  // Finger 3, for example, may hold nothing, "reg/9/C" or "reg/10/C", and for verification nothing
  // or "ver/10/C".
  void ExpectTemplatesUnderTheirFingers() {
    for (long finger = 1; finger <= 10; ++finger) {
      const std::string print(1, PrintOf(finger));
      EXPECT_THAT(control.Ask(L"GetRegFingerTemplate", {finger}),
                  testing::AnyOf("", "reg/9/" + print, "reg/10/" + print));
      EXPECT_THAT(control.Ask(L"GetVerFingerTemplateEx", {L"10", finger}),
                  testing::AnyOf("", "ver/10/" + print));
    }
  }

  // One letter for each finger: the print in the control's own table or in the latest dialog's, else ".".
  std::string Prints(bool own) {
    std::string prints;
    for (long finger = 1; finger <= 10; ++finger) {
      Bstr text;
      own ? control->GetRegFingerTemplateEx(Bstr(L"9").Get(), finger, text.Address())
          : control->GetRegFingerTemplate(finger, text.Address());
      prints += text.Get() ? ToAnsi(text).back() : '.';
    }
    return prints;
  }

  // The states are taken at the first step only. A template seen at any step keeps enrolled true,
  // even if it is gone later, and the extra call after Register catches one that came with the
  // last step.
  void FollowVisit() {
    if (!visit.states) visit.states = control.Ask(L"CheckFinger");
    visit.enrolled |= Prints(false) != "..........";
  }

  bool RegisterAndCheckItsEnding() {
    const std::string printsBefore = Prints(true);
    visit = {};
    const std::string result = control.Ask(L"Register");
    FollowVisit();
    // Act takes a kept answer as a sign that a dialog is holding it up, so it must not last into a
    // later Verify.
    const int answer = std::exchange(visit.keepAnswer, 0);
    const std::string states = control.Ask(L"CheckFinger"), prints = Prints(true);
    const bool hasLast = !control.Ask(L"RegisterTemplate").empty();
    const bool unchanged = states == visit.states && prints == printsBefore;
    if (result != "0" && result != "-1") {
      EXPECT_TRUE(unchanged) << "step " << steps << ": " << result;
      return false;
    }

    // After acceptance both tables must agree, and no state may be 2. The length is tested before
    // the loop reads states[i]. With prints "A.........", for example, the first state must not be
    // 0, while the others may be.
    bool replaced = prints == Prints(false) && states.size() == 10 && states.find('2') == states.npos;
    for (int i = 0; replaced && i < 10; ++i) replaced = prints[i] == '.' || states[i] != '0';
    // Discarded and closed differ only if something was enrolled: then discarded has no last
    // template and closed still has one. Otherwise both can hold at once.
    const bool accepted = replaced && hasLast == visit.enrolled, discarded = unchanged && !hasLast,
               closed = unchanged && hasLast == visit.enrolled;
    EXPECT_EQ(result == "-1", hasLast) << "step " << steps;
    // A Yes must end as accepted and a No as discarded. Without a question the walk can't tell how
    // the dialog was left, so each of the three endings will do.
    EXPECT_TRUE(answer == IDYES  ? accepted
                : answer == IDNO ? discarded
                                 : accepted || discarded || closed)
        << "step " << steps << ", answer " << answer << ": " << result << " " << states << " " << prints;
    answered += answer != 0;
    return hasLast;
  }

  // What has happened in the running Register.
  struct {
    // CheckFinger as the dialog found it, or as the host has set it since.
    std::optional<std::string> states;
    bool enrolled = false;
    // The first answer to Cancel's question.
    int keepAnswer = 0;
  } visit;
  int answered = 0, steps = 0, clicked = 1, enrolling = 1;
  char wanted = 0;
  bool verifying = false, pressedWanted = false, nested = false;
};

TEST_F(Walk, NoWalkThroughTheDialogsGoesWrong) {
  const TestFile language(SystemFolder() + "veltplindo.eng",
                          ReadWholeFile(HostProgramFolder() + "veltplindo.eng"));
  person.Improvise = [&](bool inPause) {
    FollowEngine();
    FollowVisit();
    return Act(inPause);
  };
  int enrolled = 0, verified = 0;
  while (steps < 2000 && !HasFailure()) {
    if (Below(20) == 0) control = Control();
    const std::string last = control.Ask(L"RegisterTemplate");
    wanted = last.empty() ? 'Z' : last.back();
    pressedWanted = false;
    verifying = !last.empty() && Below(3) > 0;
    Sensor().startCode = Below(15) == 0 ? 2 : 0;
    control.Put(L"DefaultWindowClose", 3600L);
    if (verifying) {
      const bool accepted = control.Ask(L"Verify") == "-1";
      verified += accepted;
      // This goes one way only: acceptance needs a good press of the wanted print, but such a
      // press may still come to nothing.
      EXPECT_TRUE(pressedWanted || !accepted) << "step " << steps;
    } else {
      control.Put(L"IsAutoRegister", Below(3) == 0);
      if (Below(10) == 0) control.Put(L"DefaultRegFinger", 1L + Below(10));
      // Uses up the calls of earlier rounds before clicked is set anew. An old BeginEnroll read
      // later would be taken for one with the default finger.
      FollowEngine();
      clicked = std::stoi(control.Ask(L"DefaultRegFinger"));
      enrolled += Below(8) ? RegisterAndCheckItsEnding() : control.Ask(L"GetVerTemplate") == "-1";
      ExpectTemplatesUnderTheirFingers();
    }
    Sensor().results.clear();
    // Clicks and close messages that were posted late may still be queued, so they are handled
    // before the dialog is looked for.
    ProcessMessages();
    EXPECT_FALSE(Dialog());
  }
  std::printf("%d steps, %d enrollments or captures, %d verifications, %d answers\n", steps, enrolled,
              verified, answered);
  EXPECT_TRUE(enrolled > 10 && verified > 5 && answered > 5) << "the walk is too tame to show anything";
  ExpectAWorkingControl();
}

// Walks through the type information and calls each entry with wrong counts, wrong types and
// extreme values, both directly and by reference.
TEST_F(RandomTest, EveryMemberAnswersWrongArgumentsClearly) {
  const std::wstring endless(300'000, L'指');
  _variant_t null, array;
  null.vt = VT_NULL;
  array.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  array.vt = VT_ARRAY | VT_BSTR;
  const std::vector<_variant_t> values = {{},
                                          null,
                                          array,
                                          true,
                                          0L,
                                          -1L,
                                          LONG_MAX,
                                          LONG_MIN,
                                          1e300,
                                          L"words",
                                          TextVariant(L""),
                                          TextVariant({L"a\0b", 3}),
                                          TextVariant(endless),
                                          static_cast<IDispatch*>(nullptr),
                                          static_cast<IDispatch*>(MakeCom<EventSink>().Get()),
                                          _variant_t(DISP_E_PARAMNOTFOUND, VT_ERROR)};
  person.Improvise = [](bool) { return PostMessageA(Dialog(), WM_CLOSE, 0, 0); };
  Sensor().recording = false;

  ComPtr<ITypeInfo> type;
  ASSERT_EQ(control->GetTypeInfo(0, 0, &type), S_OK);
  FUNCDESC* entry;
  // Entries 0 to 6 are the methods of IUnknown and IDispatch, which are not under test here.
  int index = 7;
  for (; type->GetFuncDesc(index, &entry) == S_OK; ++index, type->ReleaseFuncDesc(entry)) {
    const auto call = [&](std::vector<_variant_t> held, bool byReference) {
      std::vector<VARIANT> references(held.size());
      for (size_t i = 0; i < held.size(); ++i) {
        references[i].vt = VT_VARIANT | VT_BYREF;
        references[i].pvarVal = &held[i];
      }
      // Never shallow copies: an in-and-out argument is replaced where it stands.
      VARIANT* const arguments = byReference ? references.data() : held.data();
      // IDispatch wants the new value of a property put to be named DISPID_PROPERTYPUT. The last
      // field counts the named arguments: 1 for a put that has arguments, otherwise 0.
      DISPID named = DISPID_PROPERTYPUT;
      DISPPARAMS params{arguments, &named, static_cast<UINT>(held.size()),
                        entry->invkind >= INVOKE_PROPERTYPUT && !held.empty()};
      _variant_t result;
      EXCEPINFO failure{};
      const HRESULT status =
          control->Invoke(entry->memid, IID_NULL, 0, entry->invkind, &params, &result, &failure, nullptr);
      EXPECT_TRUE(status == S_OK || FAILED(status)) << entry->memid;
      // Only DISP_E_EXCEPTION comes with a filled failure, so the other errors have no source to
      // check.
      if (status != DISP_E_EXCEPTION) return;
      // Wine reports a fault inside a member as an exception, too, but not as one of ours.
      EXPECT_EQ(EOleException::Take(failure).Source, L"veltplindo.AFXPlindoMain") << entry->memid;
    };
    call({}, false);
    call({1L, 1L, 1L, 1L}, false);
    for (const bool byReference : {false, true}) {
      for (size_t i = 0; entry->cParams > 0 && i < values.size(); ++i) {
        call(std::vector(entry->cParams, values[i]), byReference);
        if (entry->cParams == 2) call({values[i], values[Below(values.size())]}, byReference);
      }
    }
  }
  // Entries 7 to 96 make 90. The check catches a loop that ended early, and the number changes
  // with the interface.
  EXPECT_EQ(index, 97);
  ExpectAWorkingControl();
}

TEST_F(RandomTest, TenThousandMutatedLanguageFilesEachGiveAClearResult) {
  const std::string original = ReadWholeFile(HostProgramFolder() + "veltplindo.eng") +
                               "[AFXPlindoMain]\nAFXPlindoMain.Caption=Caption\n";
  // The zero byte is built by count, because the literal "\0" would become an empty string.
  const std::string pieces[] = {"\\",
                                "\\4",
                                "\\777",
                                "\\x",
                                "[",
                                "]",
                                "=",
                                ";",
                                "\r",
                                "\n",
                                std::string(1, '\0'),
                                "\x81",
                                "9999",
                                "-",
                                "$",
                                "[MSGResource]\n",
                                "[FMRegister]\n"};
  ComPtr<IFontDisp> font;
  control->get_Font(&font);
  person.Improvise = [](bool) { return PostMessageA(Dialog(), WM_CLOSE, 0, 0); };
  std::map<std::string, int> results;
  for (int round = 0; round < 10'000; ++round) {
    std::string bytes = original;
    for (int edits = 1 + Below(12); edits > 0; --edits) {
      // The end itself is a valid place for all four edits, and the + 1 keeps the limit above 0
      // even when earlier edits have emptied the text.
      const size_t at = Below(bytes.size() + 1);
      switch (Below(4)) {
        case 0: bytes.erase(at, Below(40)); break;
        case 1: bytes.replace(at, 1, 1, static_cast<char>(Below(256))); break;
        case 2: bytes.insert(at, bytes.substr(Below(bytes.size() + 1), Below(200))); break;
        default: bytes.insert(at, pieces[Below(std::size(pieces))]);
      }
    }
    const TestFile file(SystemFolder() + "veltplindo.mut", bytes);
    ++results[control.Ask(L"SetLanguageFile", {L"veltplindo.mut"})];
    // Now and then the texts and the font are drawn as well.
    if (round % 250 == 0) {
      // Improvise closes each dialog at once, so both answers are false. A false Register lets
      // GetVerTemplate run too, so both dialogs are shown.
      EXPECT_FALSE(control.Register() || control.GetVerTemplate());
    }
  }
  // The map is sorted, so "-1" comes before "0", and "0" before the longer text. Each of the three
  // results must turn up at least once, and no other may.
  EXPECT_THAT(results, ElementsAre(testing::Key("-1"), testing::Key("0"),
                                   testing::Key("0x8000FFFF: Numeric constant too large.")));
  ExpectAWorkingControl();
}

}  // namespace
}  // namespace plindo

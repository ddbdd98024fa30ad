/*
 * Drives the TVeltOstrel wrapper against a simulated engine and checks both directions, the calls
 * that go out and the events that come back. Sensor() decides what the engine answers, which calls
 * fail and which interfaces it denies. TakeCalls hands over the recorded calls and empties the
 * list, so a test that compares exact calls first starts the engine and throws the start-up calls
 * away. Events arrive either from a simulated press, once the messages have been processed, or
 * straight from Raise, and the handlers set by RecordEvents write them down as text in the order
 * they come.
 */
#include "engine/VeltOstrel.h"

#include "platform/com/Variant.h"
#include "platform/ui/MessageLoop.h"
#include "tests/support/Inside.h"

namespace plindo {
namespace {

using simulator::PressKind;

class EngineTest : public PersonTest {
 protected:
  void PressNow(char finger, PressKind kind = PressKind::kGood) {
    // The press only reaches the handlers through the message queue, so the queue is emptied
    // before the test looks at the results.
    simulator::PressFinger(finger, kind);
    ProcessMessages();
  }

  // The arguments stand last first, as IDispatch wants them, and none is named. The answer is what
  // the wrapper's event sink returned.
  static HRESULT Raise(DISPID id, std::vector<VARIANT> lastFirst) {
    return Rig().raise(id, {lastFirst.data(), nullptr, static_cast<UINT>(lastFirst.size()), 0});
  }

  void RecordEvents() {
    const auto note = [this](std::string name, long value) {
      events.push_back(name + " " + std::to_string(value));
    };
    engine.OnFeatureInfo = [=](auto&, long quality) { note("feature", quality); };
    // Notes the value that came in and sets it to 0, so that a test can see the change travel back
    // through the reference.
    engine.OnImageReceived = [=](auto&, VARIANT_BOOL& valid) { note("image", std::exchange(valid, 0)); };
    engine.OnEnroll = [=](auto&, VARIANT_BOOL result, auto&) { note("enroll", result); };
    engine.OnCapture = [=](auto&, VARIANT_BOOL result, auto&) { note("capture", result); };
    engine.OnCaptureToFile = [=](auto&, VARIANT_BOOL result) { note("capture to file", result); };
    engine.OnEnrollToFile = [=](auto&, VARIANT_BOOL result) { note("enroll to file", result); };
    engine.OnFingerTouching = [=, this](auto& sender) { note("touching", &sender == &engine); };
    engine.OnFingerLeaving = [=, this](auto& sender) { note("leaving", &sender == &engine); };
  }

  TVeltOstrel engine{nullptr};
  std::vector<std::string> events;
};

// A COM object begins with a pointer to its table of methods, so the slot number picks the method
// without any declaration. The signature is built from the argument types exactly as passed, which
// is why callers write 1L and not 1.
template <class... Arguments>
void CallSlot(void* object, int slot, Arguments... arguments) {
  using Method = HRESULT(__stdcall*)(void*, Arguments...);
  EXPECT_EQ((*static_cast<Method**>(object))[slot](object, arguments...), S_OK) << slot;
}

// The left side goes by number and spells out each signature, without the interface's declaration.
TEST_F(EngineTest, CallsEachMethodAtItsSlot) {
  // A second engine beside the wrapper's. It is asked for as IID_IVeltOstrel, so the pointer leads
  // to that interface's table although its type says IUnknown.
  ComPtr<IUnknown> direct;
  ASSERT_EQ(CoCreateInstance(CLSID_VeltOstrel, nullptr, CLSCTX_INPROC_SERVER, IID_IVeltOstrel, &direct),
            S_OK);
  // Starts the wrapper's engine now, so that its start-up calls don't land between the pairs that
  // same compares.
  engine.Active();
  TakeCalls();
  const auto same = [&](int slot, const char* expected, auto wrapper, auto... arguments) {
    CallSlot(direct.Get(), slot, arguments...);
    wrapper();
    EXPECT_THAT(TakeCalls(), ElementsAre(expected, expected)) << slot;
  };
  Bstr reg(L"reg/9/A"), ver(L"ver/9/A"), version(L"10"), text[6];
  _variant_t value, results[2];
  VARIANT none{};
  VARIANT* const inOut = &value;
  VARIANT_BOOL flag, yes = VARIANT_TRUE;
  long number;
  same(
      9, "MatchVariantTemplates(<>, <>, -1)", [&] { engine.MatchVariantTemplates(value, none, true, flag); },
      inOut, none, yes, &flag, &flag);
  same(
      12, "PaintImageAt(1, 2, 3, 4, 5)", [&] { engine.PaintImageAt(nullptr, 1, 2, 3, 4, 5); }, 0L, 1L, 2L, 3L,
      4L, 5L);
  same(13, "BeginEnroll()", [&] { engine.BeginEnroll(); });
  same(
      17, "InitEngine()", [&] { engine.InitEngine(); }, &number);
  same(20, "CancelEnroll()", [&] { engine.CancelEnroll(); });
  // This fills value, and the later calls that show <reg/9/A> depend on it. In
  // MatchVariantTemplates above, value is still empty and shows as <>.
  same(
      65, "DecodeTemplate('reg/9/A')", [&] { engine.DecodeTemplate(reg.Get(), value); }, reg.Get(), inOut,
      &flag);
  same(
      66, "EncodeTemplate(<reg/9/A>)", [&] { engine.EncodeTemplate(value, *text[0].Address()); }, *inOut,
      text[0].Address(), &flag);
  same(69, "EndEngine()", [&] { engine.EndEngine(); });
  same(
      71, "TemplateVariantToText(<reg/9/A>)", [&] { engine.TemplateVariantToText(value); }, *inOut,
      text[1].Address());
  same(
      73, "MatchTextTemplates('reg/9/A', 'ver/9/A', -1)",
      [&] { engine.MatchTextTemplates(reg, ver.Get(), true, flag); }, reg.Address(), ver.Get(), yes, &flag,
      &flag);
  same(
      74, "GetTemplateText()", [&] { engine.GetTemplateText(); }, text[2].Address());
  same(
      89, "SetOneToOneParams(1, 2)", [&] { engine.SetOneToOneParams(1, 2); }, 1L, 2L);
  same(
      90, "CompressTemplate('reg/9/A')", [&] { engine.CompressTemplate(reg.Get()); }, reg.Get(),
      results[0].GetAddress());
  same(
      103, "SetTemplateLength(<reg/9/A>, 7)", [&] { engine.SetTemplateLength(value, 7); }, inOut, 7L,
      &number);
  same(
      114, "GetRegTemplateText('10')", [&] { engine.GetRegTemplateText(L"10"); }, version.Get(),
      text[3].Address());
  same(
      115, "GetVerTemplateVariant('10')", [&] { engine.GetVerTemplateVariant(L"10"); }, version.Get(),
      results[1].GetAddress());
}

TEST_F(EngineTest, StartsAtTheFirstUseAndAfreshAfterAFailedStart) {
  EXPECT_THAT(TakeCalls(), IsEmpty());
  Sensor().results["InitNew"] = E_ACCESSDENIED;
  EXPECT_THAT(ErrorOf([&] { engine.EnrollCount(); }), StartsWith("0x80070005"));
  EXPECT_EQ(Rig().liveEngines, 0);

  Sensor() = {};
  EXPECT_EQ(engine.EnrollCount(), 3);
  engine.EndEngine();
  // The wrapper starts its engine once, before the first real call, and EndEngine doesn't start it
  // again.
  EXPECT_THAT(TakeCalls(), ElementsAre("SetClientSite(1)", "InitNew()", "get EnrollCount()", "EndEngine()"));
}

TEST_F(EngineTest, NeedsNoOptionalInterfaceAndBindsItsOwnOnce) {
  // Active still answers without these three, so properties don't go through IVeltOstrel.
  // InitEngine does need it and fails with E_NOINTERFACE.
  Sensor().denied = {IID_IOleObject, IID_IPersistStreamInit, IID_IVeltOstrel};
  EXPECT_FALSE(engine.Active());
  EXPECT_THAT(ErrorOf([&] { engine.InitEngine(); }), StartsWith("0x80004002"));
  Sensor().denied = {};
  // A refused binding is not remembered, so the next call asks again. Once bound, the interface is
  // kept, and denying it afterwards doesn't hurt EndEngine.
  EXPECT_EQ(engine.InitEngine(), 0);
  Sensor().denied = {IID_IVeltOstrel};
  EXPECT_EQ(ErrorOf([&] { engine.EndEngine(); }), "");
}

TEST_F(EngineTest, RaisesWhenTheEngineIsNotRegistered) {
  const EngineUnregistered unregistered;
  EXPECT_THAT(ErrorOf([] { TVeltOstrel other(nullptr); }), StartsWith("0x80040154"));
}

TEST_F(EngineTest, ReachesPropertiesInTheirDeclaredTypes) {
  engine.Active();
  TakeCalls();
  engine.SetFPEngineVersion(L"");
  engine.SetForceSecondMatch(true);
  EXPECT_TRUE(engine.ForceSecondMatch() && engine.EngineValid());
  EXPECT_TRUE(engine.VerTplFileName() == L"ver.tpl" && engine.RegTplFileName() == L"reg.tpl");
  EXPECT_THAT((std::vector{engine.SensorIndex(), engine.ImageWidth(), engine.ImageHeight(),
                           engine.SensorCount(), engine.TemplateLen()}),
              ElementsAre(0, 256, 360, 1, 2048));
  // The empty version goes out as a null string, and the flag as a real boolean. The list also
  // holds the property reads, so only these two are looked for.
  EXPECT_THAT(TakeCalls(),
              testing::IsSupersetOf({"put FPEngineVersion(null)", "put ForceSecondMatch(bool -1)"}));

  // The answers come in other types than declared and are converted: the text 42 becomes a number,
  // 10 a text and 1 true. "many" is no number, so it ends in a type mismatch.
  Sensor().answers = {{"get Threshold", L"42"},
                      {"get FPEngineVersion", 10L},
                      {"get Active", 1L},
                      {"get EnrollCount", L"many"}};
  EXPECT_EQ(engine.Threshold(), 42);
  EXPECT_TRUE(engine.FPEngineVersion() == L"10");
  EXPECT_TRUE(engine.Active());
  EXPECT_THAT(ErrorOf([&] { engine.EnrollCount(); }), StartsWith("0x80020005"));
}

TEST_F(EngineTest, RaisesFailuresWithWhatTheEngineSaid) {
  Sensor().results = {{"InitEngine", E_FAIL}, {"get Active", E_ABORT}, {"put Threshold", E_ABORT}};
  EXPECT_EQ(ErrorOf([&] { engine.Active(); }), "0x80004004: get Active went wrong");
  EXPECT_EQ(ErrorOf([&] { engine.SetThreshold(1); }), "0x80004004: put Threshold went wrong");
  try {
    engine.InitEngine();
    ADD_FAILURE();
  } catch (const EOleException& error) {
    EXPECT_EQ(ErrorText(error.Code, error.Message), "0x80004005: InitEngine went wrong");
    EXPECT_EQ(error.Source, L"Sorbane");
    EXPECT_EQ(error.HelpContext, 7u);
  }

  Sensor().describesFailures = false;
  // Leaves an older error behind. When the engine describes nothing, the wrapper must not pass
  // this text off as the engine's.
  PublishError({E_FAIL, L"left over"}, IID_NULL, L"");
  EXPECT_THAT(ErrorOf([&] { engine.InitEngine(); }),
              AllOf(StartsWith("0x80004005"), Not(HasSubstr("left over"))));
  EXPECT_THAT(ErrorOf([&] { engine.Active(); }), StartsWith("0x80004004"));
}

TEST_F(EngineTest, SFalseIsSuccessForAMethodAndFailureForAProperty) {
  Sensor().startCode = 2;
  Sensor().results = {{"InitEngine", S_FALSE}, {"get Threshold", S_FALSE}, {"put Threshold", S_FALSE}};
  EXPECT_EQ(engine.InitEngine(), 2);
  EXPECT_THROW(engine.Threshold(), EOleException);
  EXPECT_THROW(engine.SetThreshold(1), EOleException);
}

TEST_F(EngineTest, DeliversThePressesOfACaptureAndOfAnEnrollment) {
  RecordEvents();
  engine.SetEnrollCount(2);
  PressNow('A');
  // Setting EnrollCount has created and started the control, but presses are delivered only after
  // InitEngine.
  EXPECT_THAT(events, IsEmpty()) << "the engine hasn't been started";

  engine.InitEngine();
  PressNow('A');
  EXPECT_THAT(events, ElementsAre("touching 1", "image -1", "feature 0", "capture -1", "leaving 1"));
  EXPECT_TRUE(engine.GetTemplateText() == L"ver/9/A");

  std::vector<long> needed;
  engine.OnFeatureInfo = [&](auto&, long) { needed.push_back(engine.EnrollIndex()); };
  engine.BeginEnroll();
  PressNow('B');
  PressNow('B', PressKind::kPoor);
  PressNow('B');
  // With two presses to go, the first good one still reads 2. The poor one reads 1 and isn't
  // counted, so the last good one reads 1 as well and completes the enrollment.
  EXPECT_THAT(needed, ElementsAre(2, 1, 1));
  EXPECT_THAT(events, Contains("enroll -1"));
  EXPECT_FALSE(engine.IsRegister());
  EXPECT_TRUE(engine.GetRegTemplateText(L"10") == L"reg/10/B");
  EXPECT_TRUE(engine.TemplateVariantToText(engine.GetVerTemplateVariant(L"9")) == L"ver/9/B");

  engine.BeginEnroll();
  PressNow('A');
  PressNow('B');
  EXPECT_THAT(events, Contains("enroll 0")) << "mixed fingers";
}

TEST_F(EngineTest, DropsEventsThatAreUnknownOrMalformed) {
  engine.Active();
  const VARIANT yes = _variant_t(true).Detach(), seven = _variant_t(7L).Detach(), none{};
  EXPECT_EQ(Raise(5, {seven}), S_OK) << "nothing is hooked";
  RecordEvents();
  VARIANT_BOOL valid = VARIANT_TRUE;
  VARIANT byReference{};
  byReference.vt = VT_BOOL | VT_BYREF;
  byReference.pboolVal = &valid;

  // An empty delivered means that the event is dropped, though the answer is still S_OK. In
  // {seven, yes} the boolean is the first argument, so event 9 gets through; in {yes, none} the
  // first argument is empty, so event 10 does not.
  const struct {
    DISPID id;
    std::vector<VARIANT> lastFirst;
    std::vector<std::string> delivered = {};
  } cases[] = {{2, {yes}, {"capture to file -1"}},
               {11, {yes}, {"enroll to file -1"}},
               {5, {seven}, {"feature 7"}},
               {8, {byReference}, {"image -1"}},
               {9, {seven, yes}, {"enroll -1"}},
               {4, {}},
               {DISPID_CLICK, {}},
               {5, {}},
               {5, {yes}},
               {8, {seven}},
               {9, {yes}},
               {10, {yes, none}}};
  for (const auto& [id, arguments, delivered] : cases) {
    EXPECT_EQ(Raise(id, arguments), S_OK);
    EXPECT_EQ(std::exchange(events, {}), delivered) << id;
  }
  EXPECT_EQ(valid, VARIANT_FALSE) << "the handler's change goes back to the engine";
}

TEST_F(EngineTest, ShowsAHandlersErrorAndAnswersSuccess) {
  engine.Active();
  // The handler clears the very event it is running from and then reads its own captured message.
  // That works only if the wrapper keeps the running handler alive until it returns.
  engine.OnFingerTouching = [message = std::wstring(L"The handler gave up.")](TVeltOstrel& sender) {
    sender.OnFingerTouching = nullptr;
    throw Exception(message);
  };
  // Planned before the event is raised, because Raise returns only after the error box has been
  // dismissed.
  person.Does({DismissError("The handler gave up.")});
  EXPECT_EQ(Raise(1, {}), S_OK);
}

}  // namespace
}  // namespace plindo

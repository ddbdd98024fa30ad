/*
 * Checks the control's properties and conversion methods from the host's side: by name through
 * control.Ask and control.Put, with answers as text, and straight through the interface, with an
 * HRESULT. A test first sets up the engine through Sensor(), where results make a named call fail
 * and answers fix what it returns, then compares the control's answers and the recorded calls.
 * Assigning {} to Sensor() drops such a set-up before the next one.
 */
#include "platform/com/Variant.h"
#include "tests/support/Inside.h"

namespace plindo {
namespace {

using MembersTest = VisitTest;

// A value out of range is ignored without an error: DefaultRegFinger takes 1 and 10, passes over
// 11, 0 and -1, and so ends at 10. Other values are cut to fit: CheckFinger keeps ten of twelve
// characters, and 258 (0x102) in AxBorderStyle becomes 2, its low byte.
TEST_F(MembersTest, PropertiesHaveTheirDefaultsAndKeepWhatTheyAccept) {
  const struct {
    const wchar_t* name;
    const char* before;
    std::vector<_variant_t> writes;
    const char* after;
  } cases[] = {
      {L"VerifyCount", "3", {-2L}, "-2"},
      {L"DefaultRegFinger", "0", {1L, 10L, 11L, 0L, -1L}, "10"},
      {L"DefaultWindowClose", "5", {1L, 0L, -1L}, "1"},
      {L"CheckFinger", "", {L"0123456789xy"}, "0123456789"},
      {L"SetVerHint", "", {L"请按"}, "\xC7\xEB\xB0\xB4"},
      {L"RegisterTemplate", "", {L"r"}, "r"},
      {L"VerifyTemplate", "", {L"v"}, "v"},
      {L"IsAutoRegister", "0", {true}, "-1"},
      {L"IsSupportDuress", "0", {true}, "-1"},
      {L"DisableSound", "-1", {false}, "0"},
      {L"Threshold", "10", {-7L}, "-7"},
      {L"OneToOneThreshold", "8", {LONG_MAX}, "2147483647"},
      {L"LowestQuality", "60", {0L}, "0"},
      {L"EnrollCount", "3", {1L, 4L, 5L, 0L, -1L}, "4"},
      {L"FPEngineVersion", "9", {L"any"}, "any"},
      {L"Visible", "-1", {false}, "0"},
      {L"AutoScroll", "-1", {false}, "0"},
      {L"AutoSize", "0", {true}, "-1"},
      {L"AxBorderStyle", "1", {258L}, "2"},
      {L"Caption", "Sorbane Plindo", {L""}, ""},
      {L"Color", "2147483663", {255L}, "255"},
      {L"KeyPreview", "0", {true}, "-1"},
      {L"PixelsPerInch", "96", {120L}, "120"},
      {L"PrintScale", "1", {0x103L}, "3"},
      {L"Scaled", "-1", {false}, "0"},
      {L"DropTarget", "0", {true}, "-1"},
      {L"HelpFile", "", {L"a.hlp"}, "a.hlp"},
      {L"DoubleBuffered", "0", {true}, "-1"},
      {L"Enabled", "-1", {false}, "0"},
      {L"Cursor", "0", {-21L}, "-21"},
      {L"ParentFont", "0", {true}, "-1"},
      {L"Active", "0", {}, "0"},
      {L"VisibleDockClientCount", "0", {}, "0"},
  };
  for (const auto& [name, before, writes, after] : cases) {
    EXPECT_EQ(control.Ask(name), before) << name;
    for (const _variant_t& value : writes) EXPECT_EQ(control.Put(name, value), "") << name;
  }
  // Read in a second pass, after the writes of the whole table, so that a property that disturbs
  // another one shows up.
  for (const auto& row : cases) EXPECT_EQ(control.Ask(row.name), row.after) << row.name;

  VARIANT_BOOL value = 0;
  // The low byte of 0x100 is zero, so narrowing the flag to a byte would turn true into false.
  EXPECT_EQ(control->put_IsAutoRegister(0x100), S_OK);
  EXPECT_EQ(control->get_IsAutoRegister(&value), S_OK);
  EXPECT_EQ(value, -1);
}

TEST_F(MembersTest, AFailureEmptiesTextsAndVariantsAndLeavesNumbers) {
  Sensor().results = {
      {"get FPEngineVersion", E_ABORT}, {"CompressTemplate", E_FAIL}, {"get CaptureQuality", S_FALSE}};
  // A plain array posing as a BSTR: the getter may overwrite the pointer but must not free it, as
  // it didn't come from SysAllocString.
  wchar_t stale[] = L"stale";
  BSTR text = stale;
  VARIANT variant = _variant_t(5L).Detach();
  long number = 77;
  EXPECT_EQ(control->get_FPEngineVersion(&text), E_ABORT);
  EXPECT_EQ(control->CompressTemplate(nullptr, &variant), E_FAIL);
  // S_FALSE counts as a success in COM, yet the control turns it into E_UNEXPECTED and leaves the
  // 77.
  EXPECT_EQ(control->get_Quality(&number), E_UNEXPECTED);
  EXPECT_TRUE(!text && variant.vt == VT_EMPTY && number == 77);

  VARIANT_BOOL flag;
  EXPECT_THAT(
      (std::vector{control->get_Caption(nullptr), control->Register(nullptr), control->put_Font(nullptr),
                   control->putref_Font(nullptr), control->DecodeTemplate1(nullptr, nullptr, &flag)}),
      testing::Each(E_POINTER));
  // A null BSTR stands for the empty string by convention, so it is accepted, unlike the null
  // pointers above.
  EXPECT_EQ(control->put_Caption(nullptr), S_OK);
}

TEST_F(MembersTest, MatchingLeavesTheHostsTemplatesAlone) {
  Sensor().rewritesTemplates = true;
  const Bstr reg(L"reg/9/A"), ver(L"ver/9/A");
  VARIANT_BOOL matched = 0;
  EXPECT_EQ(control->MatchFinger(reg.Get(), ver.Get(), &matched), S_OK);
  EXPECT_TRUE(matched == VARIANT_TRUE && reg == L"reg/9/A");
  EXPECT_EQ(control.Ask(L"MatchFinger", {L"reg/9/A", L"ver/9/B"}), "0");

  _variant_t regVariant, verVariant;
  control->DecodeTemplate1(reg.Get(), &regVariant, &matched);
  control->DecodeTemplate1(ver.Get(), &verVariant, &matched);
  VARIANT byReference{};
  byReference.vt = VT_VARIANT | VT_BYREF;
  byReference.pvarVal = &regVariant;
  TakeCalls();
  // The reference is followed to the variant behind it, so the engine gets the same call either
  // way. VARIANT(regVariant) is a shallow copy without a destructor, so regVariant keeps
  // ownership; the third pass shows whether the second damaged what they share.
  for (const VARIANT& first : {byReference, VARIANT(regVariant), byReference}) {
    EXPECT_EQ(control->MatchFingerAsVariant(first, verVariant, &matched), S_OK);
    EXPECT_THAT(TakeCalls(), ElementsAre("MatchVariantTemplates(<reg/9/A>, <ver/9/A>, 0)"));
    EXPECT_EQ(matched, VARIANT_TRUE);
  }
}

TEST_F(MembersTest, ConversionsWriteIntoTheHostsArguments) {
  _variant_t value, compressed;
  Bstr text(L"old");
  VARIANT_BOOL decoded = 0, encoded = 0;
  long length = 0;
  control->DecodeTemplate1(Bstr(L"reg/9/A").Get(), &value, &decoded);
  control->SetTemplateLen(&value, 40, &length);
  control->EncodeTemplate1(value, text.Address(), &encoded);
  EXPECT_TRUE(decoded == VARIANT_TRUE && length == 40 && encoded == VARIANT_TRUE);
  EXPECT_EQ(ToAnsi(text), "reg/9/A#40");

  control->CompressTemplate(Bstr(L"x").Get(), &compressed);
  control->EncodeTemplate1(compressed, text.Address(), &encoded);
  EXPECT_EQ(ToAnsi(text), "zip/x");
  control->SetOneToOnePara(1, 5);
  EXPECT_EQ(Sensor().calls.back(), "SetOneToOneParams(1, 5)");
  Sensor().answers["get CaptureQuality"] = 71L;
  EXPECT_EQ(control.Ask(L"Quality") + control.Ask(L"LastQuality"), "7171");
}

TEST_F(MembersTest, EncodeTemplate1WritesAScriptsVariableOnlyWithTheEnginesText) {
  // Passes both arguments as references to variants, as a script does with its variables. Clearing
  // a by-reference variant doesn't free its target, so the vector's end leaves source and variable
  // alone.
  const auto encode = [&](VARIANT& source, VARIANT& variable) {
    std::vector<_variant_t> references(2);
    references[0].vt = references[1].vt = VT_VARIANT | VT_BYREF;
    references[0].pvarVal = &source;
    references[1].pvarVal = &variable;
    return control.Invoke(L"EncodeTemplate1", DISPATCH_METHOD, references);
  };
  _variant_t source, ownText(L"old"), number(5L);
  VARIANT_BOOL decoded;
  control->DecodeTemplate1(Bstr(L"reg/9/A").Get(), &source, &decoded);

  // Two levels of indirection: the variable itself refers to the caller's BSTR, and the text must
  // arrive there.
  Bstr callersText(L"old");
  VARIANT reference{};
  reference.vt = VT_BSTR | VT_BYREF;
  reference.pbstrVal = callersText.Address();
  EXPECT_EQ(encode(source, reference) + encode(source, ownText), "-1-1");
  EXPECT_EQ(ToAnsi(callersText) + ToAnsi(View(ownText.bstrVal)), "reg/9/Areg/9/A");

  Sensor().results["EncodeTemplate"] = E_FAIL;
  EXPECT_THAT(encode(source, number), StartsWith("0x80004005"));
  EXPECT_TRUE(number.vt == VT_I4 && number.lVal == 5);

  Sensor() = {};
  // Source and target are one variable, so the template has to be read before the text replaces
  // it.
  EXPECT_EQ(encode(source, source), "-1");
  ASSERT_EQ(source.vt, VT_BSTR);
  EXPECT_EQ(ToAnsi(View(source.bstrVal)), "reg/9/A");
}

// The template's length is 1639 for version 10 and 602 for the other versions tried, even an empty
// one. A failure of the engine gives an empty text, not an error.
TEST_F(MembersTest, ConvertTemplateToEmStrAnswersTheTemplateOrNothing) {
  const auto convert = [&](const wchar_t* text) { return control.Ask(L"ConvertTemplateToEmStr", {text}); };
  for (const auto& [version, result] : {std::pair{L"10", "reg/9/A#1639"},
                                        {L"9", "reg/9/A#602"},
                                        {L"11", "reg/9/A#602"},
                                        {L"", "reg/9/A#602"}}) {
    control.Put(L"FPEngineVersion", version);
    EXPECT_EQ(convert(L"reg/9/A"), result);
  }
  EXPECT_EQ(convert(L"no template"), "");
  Sensor().refusesToEncode = true;
  EXPECT_EQ(convert(L"reg/9/A"), "");
  Sensor() = {};
  Sensor().results["SetTemplateLength"] = E_FAIL;
  EXPECT_EQ(convert(L"reg/9/A"), "");
}

// A running engine isn't started again, so start code 2 has no effect there. A start that answers
// another code than 0 is followed by EndEngine, and the code comes out even if that fails; a
// failing InitEngine gives -1. An unreadable serial number is an error only if the engine was
// already running.
TEST_F(MembersTest, InitSensorAnswersTheCodeAndRefreshesTheSerialNumber) {
  const struct {
    bool active;
    long startCode;
    const char *failing, *answer, *serial, *lastCall;
  } cases[] = {
      {false, 0, "", "0", "SIM-0001", "get SensorSN()"},
      {true, 2, "", "0", "SIM-0001", "get SensorSN()"},
      {false, 2, "", "2", "old", "EndEngine()"},
      {false, 9, "EndEngine", "9", "old", "EndEngine()"},
      {false, 0, "InitEngine", "-1", "old", "InitEngine()"},
      {false, 0, "get SensorSN", "0", "old", "get SensorSN()"},
      {true, 0, "get SensorSN", "0x80004005: get SensorSN went wrong", "old", "get SensorSN()"},
      {false, 0, "get Active", "0x80004005: get Active went wrong", "old", "get Active()"},
  };
  EXPECT_EQ(control.Ask(L"SensorSN"), "");
  for (const auto& row : cases) {
    Sensor() = {};
    // The first InitSensor stores this text. Replacing the answers below removes it from the
    // engine, so a successful second reading gives SIM-0001 and a failed or skipped one leaves
    // "old".
    Sensor().answers["get SensorSN"] = L"old";
    control.Ask(L"InitSensor");
    Sensor().answers = {{"get Active", row.active}};
    Sensor().startCode = row.startCode;
    Sensor().results[row.failing] = E_FAIL;
    EXPECT_EQ(control.Ask(L"InitSensor"), row.answer) << row.failing;
    EXPECT_EQ(control.Ask(L"SensorSN"), row.serial) << row.failing;
    // SensorSN was asked just before, yet InitSensor's call is still the last one: the property
    // answers from the control's stored copy.
    EXPECT_EQ(Sensor().calls.back(), row.lastCall) << row.failing;
  }
}

}  // namespace
}  // namespace plindo

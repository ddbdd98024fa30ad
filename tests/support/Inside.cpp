/*
 * Supplies the class factory for tests linked with the control's code, resets shared state between
 * tests, and builds the steps that inspect an open dialog or set the sensor's results.
 */
#include "tests/support/Inside.h"

#include "control/AFXPlindoMainImpl.h"
#include "lang/IniLang.h"
#include "lang/Sound.h"
#include "platform/ui/MessageLoop.h"

namespace plindo {

ComPtr<IClassFactory> ControlFactory() { return &gClassFactory; }

FreshTest::FreshTest() {
  ProcessMessages();
  Sensor() = {};
  // Must come before LoadLangStrings: a missing file leaves the current one in use, so an earlier
  // test's messages would return. The .chs ending also resets the prompt names.
  gLangIni.reset();
  LoadLangStrings("missing.chs");
  gSoundDisabled = false;
}

void VisitTest::SwitchSoundOn() {
  for (const char* stem : {"waitfor", "regsuc", "regfail", "acquired", "v-ok", "v-fail"}) {
    waves.emplace_back(SystemFolder() + stem + "-chs.wav", "");
  }
  control->put_DisableSound(VARIANT_FALSE);
}

Step HintIs(std::string text, Here where) {
  // Captures by value because the step runs after HintIs has returned; the form is looked up only
  // then.
  const auto check = [=] {
    const auto& parts = TCustomForm::OpenForms().back()->Components();
    const auto hint = std::ranges::find(parts, "fcLblHint", &TComponent::Name);
    ASSERT_NE(hint, parts.end());
    EXPECT_EQ(static_cast<TControl*>(*hint)->Caption(), text);
  };
  return Step(check, where);
}

Step FingersShow(std::string letters, POINT hands, Here where) {
  const auto check = [=] {
    std::map<COLORREF, std::string> names{
        {kBlue, "."}, {kGreen, "E"}, {kDarkRed, "D"}, {kYellow, "*"}, {kUnpainted, "u"}};
    std::string shown;
    // An unlisted colour adds an empty string, so shown comes out shorter than ten letters and
    // can't match a full row.
    for (int finger = 1; finger <= 10; ++finger)
      shown += names[PixelOf(Dialog(), FingerPlace(finger, hands))];
    EXPECT_EQ(shown, letters);
  };
  return Step(check, where);
}

Step EnabledIs(POINT place, bool enabled, Here where) {
  return Step([=] { EXPECT_EQ(IsWindowEnabled(WindowAt(place)) != FALSE, enabled); }, where);
}

Step EngineFails(std::string call, bool fails) {
  return [=] { Sensor().results[call] = fails ? E_FAIL : S_OK; };
}

}  // namespace plindo

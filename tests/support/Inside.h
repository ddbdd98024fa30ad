// For tests that have the library's code linked in.
#pragma once

#include "lang/LangStr.h"
#include "platform/System.h"
#include "tests/support/Control.h"
#include "tests/support/Person.h"

namespace plindo {

// Starts from a simulator with no script, and from the module-wide state of a library just loaded.
class FreshTest : public testing::Test {
 protected:
  FreshTest();
  ~FreshTest() override { EXPECT_EQ(Rig().liveEngines, 0); }
};

class PersonTest : public FreshTest {
 protected:
  Person person{ThisModule()};
};

// A visit to the sensor through one control.
class VisitTest : public PersonTest {
 protected:
  // Puts the six wave files in place and switches sound on, so that prompts appear in the person's journal.
  void SwitchSoundOn();

  Control control;
  std::deque<TestFile> waves;
};

// Colours are written out here, not taken from the code under test.
constexpr COLORREF kBlue = 0xCC6600, kUnpainted = 0xCB6600, kGreen = 0x008000, kDarkRed = 0x000080,
                   kYellow = 0x00FFFF, kSilver = 0xC0C0C0, kRed = 0x0000FF;

Step HintIs(std::string text, Here where = Here::current());
// One letter for each finger as painted: "." background, "E" enrolled, "D" duress, "*" being enrolled,
// "u" never painted.
Step FingersShow(std::string letters, POINT hands = {23, 263}, Here where = Here::current());
Step EnabledIs(POINT place, bool enabled, Here where = Here::current());
// Makes a call of the engine fail from now on, or work again.
Step EngineFails(std::string call, bool fails = true);

}  // namespace plindo

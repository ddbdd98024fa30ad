// The person at the sensor: a list of steps, played with real mouse and key messages and simulator presses.
//
// A step runs when the thread has nothing left to do and is about to sleep, so all that the step before set
// off has happened, however slow the machine. The pauses run on the person's clock: they pass at once, unless
// the next steps are marked to happen in one. A dialog that outlasts the steps fails the test and is closed.
#pragma once

#include <deque>
#include <source_location>

#include "simulator/Sensor.h"
#include "tests/support/Support.h"

namespace plindo {

using Here = std::source_location;

struct Step {
  template <std::invocable Action>
  Step(Action what, Here where = Here::current()) : action(what), place(where) {}
  Step(std::initializer_list<Step> steps) : parts(steps) {}

  std::function<void()> action;
  std::vector<Step> parts;
  Here place;
  // When not 0, the step belongs in a pause of that length.
  DWORD pause = 0;
};

class Person {
 public:
  // `module` holds the code whose waits and message boxes the person is to meet.
  explicit Person(HMODULE module);
  ~Person();

  void Does(std::initializer_list<Step> steps);
  // Asked for a step when the list has run out; it is told whether a pause is running, and false lets that
  // pass.
  std::function<bool(bool inPause)> Improvise;

  // Such as "pause 2000", "play v-ok-chs.wav" and "start waitfor-chs.wav", since this was last asked.
  std::vector<std::string> TakeJournal() { return std::exchange(FJournal, {}); }

 private:
  friend Step Answer(int, std::string, UINT, Here);
  friend Step WaitForClose();
  friend void AnswerBox(int);
  friend UINT BoxStyle();

  struct Box {
    std::string text;
    UINT style;
    bool answered = false;
  };

  static DWORD WINAPI Wait(DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds, DWORD mask);
  static DWORD WINAPI Ticks();
  static int WINAPI ShowBox(HWND owner, LPCWSTR text, LPCWSTR title, UINT style);
  static void CALLBACK BoxShown(HWND, UINT, UINT_PTR timer, DWORD);
  static BOOL WINAPI Play(LPCSTR path, UINT flags);
  void Add(const Step& step, DWORD pause);
  void Idle(DWORD pause);
  Box& FrontBox();

  std::deque<Step> FSteps;
  std::deque<Box> FBoxes;
  std::vector<std::string> FJournal;
  DWORD FNow = 0;
  bool FPatient = false;
  const ImportPatch FWait, FTicks, FShowBox, FPlay;
};

// The frontmost dialog and the open message box; null when there is none.
HWND Dialog();
HWND OpenBox();
UINT BoxStyle();
void AnswerBox(int button);

// Places in the enrollment dialog. Finger 0 is the left palm.
POINT FingerPlace(int finger, POINT hands = {23, 263});
constexpr POINT kOkButton{368, 341}, kCancelButton{369, 381}, kDuressBox{332, 300};
// The child window there, shown or not.
HWND WindowAt(POINT place);

// Like real input, these never reach a window that is hidden or disabled.
void PostClick(HWND window, POINT at, bool moveFirst = true);
Step ClickAt(POINT place, bool moveFirst = true);
inline Step ClickFinger(int finger) { return ClickAt(FingerPlace(finger)); }
inline Step ClickOk() { return ClickAt(kOkButton); }
inline Step ClickCancel() { return ClickAt(kCancelButton); }
inline Step ClickDuress() { return ClickAt(kDuressBox); }
Step Key(WPARAM virtualKey);
Step CloseBox();
// Clicks a button of the open message box, which must have that text and style.
Step Answer(int button, std::string text, UINT style, Here where = Here::current());
inline Step DismissError(std::string text, Here where = Here::current()) {
  return Answer(IDOK, text, MB_ICONERROR, where);
}

Step Press(char finger, simulator::PressKind kind = simulator::PressKind::kGood);
inline Step PoorPress() { return Press('A', simulator::PressKind::kPoor); }
inline Step FailedPress() { return Press('A', simulator::PressKind::kFailed); }
// Three good presses: an enrollment of the usual length.
inline Step Presses(char finger) { return {Press(finger), Press(finger), Press(finger)}; }
inline Step Enroll(int finger, char print) { return {ClickFinger(finger), Presses(print)}; }

Step InPause(DWORD milliseconds, std::initializer_list<Step> steps);
// Lets real time pass until the dialog closes by itself.
Step WaitForClose();

}  // namespace plindo

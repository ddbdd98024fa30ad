/*
 * Plays a scripted person against code that waits in its own message loops, by replacing four
 * functions which the module imports. When that code is about to sleep, Wait hands control to
 * Idle, which runs the next step, lets a pause pass on the person's clock, or fails the test when
 * nothing is left to do. Message boxes are real windows: ShowBox keeps them in a list, and
 * BoxShown feeds them steps through the same Idle. The static replacements find their object
 * through gPerson, so one Person at a time can be in use.
 */
#include "tests/support/Person.h"

#include "platform/ui/MessageLoop.h"

namespace plindo {
namespace {

// In real milliseconds, unlike the pauses.
constexpr DWORD kPatience = 60'000;

Person* gPerson = nullptr;

// Goes from the front window backwards. The thread check keeps out boxes of the same class that
// belong to other programs.
HWND FindShown(const char* windowClass) {
  for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, windowClass, nullptr));) {
    if (IsWindowVisible(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
      return window;
  }
  return nullptr;
}

}  // namespace

Person::Person(HMODULE module)
    : FWait(module, "MsgWaitForMultipleObjects", Wait),
      FTicks(module, "GetTickCount", Ticks),
      FShowBox(module, "MessageBoxW", ShowBox),
      FPlay(module, "sndPlaySoundA", Play) {
  gPerson = this;
}

Person::~Person() {
  // The empty list makes Does report steps that were never reached.
  Does({});
  gPerson = nullptr;
}

void Person::Does(std::initializer_list<Step> steps) {
  EXPECT_EQ(FSteps.size(), 0u) << "steps were left undone";
  FSteps.clear();
  FPatient = false;
  Add(steps, 0);
}

// Flattens groups, and a part without a pause of its own takes over its group's: InPause(2000,
// {Presses('A')}) becomes three steps of pause 2000.
void Person::Add(const Step& step, DWORD pause) {
  if (step.pause) pause = step.pause;
  for (const Step& part : step.parts) Add(part, pause);
  if (step.action) FSteps.emplace_back(step).pause = pause;
}

void Person::Idle(DWORD pause) {
  const bool inPause = pause != INFINITE;
  if (FSteps.empty() && Improvise && Improvise(inPause)) return;
  // A pause passes at once if the next step isn't marked for one: 2000 is noted as "pause 2000"
  // and moves the clock by 2000.
  if (inPause && (FSteps.empty() || !FSteps.front().pause)) {
    FJournal.push_back("pause " + std::to_string(pause));
    FNow += pause;
  } else if (!FSteps.empty()) {
    // Off the list before it runs, so an action that leads back here meets the next step.
    const Step step = FSteps.front();
    FSteps.pop_front();
    const testing::ScopedTrace trace(step.place.file_name(), step.place.line(), "the person's step");
    // With a box open, BoxShown asks with INFINITE even during a pause, so the lengths can't be
    // compared.
    if (step.pause && FBoxes.empty()) {
      EXPECT_EQ(pause, step.pause) << "this is not the pause that the step belongs in";
    }
    step.action();
  } else if (!FBoxes.empty()) {
    ADD_FAILURE() << "an unexpected message box: " << FrontBox().text;
    AnswerBox(BoxStyle() & MB_YESNO ? IDNO : IDOK);
  } else if (!FPatient || FWait.Real<decltype(MsgWaitForMultipleObjects)>()(0, nullptr, FALSE, kPatience,
                                                                            QS_ALLINPUT) == WAIT_TIMEOUT) {
    // Without WaitForClose this comes at once, with it only after a minute in which no message
    // arrived.
    ADD_FAILURE() << "the dialog is still open";
    PostMessageA(Dialog(), WM_CLOSE, 0, 0);
  }
}

// A box that was answered during a pause is off the screen, but stays in the list until the pause is over.
Person::Box& Person::FrontBox() {
  const auto open = std::ranges::find(FBoxes.rbegin(), FBoxes.rend(), false, &Box::answered);
  return open == FBoxes.rend() ? FBoxes.back() : *open;
}

DWORD Person::Wait(DWORD, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
  gPerson->Idle(milliseconds);
  return WAIT_OBJECT_0;
}

DWORD Person::Ticks() { return gPerson->FNow; }

int Person::ShowBox(HWND owner, LPCWSTR text, LPCWSTR title, UINT style) {
  gPerson->FBoxes.push_back({ToAnsi(text), style & ~MB_SETFOREGROUND});
  // A timer without a window is dispatched by whatever loop the thread runs, here the one inside
  // MessageBoxW.
  const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, BoxShown);
  const int answer = gPerson->FShowBox.Real<decltype(MessageBoxW)>()(owner, text, title, style);
  KillTimer(nullptr, timer);
  gPerson->FBoxes.pop_back();
  return answer;
}

// The box is a real one, with a loop of Windows' own; from its first idle moment the person pumps instead.
void Person::BoxShown(HWND, UINT, UINT_PTR timer, DWORD) {
  // The box may not be visible yet; the timer then stays and tries again.
  if (!OpenBox()) return;
  KillTimer(nullptr, timer);
  // The reference stays valid while further boxes come and go behind it, because a deque doesn't
  // move its elements.
  const Box& box = gPerson->FBoxes.back();
  while (ProcessMessages() && !box.answered) gPerson->Idle(INFINITE);
}

BOOL Person::Play(LPCSTR path, UINT flags) {
  const std::string name = strrchr(path, '\\') + 1;
  gPerson->FJournal.push_back((flags == 0 ? "play " : flags == 1 ? "start " : "odd flags ") + name);
  return TRUE;
}

HWND Dialog() { return FindShown("PlindoWindow"); }

HWND OpenBox() { return FindShown("#32770"); }

UINT BoxStyle() { return gPerson->FrontBox().style; }

void AnswerBox(int button) {
  // The mark ends the loop in BoxShown, so that the box's own loop gets to handle the posted
  // button.
  gPerson->FrontBox().answered = true;
  PostMessageA(OpenBox(), WM_COMMAND, button, 0);
}

// `finger` runs from 0 to 10. Finger 5 is at {99, 113} from the hands, so by default at {122,
// 376}.
POINT FingerPlace(int finger, POINT hands) {
  constexpr POINT kPlaces[] = {{32, 110},  {19, 48},  {44, 42},  {66, 48},  {88, 53}, {99, 113},
                               {156, 113}, {168, 55}, {191, 49}, {212, 44}, {238, 46}};
  return {hands.x + kPlaces[finger].x, hands.y + kPlaces[finger].y};
}

HWND WindowAt(POINT place) { return ChildWindowFromPointEx(Dialog(), place, CWP_ALL); }

void PostClick(HWND window, POINT at, bool moveFirst) {
  // Skips hidden children but not disabled ones, so a click on a disabled button is dropped and
  // doesn't fall through to the parent.
  const HWND target = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
  if (!IsWindowEnabled(window) || !IsWindowEnabled(target)) return;
  MapWindowPoints(window, target, &at, 1);
  const LPARAM place = MAKELPARAM(at.x, at.y);
  if (moveFirst) PostMessageA(target, WM_MOUSEMOVE, 0, place);
  PostMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, place);
  PostMessageA(target, WM_LBUTTONUP, 0, place);
}

Step ClickAt(POINT place, bool moveFirst) {
  return [=] { PostClick(Dialog(), place, moveFirst); };
}

Step Key(WPARAM virtualKey) {
  return [=] {
    ASSERT_TRUE(GetFocus()) << "no window has the keyboard";
    PostMessageA(GetFocus(), WM_KEYDOWN, virtualKey, 1);
    PostMessageA(GetFocus(), WM_KEYUP, virtualKey, 0xC0000001);
  };
}

Step CloseBox() {
  return [] { PostMessageA(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); };
}

Step Answer(int button, std::string text, UINT style, Here where) {
  const auto answer = [=] {
    ASSERT_FALSE(gPerson->FBoxes.empty()) << "no message box is open";
    EXPECT_EQ(gPerson->FrontBox().text, text);
    EXPECT_EQ(BoxStyle(), style);
    // In a box with Yes and No, any button but IDYES counts as No.
    AnswerBox(BoxStyle() & MB_YESNO ? (button == IDYES ? IDYES : IDNO) : IDOK);
  };
  return Step(answer, where);
}

Step Press(char finger, simulator::PressKind kind) {
  return [=] { simulator::PressFinger(finger, kind); };
}

Step InPause(DWORD milliseconds, std::initializer_list<Step> steps) {
  Step group(steps);
  group.pause = milliseconds;
  return group;
}

Step WaitForClose() {
  return [] { gPerson->FPatient = true; };
}

}  // namespace plindo

/*
 * Tests the hand picture that tells which finger is under the mouse and in what colour. The
 * fixture puts it on a visible form at kCorner; mouse messages go to the form, which passes them
 * on, and CurFinger, CurColor and OnClick show what became of them. Painting is checked on the
 * form's pixels or in the picture itself. LoadHandPicture has to come first, as no finger is found
 * before it.
 */
#include "dialogs/ImgFinger.h"

#include "platform/ui/Form.h"
#include "platform/ui/MessageLoop.h"
#include "tests/support/Inside.h"

namespace plindo {
namespace {

constexpr POINT kCorner{10, 20};
constexpr TColor kFormColor = 0x123456;

class ImgFingerTest : public FreshTest {
 protected:
  ImgFingerTest() {
    ShowWindow(form.Handle(), SW_SHOW);
    ProcessMessages();
  }

  // Answers the finger found there.
  int MoveTo(POINT at) {
    SendMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    return hands->CurFinger;
  }

  TColor Shown(POINT at) {
    form.Update();
    return PixelOf(form.Handle(), at);
  }

  // Declared before hands, which is built on it, so that it is also destroyed after it.
  TForm form{nullptr, {.bounds = {0, 0, 600, 400}, .color = kFormColor}};
  std::unique_ptr<TImgFinger> hands = std::make_unique<TImgFinger>(form, kCorner);
};

TEST_F(ImgFingerTest, EachFingerIsAClosedRegionInItsPlace) {
  const RECT boxes[] = {{12, 19, 27, 64},   {34, 5, 54, 64},     {56, 5, 81, 69},    {76, 22, 105, 78},
                        {84, 98, 121, 129}, {136, 98, 173, 129}, {151, 22, 181, 78}, {175, 5, 201, 69},
                        {202, 5, 222, 64},  {230, 19, 244, 64}};
  hands->LoadHandPicture();
  // Finger n is painted in colour n, so that a pixel's colour names its finger. 0 and 11 are no
  // fingers and must leave no trace, hence the ten colours expected below.
  for (int finger = 0; finger <= 11; ++finger) hands->PaintFinger(finger, finger);

  std::map<TColor, RECT> painted;
  const TBitmap& picture = *hands->Picture().Graphic();
  for (long y = 0; y < picture.Height(); ++y) {
    for (long x = 0; x < picture.Width(); ++x) {
      const RECT pixel{x, y, x + 1, y + 1};
      // UnionRect ignores an empty rectangle, so the zeroed box that operator[] creates becomes
      // the first pixel's box.
      if (const TColor color = picture.Pixel({x, y}); color <= 11)
        UnionRect(&painted[color], &painted[color], &pixel);
    }
  }
  ASSERT_EQ(painted.size(), 10u);
  for (const auto& [finger, found] : painted) {
    for (const auto side : {&RECT::left, &RECT::top, &RECT::right, &RECT::bottom}) {
      EXPECT_NEAR(found.*side, boxes[finger - 1].*side, 5) << finger;
    }
  }
}

TEST_F(ImgFingerTest, TracksTheFingerAndTheColourUnderTheMouse) {
  EXPECT_EQ(MoveTo(FingerPlace(3, kCorner)), 0) << "no picture yet";
  hands->LoadHandPicture();
  for (int finger = 1; finger <= 10; ++finger) EXPECT_EQ(MoveTo(FingerPlace(finger, kCorner)), finger);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));

  hands->PaintFinger(10, kGreen);
  EXPECT_EQ(Shown(FingerPlace(10, kCorner)), kGreen);
  EXPECT_EQ(hands->CurColor, kUnpainted) << "painting leaves it alone";
  // CurColor holds what the last mouse move saw, so it takes another move to notice the green.
  MoveTo(FingerPlace(10, kCorner));
  EXPECT_EQ(hands->CurColor, kGreen);

  // The palm, the ground and the frame.
  for (const POINT beside : {POINT{32, 110}, POINT{128, 40}, POINT{0, 0}}) {
    EXPECT_EQ(MoveTo({kCorner.x + beside.x, kCorner.y + beside.y}), 0);
    EXPECT_EQ(hands->CurColor, 0u);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  }
  hands->LoadHandPicture();
  EXPECT_EQ(Shown(FingerPlace(10, kCorner)), kUnpainted);
}

TEST_F(ImgFingerTest, APressDraggedOffThePictureIsNoClick) {
  hands->LoadHandPicture();
  int clicks = 0;
  hands->OnClick = [&] { ++clicks; };
  const POINT finger = FingerPlace(2, kCorner);
  SendMessageA(form.Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(finger.x, finger.y));
  EXPECT_EQ(MoveTo(finger), 2);
  // The coordinates travel as 16-bit halves, so -30 arrives intact only where they are read as
  // signed.
  EXPECT_EQ(MoveTo({-30, 390}), 0);
  SendMessageA(form.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(-30, 390));
  EXPECT_EQ(clicks, 0);
}

TEST_F(ImgFingerTest, PaintingAFingerInvalidatesOnce) {
  hands->LoadHandPicture();
  // Static for the captureless lambda below, and therefore set to zero by hand for a repeated run.
  static int invalidations;
  invalidations = 0;
  const ImportPatch counter(
      ThisModule(), "InvalidateRect", +[](HWND, const RECT*, BOOL) WINAPI { return ++invalidations; });
  hands->PaintFinger(4, kGreen);
  EXPECT_EQ(invalidations, 1);
}

TEST_F(ImgFingerTest, StretchesAndShowsThrough) {
  hands->LoadHandPicture();
  hands->PaintFinger(6, kGreen);
  EXPECT_EQ(Shown(kCorner), kBlue);
  hands->ChangeTransparent(true);
  EXPECT_EQ(Shown(kCorner), kFormColor);

  hands->SetBounds({0, 0, 514, 300});
  hands->ChangeStretch(true);
  // The picture now starts at (0, 0) and is stretched. Halved, the point is (156, 113), which lies
  // in finger 6's box of 136 to 173 by 98 to 129.
  EXPECT_EQ(MoveTo({312, 226}), 6);
  EXPECT_EQ(Shown({312, 226}), kGreen);
}

TEST_F(ImgFingerTest, ReportsProgressAndANewPalette) {
  std::vector<int> percents;
  hands->OnProgress = [&](const TProgress& progress) { percents.push_back(progress.percentDone); };
  hands->IncrementalDisplay = true;
  hands->LoadHandPicture();
  EXPECT_THAT(percents, ElementsAre(0, 100));
  // Read without Shown, whose Update would paint the form and so hide a display that came late.
  EXPECT_EQ(PixelOf(form.Handle(), kCorner), kBlue) << "shown without waiting for the message loop";

  TPicture withPalette;
  withPalette.LoadFromResource("HINT");
  hands->AssignPicture(withPalette);
  MSG request;
  // The form learns of the new palette by a posted message, which is taken from the queue and
  // dispatched by hand.
  ASSERT_TRUE(PeekMessageA(&request, form.Handle(), WM_QUERYNEWPALETTE, WM_QUERYNEWPALETTE, PM_REMOVE));
  EXPECT_TRUE(DispatchMessageA(&request));
}

}  // namespace
}  // namespace plindo

/*
 * Draws the picture of two hands and ties its pixels to finger numbers. Loading it flood-fills
 * from one seed in each finger and keeps the points found; painting a finger recolours those
 * points, and a mouse move is looked up among them. The fill compares colours, so it has to run
 * before a finger is painted. Changes of picture, size and mode pass through PictureUpdated, which
 * keeps the mouse scale in step.
 */
#include "dialogs/ImgFinger.h"

#include <algorithm>
#include <cmath>

#include "platform/ScopedValue.h"
#include "platform/ui/Form.h"

namespace plindo {
namespace {

constexpr int kWidth = 257;
constexpr int kHeight = 150;

// Beyond this many points a fill drops those it has dealt with, to stay within its queue.
constexpr int kLargestWholeRegion = 75000;

}  // namespace

TImgFinger::TImgFinger(TWinControl& parent, TPoint at)
    : TGraphicControl(parent, {.bounds = {at.x, at.y, kWidth, kHeight}}) {
  FPicture.OnChange = [this] { PictureUpdated(); };
  FPicture.OnProgress = [this](const TProgress& progress) { Progress(progress); };
}

// One pixel inside each finger, finger 1 first. They are coordinates in the HAND picture, so a
// picture with other outlines needs other seeds.
PerFinger<TPoint> TImgFinger::InitFingerSeeds() {
  return {{{{19, 48},
            {44, 42},
            {66, 48},
            {88, 53},
            {99, 113},
            {156, 113},
            {168, 55},
            {191, 49},
            {212, 44},
            {238, 46}}}};
}

void TImgFinger::LoadHandPicture() {
  FPicture.LoadFromResource("HAND");
  BuildFingerRegions();
}

void TImgFinger::PaintFinger(int index, TColor color) {
  if (IsFinger(index)) PaintPoints(FRegions[index], color);
}

void TImgFinger::ChangeTransparent(bool transparent) {
  if (std::exchange(FTransparent, transparent) != transparent) PictureUpdated();
}

void TImgFinger::ChangeStretch(bool stretch) {
  if (std::exchange(FStretch, stretch) != stretch) PictureUpdated();
}

void TImgFinger::Changed(Change change) {
  TGraphicControl::Changed(change);
  if (change == Change::kBounds) PictureUpdated();
}

void TImgFinger::BuildFingerRegions() {
  for (int finger = 1; finger <= kFingerCount; ++finger) {
    FloodFillRegion(FSeeds[finger]);
    FRegions[finger].assign(FPoints, FPoints + FPointCount);
  }
}

// FPoints is both queue and result: entries before done have had their neighbours looked at, those
// from done on are waiting, and the fill ends when none wait.
void TImgFinger::FloodFillRegion(TPoint seed) {
  const TColor seedColor = FPicture.Graphic()->Pixel(seed);
  FVisited.assign(FPicture.Width() * FPicture.Height(), false);
  FVisited.at(seed.y * FPicture.Width() + seed.x) = true;
  FPoints[0] = seed;
  FPointCount = 1;
  for (int done = 0; done < FPointCount;) {
    FillNeighbours(FPoints[done++], seedColor);
    if (FPointCount <= kLargestWholeRegion) continue;
    // With done at 20000 and 75001 points, the 55001 still waiting move to the front, and done
    // becomes 0.
    std::copy(FPoints + done, FPoints + FPointCount, FPoints);
    FPointCount -= std::exchange(done, 0);
  }
  FVisited = std::vector<bool>();
}

void TImgFinger::FillNeighbours(TPoint from, TColor seedColor) {
  const TBitmap& bitmap = *FPicture.Graphic();
  const auto [x, y] = from;
  for (const TPoint next : {TPoint{x + 1, y}, TPoint{x - 1, y}, TPoint{x, y + 1}, TPoint{x, y - 1}}) {
    if (!bitmap.Contains(next)) continue;
    // An element of std::vector<bool> comes as a proxy, so setting visited below writes the mark
    // into FVisited. Marking a pixel as it is queued keeps it from being queued twice.
    auto visited = FVisited[next.y * bitmap.Width() + next.x];
    if (visited || bitmap.Pixel(next) != seedColor) continue;
    visited = true;
    FPoints[FPointCount++] = next;
  }
}

int TImgFinger::FingerAt(TPoint at) const {
  // No pixel lies in two regions, so the order of the search doesn't matter.
  for (int finger = 1; finger <= kFingerCount; ++finger) {
    if (PointInList(at, FRegions[finger])) return finger;
  }
  return 0;
}

bool TImgFinger::PointInList(TPoint at, std::span<const TPoint> points) {
  return std::ranges::any_of(points, [&](TPoint point) { return point.x == at.x && point.y == at.y; });
}

void TImgFinger::PaintPoints(std::span<const TPoint> points, TColor color) {
  if (FPicture.Graphic()) FPicture.Graphic()->SetPixels(points, color);
}

void TImgFinger::TrackMouse(TPoint at) {
  const TPoint inPicture{std::lrint(at.x * FScaleX), std::lrint(at.y * FScaleY)};
  CurFinger = FingerAt(inPicture);
  // Read from the bitmap itself, so a painted finger reports its paint; the enrollment dialog
  // tells enrolled fingers by it.
  CurColor = CurFinger && FPicture.Graphic() ? FPicture.Graphic()->Pixel(inPicture) : 0;
  SetCursor(CurFinger ? crHandPoint : crDefault);
  TGraphicControl::MouseMove(at);
}

void TImgFinger::DrawPicture(TCanvas& canvas) {
  if (!FPicture.Graphic()) return;
  // While this holds, PictureUpdated doesn't invalidate, so a change reported during the draw
  // can't ask for another paint.
  const ScopedValue painting(FPainting, true);
  canvas.StretchDraw(GetDestRect(), *FPicture.Graphic());
}

TBounds TImgFinger::GetDestRect() const {
  return FStretch ? ClientArea() : TBounds{0, 0, FPicture.Width(), FPicture.Height()};
}

void TImgFinger::PictureUpdated() {
  if (TBitmap* graphic = FPicture.Graphic()) {
    graphic->Transparent = FTransparent;
    if (ApplyPaletteChange() && FPainting) Update();
  }
  if (!FPainting) Invalidate();

  // The picture's size comes as a float, so 257 pixels stretched over a width of 514 give 0.5, not
  // 0. Unstretched, or with an empty client size, the scale is 1.
  const auto scale = [&](float picture, int client) { return FStretch && client > 0 ? picture / client : 1; };
  FScaleX = scale(FPicture.Width(), Bounds().width);
  FScaleY = scale(FPicture.Height(), Bounds().height);
}

HPALETTE TImgFinger::PicturePalette() const {
  return FPicture.Graphic() ? FPicture.Graphic()->Palette() : nullptr;
}

bool TImgFinger::ApplyPaletteChange() {
  TBitmap* graphic = FPicture.Graphic();
  if (!Visible() || !graphic || !graphic->PaletteModified) return false;
  if (graphic->Palette()) {
    // PaletteModified stays set here, so that a later call can make the request once the form is
    // active and has its window.
    if (!Form().Active() || !Form().HasWindow()) return false;
    Form().RequestPalette(FPainting);
  }
  graphic->PaletteModified = false;
  return graphic->Palette() != nullptr;
}

void TImgFinger::Progress(const TProgress& progress) {
  if (IncrementalDisplay && progress.redrawNow) {
    if (ApplyPaletteChange()) {
      Update();
    } else {
      Repaint();
    }
  }
  if (OnProgress) OnProgress(progress);
}

}  // namespace plindo

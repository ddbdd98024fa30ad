// The picture of two hands: finds the finger under the mouse, and paints a finger in a colour.
#pragma once

#include <vector>

#include "dialogs/Fingers.h"
#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"

namespace plindo {

// Holds the flood fill's queue, over a megabyte, so it belongs on the heap.
class TImgFinger : public TGraphicControl {
 public:
  TImgFinger(TWinControl& parent, TPoint at);

  // The finger under the mouse at its last move, and the picture's colour there; both 0 beside the fingers.
  int CurFinger = 0;
  TColor CurColor = 0;

  // Repaint while a picture loads.
  bool IncrementalDisplay = false;
  TProgressEvent OnProgress;

  // Shows the unpainted hands and finds their fingers.
  void LoadHandPicture();
  // An index that names no finger paints nothing.
  void PaintFinger(int index, TColor color);

  const TPicture& Picture() const { return FPicture; }
  void AssignPicture(const TPicture& picture) { FPicture.Assign(picture.Graphic()); }
  bool Transparent() const { return FTransparent; }
  void ChangeTransparent(bool transparent);
  bool Stretch() const { return FStretch; }
  void ChangeStretch(bool stretch);

 protected:
  void EraseBackground(TCanvas&) override { SkipEraseBackground(); }
  void Paint(TCanvas& canvas) override { DrawPicture(canvas); }
  void MouseMove(TPoint at) override { TrackMouse(at); }
  HPALETTE Palette() const override { return PicturePalette(); }
  void Changed(Change change) override;

 private:
  static constexpr int kQueueSize = 160000;

  static PerFinger<TPoint> InitFingerSeeds();
  void BuildFingerRegions();
  void FloodFillRegion(TPoint seed);
  void FillNeighbours(TPoint from, TColor seedColor);
  int FingerAt(TPoint at) const;
  static bool PointInList(TPoint at, std::span<const TPoint> points);
  void PaintPoints(std::span<const TPoint> points, TColor color);
  void TrackMouse(TPoint at);

  // What lies behind a transparent picture must show.
  static void SkipEraseBackground() {}
  void DrawPicture(TCanvas& canvas);
  TBounds GetDestRect() const;
  void PictureUpdated();
  HPALETTE PicturePalette() const;
  bool ApplyPaletteChange();
  void Progress(const TProgress& progress);

  TPicture FPicture;
  bool FTransparent = false;
  bool FPainting = false;
  bool FStretch = false;
  // The running fill: its queue, which is also its record of the points found, and its visited marks.
  int FPointCount = 0;
  TPoint FPoints[kQueueSize];
  std::vector<bool> FVisited;
  // From the control's coordinates to the picture's.
  float FScaleX = 1, FScaleY = 1;
  PerFinger<std::vector<TPoint>> FRegions;
  const PerFinger<TPoint> FSeeds = InitFingerSeeds();
};

}  // namespace plindo

/*
 * Replaces the bitmap, and reports both that and later drawing on its canvas through OnChange.
 */
#include "platform/ui/Picture.h"

namespace plindo {

void TPicture::Assign(const TBitmap* graphic) {
  Take(graphic ? std::make_unique<TBitmap>(*graphic) : nullptr);
}

void TPicture::LoadFromResource(const char* name) {
  if (OnProgress) OnProgress({TProgressStage::kStarting});
  // Loaded in full before Take lets go of the old bitmap.
  Take(std::make_unique<TBitmap>(name));
  if (OnProgress) OnProgress({TProgressStage::kEnding, 100, true, {0, 0, Width(), Height()}});
}

void TPicture::Take(std::unique_ptr<TBitmap> graphic) {
  FGraphic = std::move(graphic);
  // Each bitmap brings its own canvas, so the handler is set anew.
  if (FGraphic) FGraphic->Canvas().OnChange = [this] { Changed(); };
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange();
}

}  // namespace plindo

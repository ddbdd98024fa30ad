// The place in which a control keeps a bitmap, and which tells the control when that changes.
#pragma once

#include "platform/ui/Bitmap.h"

namespace plindo {

enum class TProgressStage { kStarting, kRunning, kEnding };

struct TProgress {
  TProgressStage stage = TProgressStage::kStarting;
  int percentDone = 0;
  bool redrawNow = false;
  TBounds area = {};
  std::string message = {};
};

using TProgressEvent = std::function<void(const TProgress&)>;

class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;

  std::function<void()> OnChange;
  TProgressEvent OnProgress;

  // Null while the picture is empty.
  TBitmap* Graphic() const { return FGraphic.get(); }
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // Takes a copy; null empties the picture.
  void Assign(const TBitmap* graphic);
  // The picture stays as it was when this raises.
  void LoadFromResource(const char* name);

 private:
  void Take(std::unique_ptr<TBitmap> graphic);
  void Changed();

  std::unique_ptr<TBitmap> FGraphic;
};

}  // namespace plindo

#pragma once
#include <cstdint>

#include "public/rdcontrol/graphics/Bitmap.h"
#include "public/rdcontrol/graphics/Rect.h"

// The kept image of what lies beneath a translucent windowed control, taken from the surface it
// paints onto before it paints. The picture only grows: when the control outgrows it, it is
// enlarged to the control's size plus the larger of 200 pixels and a third of that size, so a
// control that is resized a little does not reallocate on every paint. Tick is the tick count at
// which the content was taken, 0 when there is none; Invalid is the union of the areas
// invalidated since.
class TBeneathImage {
 public:
  // Copies the width x height pixels of source at `at` (pixels outside source are transparent).
  void Take(const TBitmap& source, TPoint at, int width, int height, int64_t tick);
  // Drops the content (a move, resize, show or hide, or a repaint of the control).
  void Discard();
  // Records an invalidated area (control coordinates) and drops the content.
  void Invalidated(const TRect& area);

  bool HasContent() const { return FTick != 0; }
  int64_t Tick() const { return FTick; }
  const TRect& Invalid() const { return FInvalid; }
  // The kept picture; its top-left width x height pixels are the content.
  const TBitmap& Picture() const { return FPicture; }

 private:
  TBitmap FPicture;
  int64_t FTick{0};
  TRect FInvalid;
};

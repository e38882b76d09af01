/*
 * Fills a grow-only picture with a clipped copy of a source area and records when that copy was
 * taken.
 */
#include "public/rdcontrol/controls/BeneathImage.h"

#include <algorithm>
#include <cstring>

void TBeneathImage::Take(const TBitmap& source, TPoint at, int width, int height, int64_t tick) {
  if (width <= 0 || height <= 0) return;
  if (FPicture.Width() < width || FPicture.Height() < height) {
    // Example: a 300x100 take on an empty picture sizes it to 500x300. If SetSize fails, nothing
    // changes and the old content and tick stay.
    if (!FPicture.SetSize(std::max(FPicture.Width(), width + std::max(200, width / 3)),
                          std::max(FPicture.Height(), height + std::max(200, height / 3))))
      return;
  }
  for (int y = 0; y < height; ++y) {
    TPixel* row = FPicture.Row(y);
    std::fill_n(row, width, TPixel(0));
    const int sy = at.Y + y;
    if (sy < 0 || sy >= source.Height()) continue;
    // Clips the columns to the source; rows and columns outside it keep the zero fill.
    const int from = std::max(0, -at.X), to = std::min(width, source.Width() - at.X);
    if (from < to) std::memcpy(row + from, source.Row(sy) + at.X + from, size_t(to - from) * sizeof(TPixel));
  }
  // Clamped to at least 1 because 0 means no content.
  FTick = std::max<int64_t>(tick, 1);
  FInvalid = {};
}

void TBeneathImage::Discard() {
  FTick = 0;
}

void TBeneathImage::Invalidated(const TRect& area) {
  FInvalid = FInvalid.Union(area);
  FTick = 0;
}

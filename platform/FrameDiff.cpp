/*
 * Finds changed rectangles by comparing two packed 4-byte-per-pixel frames row by row within
 * horizontal bands. Each changed row is narrowed to its first and last differing pixel, and a
 * band's rectangle is the union of those spans over its changed rows. A band's rectangle joins the
 * previous one when it starts close below it and their column ranges overlap.
 */
#include "platform/FrameDiff.h"

#include <algorithm>
#include <cstring>

namespace {

// The first and one past the last differing pixel of a row; first == last when none differ.
bool SamePixel(const uint8_t* a, const uint8_t* b, int x) {
  return std::memcmp(a + size_t(x) * 4, b + size_t(x) * 4, 4) == 0;
}

void RowSpan(const uint8_t* a, const uint8_t* b, int width, int& first, int& last) {
  // An identical row leaves first == last == width; ChangedRects calls this only for rows that
  // differ.
  first = 0;
  while (first < width && SamePixel(a, b, first)) ++first;
  last = width;
  while (last > first && SamePixel(a, b, last - 1)) --last;
}

}  // namespace

std::vector<TWindowRect> ChangedRects(const uint8_t* previous, const uint8_t* current, int width, int height,
                                      int bandRows) {
  std::vector<TWindowRect> rects;
  if (width <= 0 || height <= 0) return rects;
  if (!previous) {
    rects.push_back({0, 0, width, height});
    return rects;
  }
  bandRows = std::max(bandRows, 1);
  const size_t stride = size_t(width) * 4;
  for (int top = 0; top < height; top += bandRows) {
    const int bottom = std::min(top + bandRows, height);
    int left = width, right = 0, firstRow = -1, lastRow = -1;
    for (int y = top; y < bottom; ++y) {
      const uint8_t* a = previous + size_t(y) * stride;
      const uint8_t* b = current + size_t(y) * stride;
      if (std::memcmp(a, b, stride) == 0) continue;
      int first = 0, last = 0;
      RowSpan(a, b, width, first, last);
      left = std::min(left, first);
      right = std::max(right, last);
      if (firstRow < 0) firstRow = y;
      lastRow = y;
    }
    if (firstRow < 0) continue;
    const TWindowRect band{left, firstRow, right - left, lastRow - firstRow + 1};
    // Join the rectangle above when this band continues it with an overlapping span.
    if (!rects.empty()) {
      TWindowRect& above = rects.back();
      // Joins only when the rectangle above ends within bandRows - 1 rows of this band's first
      // changed row and the columns overlap. E.g. bandRows 16, above ending at row 10, band
      // starting at row 20: 10 >= 5, so one rectangle covers both.
      const bool touches = above.Top + above.Height >= band.Top - bandRows + 1 &&
                           above.Top + above.Height <= band.Top && above.Left < band.Left + band.Width &&
                           band.Left < above.Left + above.Width;
      if (touches) {
        const int l = std::min(above.Left, band.Left);
        const int r = std::max(above.Left + above.Width, band.Left + band.Width);
        above = {l, above.Top, r - l, band.Top + band.Height - above.Top};
        continue;
      }
    }
    rects.push_back(band);
  }
  return rects;
}

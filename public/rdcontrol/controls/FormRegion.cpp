#include "public/rdcontrol/controls/FormRegion.h"

#include <algorithm>
#include <cmath>

#include "public/rdcontrol/controls/EllipseSize.h"

namespace {

// How far row y (of height rows) is cut in from each side. The corner sizes are already
// limited to the window.
int RowInset(int y, int height, int cornerW, int cornerH, bool ellipse) {
  if (cornerW <= 0 || cornerH <= 0) return 0;
  // Distance of the row's centre into the corner band, 0 outside it.
  const double centre = y + 0.5;
  double depth = 0;
  if (ellipse) {
    const double ry = cornerH / 2.0, rx = cornerW / 2.0;
    if (centre < ry)
      depth = ry - centre;
    else if (centre > height - ry)
      depth = centre - (height - ry);
    if (depth <= 0) return 0;
    const double t = depth / ry;
    return int(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - t * t))));
  }
  if (centre < cornerH)
    depth = cornerH - centre;
  else if (centre > height - cornerH)
    depth = centre - (height - cornerH);
  if (depth <= 0) return 0;
  return int(std::lround(cornerW * depth / cornerH));
}

}  // namespace

std::optional<std::vector<TWindowRect>> FormRegion(int width, int height, const TEllipseSize& corners,
                                                   bool minimizedOrMaximized) {
  if ((corners.FWidth == 0 && corners.FHeight == 0) || minimizedOrMaximized || width <= 0 || height <= 0)
    return std::nullopt;
  // A rounded corner's ellipse may take the whole side; a cut corner at most half of it.
  const int limitW = corners.FEllipse ? width : width / 2, limitH = corners.FEllipse ? height : height / 2;
  const int cornerW = std::clamp(std::abs(corners.FWidth), 0, limitW);
  const int cornerH = std::clamp(std::abs(corners.FHeight), 0, limitH);
  std::vector<TWindowRect> rects;
  for (int y = 0; y < height; ++y) {
    const int inset = std::min(RowInset(y, height, cornerW, cornerH, corners.FEllipse), width / 2);
    const TWindowRect row{inset, y, width - 2 * inset, 1};
    if (row.Width <= 0) continue;
    TWindowRect* last = rects.empty() ? nullptr : &rects.back();
    if (last && last->Left == row.Left && last->Width == row.Width && last->Top + last->Height == y)
      ++last->Height;
    else
      rects.push_back(row);
  }
  return rects;
}

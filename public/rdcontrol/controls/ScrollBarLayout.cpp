/*
 * Pure functions on scroll bar metrics. The layout places the track between the two arrows and
 * sizes and places the thumb. The thumb-to-position mapping inverts that layout by computing it
 * first.
 */
#include "public/rdcontrol/controls/ScrollBarLayout.h"

#include <algorithm>
#include <cmath>

int ScrollBarMaxPosition(const TScrollBarMetrics& m) {
  return std::max(m.Min, m.Page > 0 ? m.Max - m.Page + 1 : m.Max);
}

bool ScrollBarScrollable(const TScrollBarMetrics& m) {
  return m.Enabled && m.Max > m.Min && m.Page <= m.Max - m.Min;
}

TScrollBarLayout LayoutScrollBar(const TScrollBarMetrics& m) {
  TScrollBarLayout l;
  l.TrackStart = m.ArrowLength;
  l.TrackLength = std::max(0, m.Length - 2 * m.ArrowLength);
  if (!ScrollBarScrollable(m)) {
    l.ThumbStart = l.TrackStart;
    return l;
  }
  const int range = m.Max - m.Min;
  // The thumb is proportional to the page's share of the range. Example: length 200 with 16-pixel
  // arrows gives a track of 168; Min 0, Max 99 and Page 10 give 168*10/100, about 17, then raised
  // to MinThumb and capped at the track length.
  const int proportional = int(std::lround(double(l.TrackLength) * m.Page / (range + 1)));
  l.ThumbLength = std::min(l.TrackLength, std::max(proportional, m.MinThumb));
  const int travel = ScrollBarMaxPosition(m) - m.Min;
  const int offset = std::clamp(m.Position, m.Min, ScrollBarMaxPosition(m)) - m.Min;
  l.ThumbStart = l.TrackStart +
                 (travel > 0 ? int(std::lround(double(l.TrackLength - l.ThumbLength) * offset / travel)) : 0);
  return l;
}

int ScrollBarPositionForThumb(const TScrollBarMetrics& m, int thumbStart) {
  const TScrollBarLayout l = LayoutScrollBar(m);
  const int room = l.TrackLength - l.ThumbLength;
  if (room <= 0) return m.Min;
  const int travel = ScrollBarMaxPosition(m) - m.Min;
  const int at = std::clamp(thumbStart - l.TrackStart, 0, room);
  return m.Min + int(std::lround(double(at) * travel / room));
}

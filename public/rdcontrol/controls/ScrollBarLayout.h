#pragma once

// Where the parts of a scroll bar lie along its length, from its range, page and position: the
// arithmetic of a picture scroll bar, apart from pictures and input.
struct TScrollBarMetrics {
  int Length{0};       // the bar's length along its direction
  int ArrowLength{0};  // each arrow button; 0 without arrows
  int MinThumb{0};     // the smallest thumb the track pictures allow
  int Min{0};
  int Max{100};
  int Page{0};
  int Position{0};
  bool Enabled{true};
};

struct TScrollBarLayout {
  int TrackStart{0};
  int TrackLength{0};
  int ThumbStart{0};
  int ThumbLength{0};  // 0: no thumb (disabled, or the page covers the whole range)
};

// The highest position: the last page starts there (Max itself without a page).
int ScrollBarMaxPosition(const TScrollBarMetrics& m);
// Whether there is anything to scroll: enabled and the page smaller than the range.
bool ScrollBarScrollable(const TScrollBarMetrics& m);
TScrollBarLayout LayoutScrollBar(const TScrollBarMetrics& m);
// The position whose thumb starts at thumbStart (dragging), within Min and the highest position.
int ScrollBarPositionForThumb(const TScrollBarMetrics& m, int thumbStart);

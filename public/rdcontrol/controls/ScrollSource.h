#pragma once

// What a scroll bar attached to a scrolled control reads and drives: the control's range, page
// and first shown position, and scrolling it to a position.
class TScrollSource {
 public:
  virtual ~TScrollSource() = default;
  virtual void ScrollInfo(int& min, int& max, int& page, int& position) const = 0;
  virtual void ScrollTo(int position) = 0;
};

#pragma once
#include <string>
#include <vector>

class TControl;
class TWinControl;

// One place the keyboard focus can stop at: a control, and which of its stops (a label's links
// are one stop each; other controls have one, index 0).
struct TKeyStop {
  TControl* Control{nullptr};
  int Index{0};

  explicit operator bool() const { return Control != nullptr; }
  friend bool operator==(const TKeyStop&, const TKeyStop&) = default;
};

// The keyboard focus chain of a window: the stops a user can act on (TControl::KeyStopCount)
// among the controls that are visible up to the window, enabled and not empty, in this order:
// within one parent the children go in reading order (rows top to bottom, each row left to
// right; a child belongs to the row of the first child when its top lies above that child's
// vertical middle), except that windowed children with a TabOrder keep the places of that
// reading order among themselves in TabOrder. A windowed child's own stop comes before its
// children's; a control's several stops go in their index order.
class TFocusChain {
 public:
  // Every stop under root (root's own stop not included), in chain order.
  static std::vector<TKeyStop> Build(TWinControl& root);
  // The stop after (forward) or before from in the chain of root, wrapping round; when from is
  // not in the chain, the first (forward) or last stop. Empty when the chain is.
  static TKeyStop Next(TWinControl& root, const TKeyStop& from, bool forward);
  // Whether a stop is still in its window's chain: the control visible up to its window and
  // enabled, and the index still one of its stops.
  static bool Available(const TKeyStop& stop);
  // The stop's name in reports: the control's name, with "#index" for a control of several.
  static std::string Name(const TKeyStop& stop);
};

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A picture for the notification area: ARGB32 pixels in network byte order (A, R, G, B bytes),
// rows top down without padding, alpha not premultiplied.
struct TTrayPixmap {
  int Width{0};
  int Height{0};
  std::vector<uint8_t> Argb;
  bool operator==(const TTrayPixmap&) const = default;
};

// What the desktop's tray reports about a click on the item: a StatusNotifierItem host reports
// whole clicks (Activate, SecondaryActivate, ContextMenu), an XEmbed tray the single buttons.
enum class TTrayClick {
  Activate,
  SecondaryActivate,
  ContextMenu,
  LeftDown,
  LeftUp,
  LeftDouble,
  RightDown,
  RightUp,
  RightDouble
};

// One icon in the desktop's notification area. Show puts it there (again after a tray restart),
// Hide takes it away; picture and tool tip may change at any time and reach the tray as they do.
class TTrayItem {
 public:
  virtual ~TTrayItem() = default;
  // False when the desktop offers no way to show the item (no session bus).
  virtual bool Show() = 0;
  virtual void Hide() = 0;
  virtual bool Shown() const = 0;
  virtual void SetIcon(const TTrayPixmap& icon) = 0;
  virtual void SetToolTip(const std::string& text) = 0;

  // A click at the screen position the tray sends.
  std::function<void(TTrayClick click, int x, int y)> OnClick;
  // The wheel over the item: delta in steps, horizontal or vertical.
  std::function<void(int delta, bool horizontal)> OnScroll;
  // A new tray came up (the previous one restarted): shown items must be shown again.
  std::function<void()> OnTrayCreated;
};

#pragma once
#include "public/rdcontrol/controls/ControlTypes.h"
#include "public/rdcontrol/controls/DesignRect.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdScrollBarImages.h"
#include "public/rdcontrol/controls/ScrollBarLayout.h"
#include "public/rdcontrol/controls/WinControl.h"

class TScrollSource;

// The library's picture scroll bar: range, page and position, drawn from the thirteen pictures
// of AllSkinImage (arrows, background, thumb; hot pictures under the mouse). Arrows scroll by
// SmallChange, the track by a page, the wheel by twice SmallChange per notch; the thumb drags.
// Attached to a scrolled control (the combo box's list), it mirrors that control's range and
// scrolls it. With AutoHide the bar hides while there is nothing to scroll.
class TRdScrollBar : public TWinControl {
  QVB_PERSISTENT(TRdScrollBar)

 public:
  enum TPart { spNone, spArrowBack, spArrowForward, spTrackBack, spTrackForward, spThumb };

  explicit TRdScrollBar(TComponent* owner = nullptr);

  int Position() const { return FPosition; }
  // Sets the position (clamped to the range) and fires OnChange when it changed.
  void SetPosition(int v);
  void SetParams(int min, int max, int page, int position);
  TRdScrollBarImages& AllSkinImage() { return FImages; }

  // The scrolled control, or null; Sync reads its range, page and position again.
  void Attach(TScrollSource* source);
  void Sync();

  TScrollBarMetrics Metrics() const;
  TScrollBarLayout Layout() const { return LayoutScrollBar(Metrics()); }
  bool Scrollable() const { return ScrollBarScrollable(Metrics()); }
  TPart PartAt(int x, int y) const;
  TPart HotPart() const { return FHot; }
  // A user's scroll to a position: OnScroll, the new position, the attached control follows.
  void ScrollBy(int delta);
  void ScrollTo(int position);
  bool MouseWheel(int delta, uint32_t shift, int x, int y) override;
  void Paint(TPainter& painter) override;
  void Loaded() override;

  TNotifyEvent OnChange;
  TNotifyEvent OnScroll;
  TNotifyEvent OnTrackEnd;

  TScrollBarKind FKind{sbVertical};
  int FMin{0};
  int FMax{100};
  int FPageSize{0};
  int FSmallChange{1};
  int FLargeChange{1};
  bool FAutoArrow{false}, FAllowArrow{true}, FAutoSize{false}, FAutoHide{false}, FAutoCenter{false};

 protected:
  void MouseDown(TMouseButton button, uint32_t shift, int x, int y) override;
  void MouseMove(uint32_t shift, int x, int y) override;
  void MouseUp(TMouseButton button, uint32_t shift, int x, int y) override;
  void MouseLeave() override;

 private:
  bool Vertical() const { return FKind == sbVertical; }
  int Along(int x, int y) const { return Vertical() ? y : x; }
  int PictureLength(const TPicture& p) const { return Vertical() ? p.Height() : p.Width(); }
  // The part [start, start + length) of the bar as a rectangle.
  TRect Span(int start, int length) const;
  // Hides or shows the bar (AutoHide) and takes the background picture's thickness (AutoSize).
  void UpdateAppearance();
  void SetHot(TPart part);
  void PaintThumb(TPainter& painter, const TRect& r);
  const TPicture& Pic(int index, int hotIndex, bool hot);

  int FPosition{0};
  TRdScrollBarImages FImages;
  TScrollSource* FSource{nullptr};
  TPart FHot{spNone};
  bool FDragging{false};
  int FDragOffset{0};  // from the thumb's start to the press
};

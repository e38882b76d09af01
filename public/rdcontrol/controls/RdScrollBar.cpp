/*
 * Implements the picture scroll bar's hit testing, mouse handling and painting on top of the
 * shared scroll bar metrics. Metrics gathers length, range, page, position and the lengths taken
 * from the pictures; LayoutScrollBar turns them into the track and thumb spans that PartAt, the
 * mouse handlers and Paint all use. A user's scroll goes through ScrollTo, while SetParams and
 * Sync set the range from outside.
 */
#include "public/rdcontrol/controls/RdScrollBar.h"

#include <algorithm>

#include "public/rdcontrol/controls/ScrollSource.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {

// These are indices for FImages.Image; each hot index is its normal index plus one.
enum {
  kBtnBack,
  kBtnBackHot,
  kBtnForward,
  kBtnForwardHot,
  kBgTop,
  kBg,
  kBgBottom,
  kTrackTop,
  kTrackTopHot,
  kTrackCenter,
  kTrackCenterHot,
  kTrackBottom,
  kTrackBottomHot
};

constexpr int kWheelNotch = 120;
constexpr TColor kPlainTrack = 0xE8E8E8;  // the track without a background picture

}  // namespace

const TClassInfo& TRdScrollBar::StaticClass() {
  using C = TRdScrollBar;
  static const TClassInfo info = TPropertyTable<C>("TRdScrollBar", &TWinControl::StaticClass())
                                     .Creatable()
                                     .EnumField("Kind", ScrollBarKindNames(), &C::FKind, sbVertical)
                                     .IntField("Min", &C::FMin, 0)
                                     .IntField("Max", &C::FMax, 100)
                                     .IntField("PageSize", &C::FPageSize, 0)
                                     .Integer("Position", &C::Position, &C::SetPosition, 0)
                                     .IntField("SmallChange", &C::FSmallChange, 1)
                                     .IntField("LargeChange", &C::FLargeChange, 1)
                                     .BoolField("AutoArrow", &C::FAutoArrow, false)
                                     .BoolField("AllowArrow", &C::FAllowArrow, true)
                                     .BoolField("AutoSize", &C::FAutoSize, false)
                                     .BoolField("AutoHide", &C::FAutoHide, false)
                                     .BoolField("AutoCenter", &C::FAutoCenter, false)
                                     .Object("AllSkinImage", &C::AllSkinImage)
                                     .Event("OnScroll")
                                     .Event("OnChange")
                                     .Event("OnTrackEnd")
                                     .Build();
  return info;
}

TRdScrollBar::TRdScrollBar(TComponent* owner) : TWinControl(owner) {
  InitBounds(0, 0, 16, 121);
}

void TRdScrollBar::Loaded() {
  TWinControl::Loaded();
  // UpdateAppearance returns early while loading, so it runs here once the properties are in.
  UpdateAppearance();
}

void TRdScrollBar::SetPosition(int v) {
  // While loading, the range may still follow.
  if (!IsLoading()) v = std::clamp(v, FMin, ScrollBarMaxPosition(Metrics()));
  if (v == FPosition) return;
  FPosition = v;
  if (OnChange && !IsLoading()) OnChange(this);
  Invalidate();
}

void TRdScrollBar::SetParams(int min, int max, int page, int position) {
  FMin = min;
  FMax = std::max(min, max);
  FPageSize = std::max(0, page);
  SetPosition(position);
  // SetPosition does not clamp while loading, so the new range is applied here in either case.
  FPosition = std::clamp(FPosition, FMin, ScrollBarMaxPosition(Metrics()));
  // AutoSize and AutoHide are reapplied because the new range may have made the bar scrollable or
  // not.
  UpdateAppearance();
  Invalidate();
}

void TRdScrollBar::Attach(TScrollSource* source) {
  FSource = source;
  Sync();
}

void TRdScrollBar::Sync() {
  // Without a source the bar keeps its own range.
  if (!FSource) return;
  int min = 0, max = 0, page = 0, position = 0;
  FSource->ScrollInfo(min, max, page, position);
  SetParams(min, max, page, position);
}

TScrollBarMetrics TRdScrollBar::Metrics() const {
  TScrollBarMetrics m;
  m.Length = Vertical() ? Height() : Width();
  m.Min = FMin;
  m.Max = FMax;
  m.Page = FPageSize;
  m.Position = FPosition;
  m.Enabled = EffectivelyEnabled();
  const TRdScrollBarImages& images = FImages;
  const TPicture& back = images.Image(kBtnBack);
  // Arrows need AllowArrow and a back-arrow picture; with AutoArrow they also vanish while there
  // is nothing to scroll.
  const bool arrows = FAllowArrow && !back.Empty() && !(FAutoArrow && !ScrollBarScrollable(m));
  m.ArrowLength = arrows ? PictureLength(back) : 0;
  m.MinThumb = PictureLength(images.Image(kTrackTop)) + PictureLength(images.Image(kTrackBottom));
  return m;
}

TRect TRdScrollBar::Span(int start, int length) const {
  return Vertical() ? TRect::FromSize(0, start, Width(), length)
                    : TRect::FromSize(start, 0, length, Height());
}

TRdScrollBar::TPart TRdScrollBar::PartAt(int x, int y) const {
  const TScrollBarMetrics m = Metrics();
  const TScrollBarLayout l = LayoutScrollBar(m);
  const int at = Along(x, y);
  // The tests go in order: outside the bar, the arrows, then the track. With no thumb the track
  // answers spNone, so presses there do nothing.
  if (at < 0 || at >= m.Length) return spNone;
  if (at < l.TrackStart) return spArrowBack;
  if (at >= l.TrackStart + l.TrackLength) return spArrowForward;
  if (l.ThumbLength == 0) return spNone;
  if (at < l.ThumbStart) return spTrackBack;
  if (at >= l.ThumbStart + l.ThumbLength) return spTrackForward;
  return spThumb;
}

void TRdScrollBar::ScrollTo(int position) {
  // The target is clamped before OnScroll, which fires while Position still holds the old value;
  // the source moves before SetPosition fires OnChange.
  position = std::clamp(position, FMin, ScrollBarMaxPosition(Metrics()));
  if (OnScroll) OnScroll(this);
  if (FSource) FSource->ScrollTo(position);
  SetPosition(position);
}

void TRdScrollBar::ScrollBy(int delta) {
  ScrollTo(FPosition + delta);
}

bool TRdScrollBar::MouseWheel(int delta, uint32_t, int, int) {
  if (!Scrollable() || delta == 0) return false;
  // Example: delta 240 is 2 notches and scrolls by -4 x SmallChange. Delta 60 gives 0 notches,
  // raised to 1, so small wheel steps still move the bar.
  int notches = delta / kWheelNotch;
  if (notches == 0) notches = delta > 0 ? 1 : -1;
  // A notch away from the user scrolls back (up or left).
  ScrollBy(-notches * 2 * FSmallChange);
  return true;
}

void TRdScrollBar::MouseDown(TMouseButton button, uint32_t shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Scrollable()) return;
  // Track presses move by PageSize, or by LargeChange when there is no page.
  const int page = FPageSize > 0 ? FPageSize : FLargeChange;
  switch (PartAt(x, y)) {
    case spArrowBack:
      ScrollBy(-FSmallChange);
      break;
    case spArrowForward:
      ScrollBy(FSmallChange);
      break;
    case spTrackBack:
      ScrollBy(-page);
      break;
    case spTrackForward:
      ScrollBy(page);
      break;
    case spThumb:
      FDragging = true;
      // The offset keeps the thumb under the same point of the pointer while dragging.
      FDragOffset = Along(x, y) - Layout().ThumbStart;
      break;
    case spNone:
      break;
  }
}

void TRdScrollBar::MouseMove(uint32_t shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  if (FDragging) {
    // The thumb's new start, the pointer minus the offset, maps back to a position. Only a real
    // change scrolls, so moves that change nothing raise no OnScroll.
    const int position = ScrollBarPositionForThumb(Metrics(), Along(x, y) - FDragOffset);
    if (position != FPosition) ScrollTo(position);
    return;
  }
  // The hot part follows the pointer only while no drag is running.
  SetHot(PartAt(x, y));
}

void TRdScrollBar::MouseUp(TMouseButton button, uint32_t shift, int x, int y) {
  TWinControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !FDragging) return;
  FDragging = false;
  SetHot(PartAt(x, y));
  if (OnTrackEnd) OnTrackEnd(this);
}

void TRdScrollBar::MouseLeave() {
  TWinControl::MouseLeave();
  // Leaving during a drag keeps the hot part, and the thumb stays drawn hot through FDragging.
  if (!FDragging) SetHot(spNone);
}

void TRdScrollBar::SetHot(TPart part) {
  if (part == FHot) return;
  FHot = part;
  Invalidate();
}

void TRdScrollBar::UpdateAppearance() {
  if (IsLoading()) return;
  const TPicture& bg = FImages.Image(kBg);
  if (FAutoSize && !bg.Empty()) {
    // The bar's thickness comes from the background picture: its width for a vertical bar, its
    // height for a horizontal one.
    const int thickness = Vertical() ? bg.Width() : bg.Height();
    if (Vertical() && Width() != thickness) SetWidth(thickness);
    if (!Vertical() && Height() != thickness) SetHeight(thickness);
  }
  if (FAutoHide) SetVisible(ScrollBarScrollable(Metrics()));
}

const TPicture& TRdScrollBar::Pic(int index, int hotIndex, bool hot) {
  const TPicture& h = FImages.Image(hotIndex);
  return hot && !h.Empty() ? h : FImages.Image(index);
}

void TRdScrollBar::PaintThumb(TPainter& painter, const TRect& r) {
  const bool hot = FHot == spThumb || FDragging;
  const TNineGrid* grid = &FImages.TrackOption().Grid();
  const TPicture& top = Pic(kTrackTop, kTrackTopHot, hot);
  const TPicture& center = Pic(kTrackCenter, kTrackCenterHot, hot);
  const TPicture& bottom = Pic(kTrackBottom, kTrackBottomHot, hot);
  const int length = Vertical() ? r.Height() : r.Width();
  const int start = Vertical() ? r.Top : r.Left;
  // Without a centre and with at most one end picture, that one picture is drawn over the whole
  // thumb through the grid, with a plain rounded rectangle when it is not drawn.
  if (center.Empty() && (top.Empty() || bottom.Empty())) {
    // One end picture alone stands for the whole thumb.
    const TPicture& only = top.Empty() ? bottom : top;
    if (!only.Draw(painter, r, grid)) painter.FillRoundRect(r, 3, 0x9A9A9A);
    return;
  }
  // The top end takes up to the whole length and the bottom end takes what is left. A thumb 20
  // long with 12-pixel ends gets 12 and 8, and an empty middle.
  const int topLength = std::min(PictureLength(top), length);
  const int bottomLength = std::min(PictureLength(bottom), length - topLength);
  // The ends are drawn at their own size without the grid; only the centre is stretched over the
  // middle through it.
  top.Draw(painter, Span(start, topLength));
  bottom.Draw(painter, Span(start + length - bottomLength, bottomLength));
  const TRect middle = Span(start + topLength, length - topLength - bottomLength);
  if (!center.Empty()) center.Draw(painter, middle, grid);
}

void TRdScrollBar::Paint(TPainter& painter) {
  const TScrollBarMetrics m = Metrics();
  const TScrollBarLayout l = LayoutScrollBar(m);
  // Background: its top and bottom ends at their own length, the middle over the rest.
  const TPicture& bgTop = FImages.Image(kBgTop);
  const TPicture& bgBottom = FImages.Image(kBgBottom);
  // Example: length 121 with 10-pixel ends gives 10 each and a middle Span(10, 101). Ends longer
  // than the bar are cut, so the three parts never overrun it.
  const int topLength = bgTop.Empty() ? 0 : std::min(PictureLength(bgTop), m.Length);
  const int bottomLength = bgBottom.Empty() ? 0 : std::min(PictureLength(bgBottom), m.Length - topLength);
  bgTop.Draw(painter, Span(0, topLength));
  bgBottom.Draw(painter, Span(m.Length - bottomLength, bottomLength));
  const TRect middle = Span(topLength, m.Length - topLength - bottomLength);
  // When the background picture is not drawn, the middle gets a plain fill.
  if (!FImages.Image(kBg).Draw(painter, middle, &FImages.ScrollBgOption().Grid()))
    painter.FillRect(middle, kPlainTrack);
  if (m.ArrowLength > 0) {
    Pic(kBtnBack, kBtnBackHot, FHot == spArrowBack).Draw(painter, Span(0, m.ArrowLength));
    Pic(kBtnForward, kBtnForwardHot, FHot == spArrowForward)
        .Draw(painter, Span(m.Length - m.ArrowLength, m.ArrowLength));
  }
  if (l.ThumbLength > 0) PaintThumb(painter, Span(l.ThumbStart, l.ThumbLength));
}

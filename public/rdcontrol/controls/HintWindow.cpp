/*
 * Measures, draws and places the hint. Measure and Render lay the text out with the same font,
 * wrap width and format, so the bitmap Render makes is exactly the size Measure reports. ShowAt
 * renders first, then places the window by that bitmap's size on the work area of the monitor
 * under the pointer. It creates the native window on the first call and reuses it after that. Hide
 * destroys the window, so the next ShowAt creates a new one.
 */
#include "public/rdcontrol/controls/HintWindow.h"

#include <algorithm>

#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "public/rdcontrol/graphics/WindowFrame.h"

namespace {

TTextFormat HintFormat() {
  TTextFormat f;
  f.WordWrap = true;
  return f;
}

// The monitor whose area holds the point; the primary one when none does.
TWindowRect WorkAreaAt(TPoint p) {
  TWindowSystem& ws = TWindowSystem::Current();
  for (const TMonitorInfo& m : ws.Monitors()) {
    const TWindowRect& b = m.Bounds;
    // The bounds are half-open: a point at Left + Width or Top + Height is outside this monitor.
    if (p.X >= b.Left && p.X < b.Left + b.Width && p.Y >= b.Top && p.Y < b.Top + b.Height) return m.WorkArea;
  }
  return ws.PrimaryMonitor().WorkArea;
}

}  // namespace

THintWindow::THintWindow() = default;
THintWindow::~THintWindow() = default;

TFont THintWindow::HintFont() {
  TFont f;
  f.Name = "Roboto";
  f.Height = -12;
  f.Color = TextColor;
  return f;
}

TSize THintWindow::Measure(const std::string& text) {
  // The layout box is MaxTextWidth wide and 65536 tall, so only the width limits the text; Right
  // is the widest line.
  const TTextLayout layout(HintFont(), text, {0, 0, MaxTextWidth, 1 << 16}, HintFormat());
  const TRect b = layout.Bounds();
  // Each side adds its padding plus one pixel for the frame: a 100 x 15 text gives a 112 x 23
  // hint.
  return {b.Right + 2 * (PaddingX + 1), b.Height() + 2 * (PaddingY + 1)};
}

int THintWindow::LineCount(const std::string& text) {
  const TTextLayout layout(HintFont(), text, {0, 0, MaxTextWidth, 1 << 16}, HintFormat());
  // Empty text still counts as one line.
  return std::max(1, int(layout.Lines().size()));
}

TWindowRect THintWindow::Place(TPoint pointer, TSize size, const TWindowRect& area) {
  int left = pointer.X + PointerOffsetX;
  int top = pointer.Y + PointerOffsetY;
  const int right = area.Left + area.Width, bottom = area.Top + area.Height;
  // The right edge is checked first and the left edge second, so a hint wider than the work area
  // is aligned to the area's left edge.
  if (left + size.Width > right) left = right - size.Width;
  if (left < area.Left) left = area.Left;
  // No room below: above the pointer, clear of it.
  if (top + size.Height > bottom) top = pointer.Y - size.Height - 2;
  // Above the pointer may run past the top, so the top is clamped last and the hint may then cover
  // the pointer.
  if (top < area.Top) top = area.Top;
  return {left, top, size.Width, size.Height};
}

TBitmap THintWindow::Render(const std::string& text) {
  const TSize size = Measure(text);
  TBitmap bitmap(size.Width, size.Height);
  TPainter painter(bitmap);
  const TRect all{0, 0, size.Width, size.Height};
  painter.FillRect(all, FillColor);
  painter.FrameRect(all, FrameColor);
  // The text box starts inside the frame and padding and is MaxTextWidth wide, as in Measure, so
  // the wrapping matches the measured size.
  const TRect textBox{1 + PaddingX, 1 + PaddingY, 1 + PaddingX + MaxTextWidth, size.Height - 1 - PaddingY};
  painter.DrawText(TTextLayout(HintFont(), text, textBox, HintFormat()), TextColor);
  return bitmap;
}

void THintWindow::ShowAt(TPoint pointer, const std::string& text) {
  const TBitmap frame = Render(text);
  const TWindowRect bounds = Place(pointer, {frame.Width(), frame.Height()}, WorkAreaAt(pointer));
  if (!FWindow) {
    TWindowParams params;
    params.Bounds = bounds;
    params.Title = text;
    params.Topmost = true;
    params.ShowInTaskbar = false;
    params.Popup = true;
    FWindow = TWindowSystem::Current().CreateNativeWindow(params);
  } else {
    FWindow->SetBounds(bounds);
    FWindow->SetTitle(text);
  }
  FText = text;
  // The frame is complete before the window shows: no paint request is needed.
  FWindow->OnPaint = [this] {
    if (FWindow) ShowBitmapInWindow(*FWindow, Render(FText));
  };
  ShowBitmapInWindow(*FWindow, frame);
  // Only the first ShowAt makes the window appear; later calls just move it and give it the new
  // frame.
  if (!FWindow->Visible()) FWindow->Show(false);
}

void THintWindow::Hide() {
  // Destroying the native window is what makes Visible false and NativeWindow null.
  FWindow.reset();
  FText.clear();
}

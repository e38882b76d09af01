// TRdFormShadowBg: composing the shadow bitmap and keeping its window behind the form.
#include "public/rdcontrol/controls/RdFormShadowBg.h"

#include <algorithm>
#include <cstdlib>

#include "public/rdcontrol/controls/RdFormSkin.h"
#include "public/rdcontrol/graphics/Painter.h"

TRdFormShadowBg::TRdFormShadowBg(TRdFormSkin* skin) : FSkin(skin) {}

TRdFormShadowBg::~TRdFormShadowBg() = default;

void TRdFormShadowBg::ShowAt(const TWindowRect& bounds, bool topmost, TNativeWindow& form) {
  // This is compared with the old bounds before they are overwritten. A move that keeps the size
  // leaves resized false, so the bitmap is not repainted.
  const bool resized = bounds.Width != FBounds.Width || bounds.Height != FBounds.Height;
  FBounds = bounds;
  // The native window is created on the first call only. Later calls just move or resize it.
  if (!FWindow) {
    TWindowParams params;
    params.Bounds = bounds;
    params.Title = "shadow";
    params.Topmost = topmost;
    params.ShowInTaskbar = false;
    params.Transparent = true;
    params.Owner = &form;
    params.Popup = true;
    FWindow = TWindowSystem::Current().CreateNativeWindow(params);
    FWindow->SetInputPassThrough(true);
  } else if (!(FWindow->Bounds() == bounds)) {
    FWindow->SetBounds(bounds);
  }
  FWindow->SetTopmost(topmost);
  // This is read before FShowing is set. The first call after HideShadow or DestroyWindow counts
  // as appearing and recomposes. Compose runs after FShowing is true, so it also pushes the frame
  // to the window.
  const bool appearing = !FShowing;
  FShowing = true;
  if (appearing || resized) Compose();
  if (!FWindow->Visible()) FWindow->Show(false);
  // The window is restacked on every call, so the shadow stays directly below the form after the
  // form is raised.
  FWindow->RestackBelow(form);
}

void TRdFormShadowBg::HideShadow() {
  if (!FShowing) return;
  FShowing = false;
  if (FWindow) FWindow->Hide();
}

void TRdFormShadowBg::DestroyWindow() {
  FShowing = false;
  FWindow.reset();
}

void TRdFormShadowBg::SetOpacity(int opacity) {
  // Out-of-range values are clamped, e.g. 300 becomes 255 and -5 becomes 0. An unchanged value
  // pushes nothing.
  opacity = std::clamp(opacity, 0, 255);
  if (opacity == FOpacity) return;
  FOpacity = opacity;
  if (FShowing) Push();
}

void TRdFormShadowBg::Compose() {
  if (!FSkin) return;
  // A zero or negative size is composed as 1 x 1.
  const int width = std::max(FBounds.Width, 1), height = std::max(FBounds.Height, 1);
  // The bitmap only grows. For example, a 400 x 300 shadow on a 0 x 0 bitmap allocates 600 x 500;
  // a later 500 x 300 fits and reuses it.
  if (width > FBitmap.Width() || height > FBitmap.Height())
    FBitmap.SetSize(std::max(FBitmap.Width(), width + Slack), std::max(FBitmap.Height(), height + Slack));
  FComposedWidth = width;
  FComposedHeight = height;
  Paint();
  if (FShowing) Push();
}

void TRdFormShadowBg::Paint() {
  const TRdFormSkin& skin = *FSkin;
  TPainter painter(FBitmap);
  const TRect area{0, 0, FComposedWidth, FComposedHeight};
  // Only the composed corner of the bitmap is cleared and painted. Push reads no further than
  // FComposedWidth x FComposedHeight.
  painter.SetClip(area);
  painter.Clear(area);

  const TRdFormSkinBkgOpt& option = skin.PicShadowOption();
  const TNineGrid grid = option.Grid();
  // The shadow picture is nine-grid stretched over the composed area less the four pads.
  skin.PicShadow().Draw(
      painter,
      {option.FPadLeft, option.FPadTop, area.Right - option.FPadRight, area.Bottom - option.FPadBottom},
      &grid);

  const TBorderLines& lines = skin.BorderLines();
  // A negative line width counts by its size.
  const int pen = std::abs(lines.FWidth);
  if (lines.FEnabled && pen != 0 && (lines.FLeft || lines.FTop || lines.FRight || lines.FBottom) &&
      lines.FColor != clNone) {
    // The frame lies just outside the form's outline; a side switched off is pushed out of the
    // clip, so nothing of it shows (not even the corners it shares).
    const TShadowFrame& frame = skin.ShadowFrame();
    const TRect form{frame.FLeft, frame.FTop, area.Right - frame.FRight, area.Bottom - frame.FBottom};
    const TRect outline = form.Inflate(pen, pen);
    const TRect clip{lines.FLeft ? outline.Left : form.Left, lines.FTop ? outline.Top : form.Top,
                     lines.FRight ? outline.Right : form.Right, lines.FBottom ? outline.Bottom : form.Bottom};
    const TEllipseSize& corners = skin.EllipseSize();
    // The corner radius is half the smaller ellipse side, e.g. 12 x 8 gives 4. The outline's
    // radius then adds the pen width, since the outline lies that far outside the form.
    const int radius = corners.FWidth && corners.FHeight ? std::min(corners.FWidth, corners.FHeight) / 2 : 0;
    painter.Save();
    painter.IntersectClip(clip);
    painter.DrawRoundRect(outline, radius + (radius ? pen : 0), ColorToRGB(lines.FColor), pen);
    painter.Restore();
  }

  if (skin.OnShadowPaintEnd) {
    // FCanvas is set only while the handler runs, which reaches it through
    // TRdFormSkin::ShadowCanvas.
    FCanvas = &painter;
    skin.OnShadowPaintEnd(const_cast<TRdFormSkin*>(&skin));
    FCanvas = nullptr;
  }
}

void TRdFormShadowBg::Push() {
  if (!FWindow) return;
  // The row stride is the full bitmap width, which can exceed the composed width.
  const size_t stride = size_t(FBitmap.Width()) * 4;
  const auto* pixels = reinterpret_cast<const uint8_t*>(FBitmap.Pixels());
  // At full opacity the bitmap's pixels are handed over directly with that stride.
  if (FOpacity == 255) {
    FWindow->SetFrame(pixels, FComposedWidth, FComposedHeight, stride, TFramePixelFormat::Rgba);
    return;
  }
  // Premultiplied pixels fade by scaling every channel.
  FFaded.resize(size_t(FComposedWidth) * FComposedHeight * 4);
  uint8_t* out = FFaded.data();
  for (int y = 0; y < FComposedHeight; ++y) {
    const uint8_t* row = pixels + size_t(y) * stride;
    for (int i = 0; i < FComposedWidth * 4; ++i) *out++ = MulDiv255(row[i], unsigned(FOpacity));
  }
  // FFaded is packed row after row at the composed width; the stride argument passed here is 0.
  FWindow->SetFrame(FFaded.data(), FComposedWidth, FComposedHeight, 0, TFramePixelFormat::Rgba);
}

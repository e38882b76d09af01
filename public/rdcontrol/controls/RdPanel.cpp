/*
 * Composites the panel and its children through the off-screen FLayer. PaintTree paints the
 * subtree there, then either copies it to the target or, when TakesBeneath holds, first blends it
 * over FBeneath's image. Invalidate, SetBounds and SetVisible keep FBeneath in step by reporting
 * changed areas to it or discarding it.
 */
#include "public/rdcontrol/controls/RdPanel.h"

#include <algorithm>

#include "platform/EventLoop.h"
#include "public/rdcontrol/controls/RdGraphicControl.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdPanel::StaticClass() {
  using C = TRdPanel;
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TRdPanel", &TPanel::StaticClass());
    t.Creatable();
    QVB_RD_COMMON(t, C)
        .Enum("BevelOuter", BevelCutNames(), &C::BevelOuter, &C::SetBevelOuter, bvNone)
        .BoolField("DoubleBuffered", &C::FDoubleBuffered, true)
        .Boolean("ParentBackground", &C::ParentBackground, &C::SetParentBackground, false)
        .Color("ColorTo", &C::ColorTo, &C::SetColorTo, clDefault)
        .Boolean("ColorToVert", &C::ColorToVert, &C::SetColorToVert, false)
        .Event("OnPaint")
        .Event("OnMouseWheel")
        .Event("OnMouseWheelDown")
        .Event("OnMouseWheelUp");
    return t.Build();
  }();
  return info;
}

TRdPanel::TRdPanel(TComponent* owner) : TPanel(owner), FAllSkin(this) {
  Font().AllSkin().SetParentSelector(&FAllSkin);
  SetBevelOuter(bvNone);
  FDoubleBuffered = true;
  FParentBackground = false;
}

void TRdPanel::Loaded() {
  TPanel::Loaded();
  // The skin is applied only after all stored properties have been read.
  FAllSkin.Apply(true);
}

int TRdPanel::ColorOpacity(TColor color) {
  if (color == clNone) return 0;
  if (color == clDefault) return 255;
  const TColor value = ResolveColorId(color);
  // For example, a resolved 0x80FF0000 gives 128, while 0x00FF0000 is not above 0xFFFFFF and gives
  // 255.
  return value > 0xFFFFFF ? int(value >> 24) : 255;
}

bool TRdPanel::Translucent() const {
  const int from = ColorOpacity(Color());
  return from < 255 || ColorOpacity(FColorTo) < 255;
}

bool TRdPanel::TakesBeneath() {
  return Translucent() || FAllSkin.Draw().FDrawAlpha < 255 || FAllSkin.Draw().FDrawScale < 100;
}

void TRdPanel::SetColorTo(TColor color) {
  if (color == FColorTo) return;
  FColorTo = color;
  Invalidate();
}

void TRdPanel::SetColorToVert(bool on) {
  if (on == FColorToVert) return;
  FColorToVert = on;
  Invalidate();
}

// ---- painting -------------------------------------------------------------------------------

void TRdPanel::PaintBackground(TPainter& painter) {
  TColor from = Color(), to = FColorTo;
  // Opaque cases where one colour is in effect (equal ends, or either end clDefault) take a single
  // full-opacity fill of Color as it stands.
  if (!Translucent() && (to == from || from == clDefault || to == clDefault)) {
    painter.FillRect(ClientRect(), from);  // the platform panel's own fill
    return;
  }
  // Only translucent pairs get here, and a clDefault end takes the other's colour. So Color clNone
  // with ColorTo clDefault becomes clNone twice, opacity 0 at both ends, and nothing is painted.
  if (from == clDefault) from = to;
  if (to == clDefault) to = from;
  const int a = ColorOpacity(from), b = ColorOpacity(to);
  if (a == 0 && b == 0) return;
  // Equal ends fill flat at their opacity; otherwise a gradient runs between both colours and
  // opacities, vertical when ColorToVert is set.
  if (from == to)
    painter.FillRect(ClientRect(), from, uint8_t(a));
  else
    painter.FillGradient(ClientRect(), from, uint8_t(a), to, uint8_t(b),
                         FColorToVert ? TGradientDirection::Vertical : TGradientDirection::Horizontal);
}

void TRdPanel::Paint(TPainter& painter) {
  PaintBackground(painter);
  PaintBevel(painter);
  PaintCaption(painter);
  if (OnPaint) OnPaint(this);
}

void TRdPanel::PaintTree(TPainter& painter) {
  const TRect clip = painter.ClipRect().Intersect(ClientRect());
  if (clip.IsEmpty()) return;
  // A size change reallocates the layer, and a failed allocation skips the whole paint; at the
  // same size the layer is reused after being filled with 0.
  if (FLayer.Width() != Width() || FLayer.Height() != Height()) {
    if (!FLayer.SetSize(Width(), Height())) return;
  } else {
    FLayer.Fill(0);
  }
  {
    TPainter layer(FLayer);
    layer.SetClip(clip);
    TWinControl::PaintTree(layer);
  }
  TBitmap& target = painter.Target();
  const TPoint at = painter.Origin();
  const uint8_t alpha = uint8_t(std::clamp(FAllSkin.Draw().FDrawAlpha, 0, 255));
  // Without translucency, DrawAlpha below 255 or DrawScale below 100, the layer's clip area is
  // copied directly.
  if (!TakesBeneath()) {
    painter.DrawBitmap(FLayer, clip, clip);
    return;
  }
  // FBeneath takes what lies beneath from the target at the panel's origin, and the client area of
  // its picture becomes the base of FResult.
  FBeneath.Take(target, at, Width(), Height(), TEventLoop::Main().NowMs());
  FResult = FBeneath.Picture().Copy(ClientRect());
  TPainter(FResult).DrawBitmap(FLayer, {0, 0}, alpha);
  // The area inside the painter's clip gets the result, pixel for pixel.
  for (int y = clip.Top; y < clip.Bottom; ++y)
    std::copy_n(FResult.Row(y) + clip.Left, clip.Width(), target.Row(at.Y + y) + at.X + clip.Left);
}

void TRdPanel::Invalidate() {
  FBeneath.Invalidated(ClientRect());
  TPanel::Invalidate();
}

void TRdPanel::SetBounds(int left, int top, int width, int height) {
  // Only a real change of position or size drops the kept image; setting the same bounds keeps it.
  if (left != Left() || top != Top() || width != Width() || height != Height()) FBeneath.Discard();
  TPanel::SetBounds(left, top, width, height);
}

void TRdPanel::SetVisible(bool visible) {
  if (visible != Visible()) FBeneath.Discard();
  TPanel::SetVisible(visible);
}

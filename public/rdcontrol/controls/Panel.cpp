/*
 * Registers the panel's published properties and paints the panel in three layers: a fill of its
 * colour over the client area, then a single bevel frame, then the caption. SetBevelOuter
 * invalidates the panel so that the next Paint shows the new bevel.
 */
#include "public/rdcontrol/controls/Panel.h"

#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

// The table is built once, on the first call. The defaults given here equal the members'
// initialisers in the header.
const TClassInfo& TPanel::StaticClass() {
  using C = TPanel;
  static const TClassInfo info =
      TPropertyTable<C>("TPanel", &TWinControl::StaticClass())
          .Creatable()
          .String("Caption", &C::Caption, &C::SetCaption)
          .EnumField("Alignment", AlignmentNames(), &C::FAlignment, taCenter)
          .Enum("BevelOuter", BevelCutNames(), &C::BevelOuter, &C::SetBevelOuter, bvRaised)
          .EnumField("BevelInner", BevelCutNames(), &C::FBevelInner, bvNone)
          .IntField("BevelWidth", &C::FBevelWidth, 1)
          .IntField("BorderWidth", &C::FBorderWidth, 0)
          .BoolField("ParentBackground", &C::FParentBackground, true)
          .BoolField("DoubleBuffered", &C::FDoubleBuffered, false)
          .Build();
  return info;
}

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  InitBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut b) {
  FBevelOuter = b;
  Invalidate();
}

void TPanel::PaintBevel(TPainter& painter) {
  // Only one frame is drawn, and only the outer bevel picks its colour: bvLowered gives the shadow
  // colour and every other value the highlight colour. An inner bevel with the outer one at bvNone
  // still draws, in the highlight colour.
  if (FBevelOuter == bvNone && FBevelInner == bvNone) return;
  painter.FrameRect(ClientRect(), FBevelOuter == bvLowered ? clBtnShadow : clBtnHighlight, FBevelWidth);
}

void TPanel::PaintCaption(TPainter& painter) {
  // An empty caption draws nothing. Otherwise the caption is centred vertically in the client
  // rect, with FAlignment as its horizontal alignment.
  if (Caption().empty()) return;
  TTextFormat f;
  f.Align = FAlignment;
  f.VAlign = taVerticalCenter;
  painter.DrawText(Font().Font(), Caption(), ClientRect(), f);
}

void TPanel::Paint(TPainter& painter) {
  painter.FillRect(ClientRect(), Color());
  PaintBevel(painter);
  PaintCaption(painter);
}

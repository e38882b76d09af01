/*
 * Registers TRdLabel's published properties and implements a windowless label that draws a
 * nine-grid background and lays its caption out inside the TextBorder margins. AdjustSize runs
 * after AutoSize, WordWrap, font changes and Loaded, and it resizes the control to its text. Paint
 * lays the caption out and records whether it was ellipsized or overflowed and how many lines it
 * drew. HintAt reads those results when AutoShowHint is on, and mouse press and hover choose the
 * text colour.
 */
#include "public/rdcontrol/controls/RdLabel.h"

#include "public/rdcontrol/controls/Label.h"
#include "public/rdcontrol/controls/WinControl.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdLabel::StaticClass() {
  using C = TRdLabel;
  // The table is built inside a lambda, so the static is initialised once, on first call.
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TRdLabel", &TRdGraphicControl::StaticClass());
    t.Creatable()
        .String("Caption", &C::Caption, &C::SetCaption)
        .EnumField("Alignment", AlignmentNames(), &C::FAlignment, taLeftJustify)
        .EnumField("Layout", TextLayoutNames(), &C::FLayout, tlTop)
        .Boolean("AutoSize", &C::AutoSize, &C::SetAutoSize, true)
        .Boolean("WordWrap", &C::WordWrap, &C::SetWordWrap, false)
        .BoolField("WrapChar", &C::FWrapChar, true)
        .EnumField("EllipsisPosition", EllipsisPositionNames(), &C::FEllipsisPosition, epNone)
        .Object("TextBorder", &C::TextBorder)
        .Object("BkgNormal", &C::BkgNormal)
        .Object("BkgOption", &C::BkgOption)
        .BoolField("Transparent", &C::FTransparent, true)
        .ColorField("FontHoverColor", &C::FFontHoverColor, clDefault)
        .ColorField("FontDownColor", &C::FFontDownColor, clDefault)
        .ColorField("FontDisabledColor", &C::FFontDisabledColor, clGrayText)
        .BoolField("FontAntialiased", &C::FFontAntialiased, false)
        .IntField("GlowSize", &C::FGlowSize, 0)
        .BoolField("ShowAccelChar", &C::FShowAccelChar, false)
        .Component("FocusControl", &C::FocusControl, &C::SetFocusControl)
        .BoolField("AutoShowHint", &C::FAutoShowHint, false)
        .ReadOnlyBool("FoundTextEllipsis", &C::FoundTextEllipsis)
        .ReadOnlyBool("FoundTextWordBreak", &C::FoundTextWordBreak)
        .Integer("FoundTextDrawLine", &C::FoundTextDrawLine, nullptr)
        .Event("OnShowHint")
        .Event("OnPaintImage")
        .Event("OnPaintEnd");
    return t.Build();
  }();
  return info;
}

TRdLabel::TRdLabel(TComponent* owner) : TRdGraphicControl(owner) {
  InitBounds(0, 0, 65, 17);
  // Both design rects and FBkgNormal repaint the label whenever they change.
  for (TDesignRect* r : {&FTextBorder, &FBkgOption}) {
    r->SetOwner(this);
    r->OnChange = [this] { Invalidate(); };
  }
  FBkgNormal.SetOwner(this);
  FBkgNormal.OnChange = [this] { Invalidate(); };
}

void TRdLabel::SetAutoSize(bool on) {
  FAutoSize = on;
  AdjustSize();
}

void TRdLabel::SetWordWrap(bool on) {
  FWordWrap = on;
  AdjustSize();
  Invalidate();
}

bool TRdLabel::SetFocusControl(TComponent* c) {
  auto* w = dynamic_cast<TWinControl*>(c);
  // Null clears the link; any component that is not a TWinControl is refused with false, and the
  // old link stays.
  if (c && !w) return false;
  FFocusControl = w;
  return true;
}

void TRdLabel::Notification(TComponent* component, TOperation operation) {
  TRdGraphicControl::Notification(component, operation);
  // The link is dropped when the focus control is removed, so the label never keeps a pointer to a
  // freed control.
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TRdLabel::FontChanged() {
  TRdGraphicControl::FontChanged();
  AdjustSize();
}

void TRdLabel::Loaded() {
  TRdGraphicControl::Loaded();
  AdjustSize();
}

void TRdLabel::AdjustSize() {
  // Does nothing with AutoSize off or while loading or destroying; Loaded calls it again once
  // loading is over.
  if (!FAutoSize || IsLoading() || IsDestroying()) return;
  const TNineGrid& b = FTextBorder.Grid();
  TSize need =
      MeasureLabelText(Font().Font(), Caption(), FWordWrap, Width() - b.Left - b.Right, FShowAccelChar);
  // With word wrap the width stays and only the height follows the text; otherwise the width fits
  // the text plus the borders, e.g. text 50 wide with borders 4 and 4 gives 58.
  int w = (FWordWrap ? Width() : need.Width + b.Left + b.Right);
  int h = need.Height + b.Top + b.Bottom;
  // Only the width goes through Constraints here.
  w = Constraints().ClampWidth(w);
  // A right-justified label keeps its right edge: Left 100, Width 65 and a new width of 58 give a
  // left of 107.
  int left = FAlignment == taRightJustify ? Left() + Width() - w : Left();
  SetBounds(left, Top(), w, h);
}

TRect TRdLabel::TextRect() const {
  const TNineGrid& b = FTextBorder.Grid();
  // The client area minus the TextBorder margins, used both for layout and as the paint clip.
  return {b.Left, b.Top, Width() - b.Right, Height() - b.Bottom};
}

TColor TRdLabel::TextColor() const {
  // Disabled wins over pressed, and pressed wins over hover; a down or hover colour of clDefault
  // falls through to the font colour.
  if (!EffectivelyEnabled()) return FFontDisabledColor;
  if (FPressed && FFontDownColor != clDefault) return FFontDownColor;
  if (MouseInControl() && FFontHoverColor != clDefault) return FFontHoverColor;
  return Font().Color();
}

void TRdLabel::MouseDown(TMouseButton button, uint32_t shift, int x, int y) {
  if (button == mbLeft) {
    // Only the left button sets the pressed state, and its release clears it, so TextColor can
    // show the down colour meanwhile.
    FPressed = true;
    Invalidate();
  }
  TRdGraphicControl::MouseDown(button, shift, x, y);
}

void TRdLabel::MouseUp(TMouseButton button, uint32_t shift, int x, int y) {
  if (button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TRdGraphicControl::MouseUp(button, shift, x, y);
}

bool TRdLabel::HintAt(TPoint local, std::string& hint, TRect& area) {
  if (!FAutoShowHint) {
    TRdGraphicControl::HintAt(local, hint, area);
  } else {
    // The whole client area is the hint area; the caption is the hint only when the last paint cut
    // it with an ellipsis and no Hint is set.
    area = ClientRect();
    hint = FFoundTextEllipsis && Hint().empty() ? Caption() : std::string();
  }
  return AskShowHint(hint);
}

bool TRdLabel::AskShowHint(std::string& hint) {
  // An empty hint returns false without asking; OnShowHint may edit the text or clear canShow, and
  // an emptied text also cancels.
  bool canShow = !hint.empty();
  if (canShow && OnShowHint) OnShowHint(this, hint, canShow);
  return canShow && !hint.empty();
}

void TRdLabel::MouseLeave() {
  Invalidate();  // the hover colour goes
  TRdGraphicControl::MouseLeave();
}

void TRdLabel::Paint(TPainter& painter) {
  // An opaque label is filled with Color first; a transparent one leaves what lies beneath it.
  if (!FTransparent) painter.FillRect(ClientRect(), Color());
  FBkgNormal.Draw(painter, ClientRect(), &FBkgOption.Grid());
  if (OnPaintImage) OnPaintImage(this);
  TTextFormat f;
  f.Align = FAlignment;
  f.VAlign = FLayout == tlTop ? taAlignTop : FLayout == tlBottom ? taAlignBottom : taVerticalCenter;
  f.WordWrap = FWordWrap;
  f.EndEllipsis = FEllipsisPosition != epNone;
  // Ellipsis by height applies only to wrapped text; a single line uses the end ellipsis.
  f.EllipsisByHeight = FWordWrap && FEllipsisPosition != epNone;
  f.Prefix = FShowAccelChar;
  TTextLayout layout(Font().Font(), Caption(), TextRect(), f);
  // These results feed AutoShowHint and the read-only properties, and they reflect only the most
  // recent paint.
  FFoundTextEllipsis = layout.Ellipsized();
  FFoundTextWordBreak = layout.Overflowed();
  FFoundTextDrawLine = int(layout.Lines().size());
  painter.Save();
  // Clipping to TextRect keeps the text out of the border margins.
  painter.IntersectClip(TextRect());
  painter.DrawText(layout, TextColor());
  painter.Restore();
  if (OnPaintEnd) OnPaintEnd(this);
}

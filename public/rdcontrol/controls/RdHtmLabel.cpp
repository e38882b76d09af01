/*
 * Draws an HTML-like caption. Measure tokenizes the caption and lays it out with THtmlLayout again
 * for every paint, hit test, size adjustment and key-stop query. Lines is the stored form:
 * changing it rebuilds the caption, joined with <BR>, and the plain text. Link items supply
 * per-link fonts, colours and click handlers, and get back the captions and ellipsis flags the
 * layout found. Mouse moves track the hovered link to switch the cursor and hint, and repaint only
 * that link's lines.
 */
#include "public/rdcontrol/controls/RdHtmLabel.h"

#include <cstdlib>

#include "platform/TextCodec.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"
#include "public/rdcontrol/skin/GraphicCache.h"

namespace {

// A piece's text as the text layout's accelerator rule reads it: every "&" doubled and a single
// "&" before the accelerator character, so the layout underlines that character.
std::string WithAccelMark(const std::string& text, int accel) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Example: text "a&b" with accel 2 gives "a&&&b": the ampersand is doubled, then a single "&"
    // marks the "b".
    if (int(i) == accel) out += '&';
    out += text[i];
    if (text[i] == '&') out += '&';
  }
  return out;
}

}  // namespace

const TClassInfo& TRdHtmLabel::StaticClass() {
  using C = TRdHtmLabel;
  static const TClassInfo info = TPropertyTable<C>("TRdHtmLabel", &TRdLabel::StaticClass())
                                     .Creatable()
                                     // Caption follows Lines, which is what the description keeps.
                                     .String("Caption", &C::Caption, &C::SetCaption)
                                     .NotStored()
                                     .Boolean("AutoSize", &C::AutoSize, &C::SetAutoSize, false)
                                     .Boolean("WordWrap", &C::WordWrap, &C::SetWordWrap, true)
                                     .BoolField("WrapChar", &C::FWrapChar, false)
                                     .Strings("Lines", &C::Lines)
                                     .IntField("LineSpacing", &C::FLineSpacing, 0)
                                     .Collection("LinkItems", &C::LinkItems)
                                     .Collection("Images", [](C& c) -> TCollection& { return c.Images(); })
                                     .Stored([](const C& c) { return c.FImages.Count() > 0; })
                                     .String("PlainText", &C::PlainText, nullptr)
                                     .ReadOnlyBool("FoundTextOutOfRect", &C::FoundTextOutOfRect)
                                     .Build();
  return info;
}

TRdHtmLabel::TRdHtmLabel(TComponent* owner)
    : TRdLabel(owner),
      FLinkItems(this,
                 [this](TCollection& c) {
                   auto link = std::make_unique<TRdHtmLabelLink>(&c);
                   link->Font().AllSkin().SetParentSelector(&AllSkin());
                   link->FontHover().AllSkin().SetParentSelector(&AllSkin());
                   link->DeriveFont(Font());
                   return link;
                 }),
      FImages(this) {
  // These defaults match those registered in the property table.
  FAutoSize = false;
  FWordWrap = true;
  FWrapChar = false;
  FLines.SetOwner(this);
  FLines.OnChange = [this] { LinesChanged(); };
  FLinkItems.OnChange = [this] {
    AdjustSize();
    Invalidate();
  };
  FImages.OnPictureChange = [this](TPictureItem&) {
    AdjustSize();
    Invalidate();
  };
}

void TRdHtmLabel::LinesChanged() {
  std::string joined;
  for (int i = 0; i < FLines.Count(); ++i) {
    // Lines are joined with <BR>, e.g. "a" and "b" give "a<BR>b".
    if (i) joined += "<BR>";
    joined += FLines.Strings(i);
  }
  FPlainText = THtmlMarkup::PlainText(joined);
  // FSyncing makes SetCaption ignore the caption change this causes, so Lines is not set again
  // from it.
  FSyncing = true;
  TRdLabel::SetCaption(joined);
  FSyncing = false;
  Invalidate();
}

void TRdHtmLabel::SetCaption(const std::string& text) {
  // A caption set from outside is split back into Lines, which rebuilds the caption through
  // LinesChanged.
  if (FSyncing || text == Caption()) return;
  FLines.SetText(text);
}

void TRdHtmLabel::DeriveLinkFonts() {
  for (int i = 0; i < FLinkItems.Count(); ++i) Link(i)->DeriveFont(Font());
}

void TRdHtmLabel::FontChanged() {
  // While loading, links keep their fonts; Loaded derives the ones the description left alone.
  if (!IsLoading()) DeriveLinkFonts();
  TRdLabel::FontChanged();
}

void TRdHtmLabel::Loaded() {
  // Links whose font the description left alone follow the label's font as read.
  for (int i = 0; i < FLinkItems.Count(); ++i)
    if (!Link(i)->FontSet()) Link(i)->DeriveFont(Font());
  TRdLabel::Loaded();
}

THtmlLayout TRdHtmLabel::Measure(bool unlimitedHeight) {
  THtmlLayoutOptions o;
  o.Font = Font().Font();
  o.Font.Color = TextColor();
  o.Align = FAlignment;
  o.WordWrap = FWordWrap;
  o.LineSpacing = FLineSpacing;
  o.HoverLink = FHoverLink;
  for (int i = 0; i < FLinkItems.Count(); ++i) {
    TRdHtmLabelLink& item = *Link(i);
    THtmlLinkStyle s;
    s.Font = item.Font().Font();
    s.HoverFont = item.HoverFont();
    s.ColorBg = item.FColorBg;
    s.MaxLine = item.FMaxLine;
    s.LineSpace = item.FLineSpace;
    s.FixedWidth = item.FFixedWidth;
    o.Links.push_back(s);
  }
  o.FindPicture = [this](const std::string& src) { return FindPicture(src); };
  // Whether accelerators apply depends on the caption and ShowAccelChar.
  const bool accel = THtmlMarkup::AccelActive(Caption(), FShowAccelChar);
  TRect area = TextRect();
  // For sizing, the area is made 2^20 pixels tall so nothing is cut off. In that case no vertical
  // offset is applied.
  if (unlimitedHeight) area.Bottom = area.Top + (1 << 20);
  THtmlLayout layout(THtmlMarkup::Tokenize(THtmlMarkup::Prepare(Caption(), accel), accel), area, o);
  if (!unlimitedHeight && FLayout != tlTop) {
    // Example: a 100-pixel area with 60 needed shifts the text down 40 for tlBottom and 20 for
    // tlCenter.
    const int room = area.Height() - layout.Needed().Height;
    layout.Offset(0, FLayout == tlBottom ? room : room / 2);
  }
  // The laid-out link captions are written back into the items. Items beyond the links the layout
  // found get an empty caption and no ellipsis.
  for (int i = 0; i < FLinkItems.Count(); ++i) {
    TRdHtmLabelLink& item = *Link(i);
    const bool has = size_t(i) < layout.Links().size();
    item.SetCaption(has ? layout.Links()[i].Caption : std::string());
    item.FFoundTextEllipsis = has && layout.Links()[i].Ellipsis;
  }
  // Only a measure at the real size updates FFoundTextOutOfRect.
  if (!unlimitedHeight) FFoundTextOutOfRect = layout.OutOfRect();
  return layout;
}

const TRdGraphic* TRdHtmLabel::FindPicture(const std::string& src) const {
  // "IDX:n" picks the n-th image item, and an out-of-range index yields null. atoi reads a
  // non-numeric index as 0.
  if (src.size() > 4 && SameText(src.substr(0, 4), "IDX:")) {
    const int index = std::atoi(src.c_str() + 4);
    TPictureItem* item = index >= 0 && index < FImages.Count() ? FImages.Item(index) : nullptr;
    return item ? item->Picture().Graphic() : nullptr;
  }
  // System icons of files and folders: this system has none to offer, so the ALT text shows.
  if (SameText(src.substr(0, 5), "SSYS:") || SameText(src.substr(0, 5), "LSYS:")) return nullptr;
  // Otherwise the source is an image item matched by name, case-insensitively, and failing that
  // the global graphic cache.
  for (int i = 0; i < FImages.Count(); ++i)
    if (SameText(FImages.Item(i)->Name(), src)) return FImages.Item(i)->Picture().Graphic();
  return TGraphicCache::Global().Get(src);
}

int TRdHtmLabel::LinkAt(TPoint p) {
  // The whole caption is laid out again for each query.
  return Measure().LinkAt(p);
}

std::vector<int> TRdHtmLabel::ClickableLinks(const THtmlLayout& layout) const {
  std::vector<int> links;
  // Only links with an OnClick handler become key stops, in layout order.
  for (size_t i = 0; i < layout.Links().size(); ++i)
    if (TRdHtmLabelLink* item = Link(int(i)); item && item->OnClick) links.push_back(int(i));
  return links;
}

int TRdHtmLabel::KeyStopCount() {
  const int links = int(ClickableLinks(Measure()).size());
  // With no clickable link, the label's own key-stop behaviour applies.
  return links ? links : TRdLabel::KeyStopCount();
}

TRect TRdHtmLabel::KeyStopRect(int stop) {
  const THtmlLayout layout = Measure();
  const std::vector<int> links = ClickableLinks(layout);
  // An out-of-range stop gets the whole client area.
  if (stop < 0 || size_t(stop) >= links.size()) return ClientRect();
  return layout.Links()[size_t(links[size_t(stop)])].Bounds;
}

void TRdHtmLabel::KeyStopClick(int stop) {
  const std::vector<int> links = ClickableLinks(Measure());
  if (links.empty()) {
    TRdLabel::KeyStopClick(stop);
    return;
  }
  if (stop >= 0 && size_t(stop) < links.size())
    if (TRdHtmLabelLink* item = Link(links[size_t(stop)]); item && item->OnClick) item->OnClick(this);
}

void TRdHtmLabel::Paint(TPainter& painter) {
  // Paint order: the plain background unless transparent, the skin background, then OnPaintImage,
  // then the text clipped to TextRect, then OnPaintEnd.
  if (!FTransparent) painter.FillRect(ClientRect(), Color());
  BkgNormal().Draw(painter, ClientRect(), &BkgOption().Grid());
  if (OnPaintImage) OnPaintImage(this);
  THtmlLayout layout = Measure();
  painter.Save();
  painter.IntersectClip(TextRect());
  // The body fill, tiles and bands go underneath the fragments.
  PaintBackgrounds(painter, layout);
  for (const THtmlFragment& f : layout.Fragments()) {
    if (f.Rule) {
      // A rule is a horizontal line through the middle of its box, in the fragment's font colour.
      const int y = (f.Box.Top + f.Box.Bottom) / 2;
      painter.DrawLine({f.Box.Left, y}, {f.Box.Right, y}, f.Font.Color);
      continue;
    }
    if (f.Bg != clNone) painter.FillRect(f.Box, f.Bg);
    if (f.Image) {
      if (f.Picture) f.Picture->Draw(painter, f.Box);
      continue;
    }
    TTextFormat one;
    one.Prefix = f.Accel >= 0;
    const std::string text = one.Prefix ? WithAccelMark(f.Text, f.Accel) : f.Text;
    // The shadow is the same text in grey, one pixel down and to the right. It is drawn first, so
    // the text covers it.
    if (f.Shadow) painter.DrawText(TTextLayout(f.Font, text, f.Box.Offset(1, 1), one), clGray);
    painter.DrawText(TTextLayout(f.Font, text, f.Box, one), f.Font.Color);
    if (f.Zigzag)
      for (int x = f.Box.Left; x + 2 <= f.Box.Right; x += 2) {
        // The zigzag uses 2-pixel segments that alternate between Bottom-2 and Bottom-1. The first
        // runs down from Bottom-2 to Bottom-1, the next back up.
        const int y = f.Box.Bottom - ((x - f.Box.Left) / 2 % 2 ? 1 : 2);
        painter.DrawLine({x, y}, {x + 2, y == f.Box.Bottom - 1 ? y - 1 : y + 1}, clRed);
      }
  }
  painter.Restore();
  if (OnPaintEnd) OnPaintEnd(this);
}

void TRdHtmLabel::PaintBackgrounds(TPainter& painter, const THtmlLayout& layout) const {
  auto fill = [&painter](const THtmlBackground& b, const TRect& box) {
    if (b.Color == clNone) return;
    // A gradient is drawn only when ColorTo is set and differs from Color.
    if (b.ColorTo == b.Color || b.ColorTo == clNone)
      painter.FillRect(box, b.Color);
    else
      painter.FillGradient(box, b.Color, b.ColorTo,
                           b.Horizontal ? TGradientDirection::Horizontal : TGradientDirection::Vertical);
  };
  const TRect area = TextRect();
  const THtmlBody& body = layout.Body();
  fill(body.Fill, area);
  // The body picture is tiled from the top-left corner over the text area; the caller's clip cuts
  // the last tiles.
  if (const TRdGraphic* p = body.Picture; p && p->Width() > 0 && p->Height() > 0)
    for (int y = area.Top; y < area.Bottom; y += p->Height())
      for (int x = area.Left; x < area.Right; x += p->Width())
        p->Draw(painter, TRect::FromSize(x, y, p->Width(), p->Height()));
  if (const TRdGraphic* p = body.TopLeft)
    p->Draw(painter, TRect::FromSize(area.Left, area.Top, p->Width(), p->Height()));
  if (const TRdGraphic* p = body.TopRight)
    p->Draw(painter, TRect::FromSize(area.Right - p->Width(), area.Top, p->Width(), p->Height()));
  for (const THtmlBackground& band : layout.Bands()) fill(band, band.Box);
}

void TRdHtmLabel::AdjustSize() {
  // FAdjusting stops the SetBounds calls below from re-entering this method.
  if (!FAutoSize || FAdjusting || IsLoading() || IsDestroying()) return;
  FAdjusting = true;
  const TNineGrid& b = TextBorder().Grid();
  // With a maximum width, the label first takes that width so wrapping is measured against it. A
  // right-justified label keeps its right edge.
  if (Constraints().MaxWidth() > 0) {
    const int w = Constraints().MaxWidth();
    const int left = FAlignment == taRightJustify ? Left() + Width() - w : Left();
    SetBounds(left, Top(), w, Height());
  }
  // A second pass follows a size change; a third settles a result that still moved.
  for (int pass = 0; pass < 3; ++pass) {
    const TSize need = Measure(true).Needed();
    // Top- and bottom-aligned labels keep their width, and left- and right-aligned ones their
    // height. The text border's insets are added to the needed size.
    int w = Align() == alTop || Align() == alBottom ? Width() : need.Width + b.Left + b.Right;
    int h = Align() == alLeft || Align() == alRight ? Height() : need.Height + b.Top + b.Bottom;
    w = Constraints().ClampWidth(w);
    h = Constraints().ClampHeight(h);
    if (w == Width() && h == Height()) break;
    const int left = FAlignment == taRightJustify ? Left() + Width() - w : Left();
    int top = Top();
    // tlCenter keeps the vertical centre and tlBottom the bottom edge. For example, shrinking from
    // a height of 40 to 20 with tlCenter moves the top down 10.
    if (FLayout == tlCenter) top = Top() + (Height() - h) / 2;
    if (FLayout == tlBottom) top = Top() + Height() - h;
    SetBounds(left, top, w, h);
  }
  FAdjusting = false;
}

void TRdHtmLabel::SetHover(int link, const TRect& lines) {
  if (link == FHoverLink) return;
  // The old hover lines are repainted before the change and the new ones after it.
  RepaintHoverLines();
  FHoverLink = link;
  FHoverLines = lines;
  RepaintHoverLines();
  TRdHtmLabelLink* item = link >= 0 ? Link(link) : nullptr;
  if (item) {
    // The label's cursor is saved once, on entering the first link, and restored when no link is
    // hovered.
    if (!FCursorSaved) {
      FSavedCursor = Cursor();
      FCursorSaved = true;
    }
    SetCursor(item->FCursor != crDefault ? item->FCursor : FSavedCursor);
  } else if (FCursorSaved) {
    SetCursor(FSavedCursor);
    FCursorSaved = false;
  }
  UpdateHint();
}

// Only the lines of a link change with its hover font: the rest of the label stays as drawn.
void TRdHtmLabel::RepaintHoverLines() {
  if (FHoverLink < 0) return;
  if (FHoverLines.IsEmpty())
    Invalidate();
  else
    InvalidateRect(FHoverLines);
}

bool TRdHtmLabel::HintAt(TPoint local, std::string& hint, TRect& area) {
  // The hint area is the hovered link's lines, else the whole label.
  area = FHoverLink >= 0 && !FHoverLines.IsEmpty() ? FHoverLines : ClientRect();
  if (!FActiveHint.empty()) {
    hint = FActiveHint;
  } else if (FAutoShowHint && FHoverLink < 0) {
    hint.clear();
  } else {
    TRect whole;
    TControl::HintAt(local, hint, whole);
  }
  return AskShowHint(hint);
}

void TRdHtmLabel::UpdateHint() {
  FActiveHint.clear();
  if (FHoverLink >= 0) {
    if (TRdHtmLabelLink* item = Link(FHoverLink)) {
      // A link's own hint takes precedence. Otherwise, with auto-hint on, the link's caption shows
      // when the layout cut it with an ellipsis.
      if (!item->FHint.empty())
        FActiveHint = item->FHint;
      else if (item->FAutoShowHint && item->FoundTextEllipsis())
        FActiveHint = item->Caption();
    }
    return;
  }
  // Outside links, auto-hint shows the whole plain text when the caption did not fit and no hint
  // is set.
  if (FAutoShowHint && FFoundTextOutOfRect && Hint().empty()) FActiveHint = FPlainText;
}

void TRdHtmLabel::MouseEnter() {
  TRdLabel::MouseEnter();
  FHoverLink = -1;
  FHoverLines = {};
  // A last position of -1,-1 makes the first move always measure.
  FLastPos = {-1, -1};
  if (FFontHoverColor != clDefault) Invalidate();
  UpdateHint();
}

void TRdHtmLabel::MouseMove(uint32_t shift, int x, int y) {
  TRdLabel::MouseMove(shift, x, y);
  // -2 is set by MouseLeave, and moves are ignored until MouseEnter resets it. An unchanged
  // position skips the new layout.
  if (FHoverLink == -2 || (x == FLastPos.X && y == FLastPos.Y)) return;
  FLastPos = {x, y};
  const THtmlLayout layout = Measure();
  const int link = layout.LinkAt({x, y});
  TRect lines;
  if (link >= 0) {
    const TRect b = layout.Links()[size_t(link)].Bounds;
    // The hover area spans the full label width over the link's rows.
    lines = {0, b.Top, Width(), b.Bottom};
  }
  SetHover(link, lines);
}

void TRdHtmLabel::MouseDown(TMouseButton button, uint32_t shift, int x, int y) {
  TRdLabel::MouseDown(button, shift, x, y);
  // A click needs the press and the release on the same link.
  if (button == mbLeft) FDownLink = LinkAt({x, y});
}

void TRdHtmLabel::MouseUp(TMouseButton button, uint32_t shift, int x, int y) {
  TRdLabel::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  const int down = FDownLink;
  FDownLink = -1;
  const int up = LinkAt({x, y});
  if (up >= 0 && up == down)
    if (TRdHtmLabelLink* item = Link(up); item && item->OnClick) item->OnClick(this);
}

void TRdHtmLabel::MouseLeave() {
  FDownLink = -1;
  SetHover(-1, {});
  // This is set after SetHover(-1), so the cursor is restored first and moves are then ignored
  // until the next MouseEnter.
  FHoverLink = -2;
  FActiveHint.clear();
  if (FFontHoverColor != clDefault) Invalidate();
  TRdLabel::MouseLeave();
}

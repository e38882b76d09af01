/*
 * Turns a token list into positioned fragments. TBuilder walks the tokens once, keeps a style
 * stack for nested tags, and appends text pieces, pictures and rules to the current line at X,
 * with their vertical positions left at 0. EndLine then sets the line's height from its tallest
 * piece, trims trailing spaces, shifts the line by the alignment and sets each piece's top and
 * bottom before moving Y down. Link captions, line limits and ellipsis cuts are handled while text
 * is placed. THtmlLayout copies the builder's results and adds up each link's bounds from its
 * pieces.
 */
#include "public/rdcontrol/controls/HtmlLayout.h"

#include <algorithm>
#include <cstdlib>

#include "platform/TextCodec.h"

namespace {

// The inherited drawing state: tags change it, and their end tags restore it from the stack.
struct TStyle {
  TFont Font;
  TColor Bg{clNone};
  bool Hidden{false};
  bool Shadow{false};
  bool Zigzag{false};
};

// The style as it was before Tag opened, restored when the matching end tag pops it.
struct TSaved {
  THtmlTag Tag;
  TStyle Style;
};

int LineHeightOf(const TFont& font) {
  // A line's height is the extent of one space in the font, so it depends on the font alone and
  // not on the text.
  return TTextLayout::TextExtent(font, " ").Height;
}

int AttrInt(const std::string& tag, const char* name, int fallback) {
  bool found = false;
  std::string v = THtmlMarkup::Attribute(tag, name, &found);
  // A missing or empty attribute gives the fallback; atoi turns text that is not a number into 0.
  if (!found || v.empty()) return fallback;
  return std::atoi(v.c_str());
}

TAlignment AlignOf(const std::string& value, TAlignment fallback) {
  if (SameText(value, "RIGHT")) return taRightJustify;
  if (SameText(value, "CENTER")) return taCenter;
  if (SameText(value, "LEFT")) return taLeftJustify;
  return fallback;
}

std::string RTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The sizes of <font size=1..5>, in points.
const int kFontSizes[] = {8, 10, 12, 14, 18};

class TBuilder {
 public:
  // Lines start at the area's top left, in the options' font and spacing; <body> may change the
  // spacing later.
  TBuilder(const TRect& area, const THtmlLayoutOptions& o) : A(area), O(o) {
    Cur.Font = o.Font;
    Spacing = o.LineSpacing;
    X = A.Left;
    Y = A.Top;
  }

  // Tokens are handled in order; tags also get the index, so a link can look ahead at its own
  // text.
  void Run(const std::vector<THtmlToken>& tokens) {
    for (size_t i = 0; i < tokens.size(); ++i) {
      const THtmlToken& t = tokens[i];
      if (!t.IsTag)
        Text(t.Text, t.Accel);
      else
        Tag(t, tokens, i);
    }
    // Ends the last line and any open paragraph background; without this the last line gets no
    // vertical position and is not counted.
    EndLine(false);
    CloseBand();
  }

  const TRect A;
  const THtmlLayoutOptions& O;
  // Results that THtmlLayout reads after Run: fragments, links, the widest line, the bottom of the
  // last line, the line count and the backgrounds.
  std::vector<THtmlFragment> Frags;
  std::vector<THtmlLinkResult> Links;
  int MaxWidth{0};
  int Bottom{0};
  int Lines{0};
  THtmlBody Body;
  std::vector<THtmlBackground> Bands;

 private:
  // Splits text into pieces, each either a run of spaces or a word with its trailing spaces, so a
  // line can wrap only between pieces.
  void Text(const std::string& text, int accel) {
    // Link text goes into the caption even when it is hidden or cut from the layout.
    if (LinkIndex >= 0) Links[LinkIndex].Caption += text;
    // Hidden text, a link with a line limit of 0, or a link that was already cut adds nothing to
    // the layout.
    if (Cur.Hidden || (LinkIndex >= 0 && (LinkMax == 0 || LinkCut))) return;
    size_t i = 0;
    while (i < text.size()) {
      size_t j = i;
      while (j < text.size() && text[j] == ' ') ++j;
      if (j == i) {
        while (j < text.size() && text[j] != ' ') ++j;
        while (j < text.size() && text[j] == ' ') ++j;
      }
      // The accelerator goes to the piece that holds its offset, made relative to that piece: in
      // "Open file" with accelerator 5, the piece "file" starts at 5 and gets offset 0.
      const bool here = accel >= int(i) && accel < int(j);
      Place(text.substr(i, j - i), here ? accel - int(i) : -1);
      if (LinkCut) return;
      i = j;
    }
  }

  void Place(const std::string& piece, int accel) {
    const bool spaces = piece.find_first_not_of(' ') == std::string::npos;
    // Spaces at the start of a wrapped line are dropped; after an explicit break they are kept.
    if (spaces && LineStart.empty() && Wrapped) return;
    const int w = TTextLayout::TextWidth(Cur.Font, piece);
    // The wrap test uses the width without trailing spaces, so a word that fits only without its
    // space stays on the line.
    const int wt = spaces ? 0 : TTextLayout::TextWidth(Cur.Font, RTrim(piece));
    if (O.WordWrap && !LineStart.empty() && X + wt > A.Right) {
      // A link at its line limit that already has a piece on this line is cut with an ellipsis
      // instead of wrapping.
      if (LinkIndex >= 0 && LinkMax > 0 && LinkLines >= LinkMax && LinkOnLine) {
        Cut(piece);
        return;
      }
      EndLine(true);
      // A run of spaces that caused the wrap is dropped rather than starting the new line.
      if (spaces) return;
    }
    // A link's first piece on a line counts one line toward the link's limit.
    if (LinkIndex >= 0 && !LinkOnLine) {
      LinkOnLine = true;
      ++LinkLines;
    }
    Append(piece, w, accel);
  }

  // Joins the piece to the line's last fragment when both have the same link, font, background and
  // effects and it ends at X; otherwise starts a new fragment. Tops and bottoms stay 0 until
  // EndLine.
  void Append(const std::string& text, int w, int accel = -1) {
    if (!LineStart.empty()) {
      THtmlFragment& last = Frags.back();
      if (!last.Rule && !last.Image && last.Link == LinkIndex && last.Font == Cur.Font && last.Bg == Cur.Bg &&
          last.Shadow == Cur.Shadow && last.Zigzag == Cur.Zigzag && last.Box.Right == X) {
        // A merged fragment keeps only its first accelerator, offset by the text already in it.
        if (accel >= 0 && last.Accel < 0) last.Accel = int(last.Text.size()) + accel;
        last.Text += text;
        last.Box.Right += w;
        X += w;
        return;
      }
    }
    THtmlFragment f;
    f.Text = text;
    f.Font = Cur.Font;
    f.Bg = Cur.Bg;
    f.Link = LinkIndex;
    f.Shadow = Cur.Shadow;
    f.Zigzag = Cur.Zigzag;
    f.Accel = accel;
    f.Box = {X, 0, X + w, 0};
    Frags.push_back(f);
    LineStart.push_back(Frags.size() - 1);
    X += w;
  }

  // Ends the link on this line with "...": its last piece keeps what fits before the ellipsis.
  void Cut(const std::string& piece) {
    THtmlFragment& last = Frags.back();
    LinkCut = true;
    Links[LinkIndex].Ellipsis = true;
    if (last.Image) {
      // The line ends with a picture: the ellipsis follows it.
      Append("...", TTextLayout::TextWidth(Cur.Font, "..."));
      return;
    }
    std::string full = last.Text + piece;
    const int room = A.Right - last.Box.Left;
    size_t keep = 0;
    // Tries each prefix that ends on a UTF-8 character boundary, skipping continuation bytes, and
    // keeps the longest whose trimmed text plus "..." fits between the fragment's left edge and
    // the area's right edge.
    for (size_t n = 1; n <= full.size(); ++n) {
      if (n < full.size() && (static_cast<unsigned char>(full[n]) & 0xC0) == 0x80) continue;
      if (TTextLayout::TextWidth(last.Font, RTrim(full.substr(0, n)) + "...") > room) break;
      keep = n;
    }
    last.Text = RTrim(full.substr(0, keep)) + "...";
    // An accelerator that was in the cut-off part is dropped.
    if (last.Accel >= int(RTrim(full.substr(0, keep)).size())) last.Accel = -1;
    last.Box.Right = last.Box.Left + TTextLayout::TextWidth(last.Font, last.Text);
    // X follows the shortened fragment; LinkCut makes later text of this link add nothing.
    X = last.Box.Right;
  }

  void EndLine(bool wrapped) {
    int h = 0;
    int spacing = Spacing;
    for (size_t k : LineStart) {
      THtmlFragment& f = Frags[k];
      // A rule takes the line height of the options' font, a picture its own height and text its
      // font's height; the tallest piece sets the line's height.
      h = std::max(h, f.Rule ? LineHeightOf(O.Font) : f.Image ? f.Box.Height() : LineHeightOf(f.Font));
      // A link item's LineSpace, unless it is -9999 (not set), replaces the spacing below this
      // line; the last such piece on the line wins.
      if (f.Link >= 0 && size_t(f.Link) < O.Links.size() && O.Links[f.Link].LineSpace != -9999)
        spacing = O.Links[f.Link].LineSpace;
    }
    // An empty line, such as two breaks in a row, still moves down by the current font's height.
    if (h == 0) h = LineHeightOf(Cur.Font);
    if (!LineStart.empty()) {
      THtmlFragment& tail = Frags[LineStart.back()];
      // The last text piece loses its trailing spaces and is measured again, so alignment and
      // MaxWidth ignore those spaces.
      if (!tail.Rule && !tail.Image) {
        tail.Text = RTrim(tail.Text);
        if (tail.Accel >= int(tail.Text.size())) tail.Accel = -1;
        tail.Box.Right = tail.Box.Left + TTextLayout::TextWidth(tail.Font, tail.Text);
      }
    }
    // The line's width is measured from the area's left edge to the last piece's right edge, so an
    // indent counts toward it.
    const int lineWidth = LineStart.empty() ? 0 : Frags[LineStart.back()].Box.Right - A.Left;
    int dx = 0;
    // Centred: in a 200-wide area a 120-wide line shifts each piece 40 to the right; a line wider
    // than the area is never shifted left.
    if (Align == taCenter) dx = std::max(0, (A.Width() - lineWidth) / 2);
    if (Align == taRightJustify) dx = std::max(0, A.Width() - lineWidth);
    for (size_t k : LineStart) {
      THtmlFragment& f = Frags[k];
      const int fh = f.Rule ? h : f.Image ? f.Box.Height() : LineHeightOf(f.Font);
      f.Box.Left += dx;
      // A rule reaches the area's right edge whatever the alignment.
      f.Box.Right = f.Rule ? A.Right : f.Box.Right + dx;
      // Text and bottom-aligned pictures sit on the line's bottom, ALIGN=TOP pictures at its top
      // and MIDDLE ones in its centre: with h 20 and a 12-high piece, the top is Y + 8, or Y + 4
      // when centred.
      f.Box.Top = !f.Image || f.ImageAlign == taAlignBottom ? Y + h - fh
                  : f.ImageAlign == taAlignTop              ? Y
                                                            : Y + (h - fh) / 2;
      f.Box.Bottom = f.Box.Top + fh;
    }
    MaxWidth = std::max(MaxWidth, lineWidth);
    Bottom = Y + h;
    ++Lines;
    Y += h + spacing;
    // The next line starts at the paragraph or list indent.
    X = A.Left + Indent;
    LineStart.clear();
    // Records whether this line ended by wrapping, which decides whether the next line's leading
    // spaces are dropped.
    Wrapped = wrapped;
    LinkOnLine = false;
  }

  // Ends the line only when it has pieces, so a paragraph or list tag at the start of a line adds
  // no empty line.
  void BreakIfContent() {
    if (!LineStart.empty()) EndLine(false);
  }

  // A paragraph's background ends with the paragraph (or the text).
  void CloseBand() {
    if (!BandOpen) return;
    BandOpen = false;
    // The band reaches the bottom of the last line that ended; a band with no height is dropped.
    Band.Box.Bottom = std::max(Band.Box.Top, Bottom);
    if (!Band.Box.IsEmpty()) Bands.push_back(Band);
  }

  const TRdGraphic* PictureOf(const THtmlToken& t, const char* attribute) const {
    const std::string src = THtmlMarkup::Attribute(t.Text, attribute);
    const TRdGraphic* picture = O.FindPicture && !src.empty() ? O.FindPicture(src) : nullptr;
    // A picture that is missing or empty counts as none.
    return picture && !picture->Empty() ? picture : nullptr;
  }

  void Push(THtmlTag tag) { Stack.push_back({tag, Cur}); }
  // Restores the style saved by the innermost open tag of that kind and drops everything opened
  // after it, so an end tag also closes tags left open inside it; an end tag with no open match
  // changes nothing.
  void Pop(THtmlTag tag) {
    for (size_t k = Stack.size(); k-- > 0;) {
      if (Stack[k].Tag != tag) continue;
      Cur = Stack[k].Style;
      Stack.resize(k);
      return;
    }
  }

  // The width of the link text from token i on, up to its end tag.
  int LinkWidth(const std::vector<THtmlToken>& tokens, size_t i) const {
    std::string text;
    for (size_t k = i + 1; k < tokens.size(); ++k) {
      if (tokens[k].IsTag && tokens[k].Tag == htLink && tokens[k].End) break;
      if (!tokens[k].IsTag) text += tokens[k].Text;
    }
    // Only text tokens count; they are measured in the current font, with trailing spaces trimmed.
    return TTextLayout::TextWidth(Cur.Font, RTrim(text));
  }

  void Link(const THtmlToken& t, const std::vector<THtmlToken>& tokens, size_t i) {
    if (t.End) {
      // An end tag with no open link is ignored.
      if (LinkIndex < 0) return;
      Pop(htLink);
      LinkIndex = -1;
      return;
    }
    if (LinkIndex >= 0) Pop(htLink);  // a link inside a link ends the outer one
    Push(htLink);
    // Links are numbered in the order of their start tags; that number picks the link's item in
    // the options.
    LinkIndex = int(Links.size());
    THtmlLinkResult r;
    r.Href = THtmlMarkup::Attribute(t.Text, "HREF");
    r.Title = THtmlMarkup::Attribute(t.Text, "TITLE");
    Links.push_back(r);
    const THtmlLinkStyle* item = size_t(LinkIndex) < O.Links.size() ? &O.Links[LinkIndex] : nullptr;
    // A MAXLINE attribute overrides the item's limit: -1 means no limit, and 0 keeps the link text
    // out of the layout.
    LinkMax = AttrInt(t.Text, "MAXLINE", item ? item->MaxLine : -1);
    if (item) {
      Cur.Font = LinkIndex == O.HoverLink ? item->HoverFont : item->Font;
      if (item->ColorBg != clNone) Cur.Bg = item->ColorBg;
      // A fixed-width link is limited to one line: it moves to a new line when its whole text does
      // not fit, and it is cut with an ellipsis if it still runs over.
      if (item->FixedWidth) {
        LinkMax = 1;
        if (O.WordWrap && !LineStart.empty() && X + LinkWidth(tokens, i) > A.Right) EndLine(true);
      }
    }
    // The line count and cut state start fresh for each link.
    LinkLines = 0;
    LinkOnLine = false;
    LinkCut = false;
  }

  // An inline picture at its own size, or at WIDTH and HEIGHT when given (the other side in
  // proportion); a picture that cannot be found shows its ALT text.
  void Image(const THtmlToken& t) {
    if (Cur.Hidden || (LinkIndex >= 0 && (LinkMax == 0 || LinkCut))) return;
    const std::string src = THtmlMarkup::Attribute(t.Text, "SRC");
    const TRdGraphic* picture = O.FindPicture && !src.empty() ? O.FindPicture(src) : nullptr;
    if (picture && picture->Empty()) picture = nullptr;
    const int pw = picture ? picture->Width() : 0, ph = picture ? picture->Height() : 0;
    // Sizes are clamped to 16384; -1 means the attribute was not given.
    int w = std::clamp(AttrInt(t.Text, "WIDTH", -1), -1, 1 << 14);
    int h = std::clamp(AttrInt(t.Text, "HEIGHT", -1), -1, 1 << 14);
    // A missing width follows the height in proportion: a 40 x 20 picture with HEIGHT=10 gets
    // width 20. With neither given, the picture's own size is used.
    if (w < 0) w = h >= 0 && ph > 0 ? h * pw / ph : pw;
    // A missing height follows a given width: WIDTH=80 on the same picture gives height 40.
    if (h < 0) h = pw > 0 && w != pw ? w * ph / pw : ph;
    if (!picture) {
      const std::string alt = THtmlMarkup::Attribute(t.Text, "ALT");
      // ALT text is laid out as ordinary text in the current style.
      if (!alt.empty()) return Text(alt, -1);
    }
    if (w <= 0 || h <= 0) return;  // nothing to show and no room to keep
    if (O.WordWrap && !LineStart.empty() && X + w > A.Right) EndLine(true);
    if (LinkIndex >= 0 && !LinkOnLine) {
      LinkOnLine = true;
      ++LinkLines;
    }
    // When no picture is found but both sizes are given, the fragment still keeps that room, with
    // a null Picture.
    THtmlFragment f;
    f.Image = true;
    f.Picture = picture;
    f.Link = LinkIndex;
    f.Font = Cur.Font;
    const std::string align = THtmlMarkup::Attribute(t.Text, "ALIGN");
    f.ImageAlign = SameText(align, "TOP")      ? taAlignTop
                   : SameText(align, "MIDDLE") ? taVerticalCenter
                                               : taAlignBottom;
    f.Box = {X, 0, X + w, std::max(0, h)};
    Frags.push_back(f);
    LineStart.push_back(Frags.size() - 1);
    X += w;
  }

  void Font(const THtmlToken& t) {
    if (t.End) return Pop(htFont);
    Push(htFont);
    bool found = false;
    std::string v = THtmlMarkup::Attribute(t.Text, "FACE", &found);
    if (found && !v.empty()) Cur.Font.Name = v;
    v = THtmlMarkup::Attribute(t.Text, "COLOR", &found);
    // A COLOR value that cannot be read gives the colour 0.
    if (found) Cur.Font.Color = THtmlMarkup::Color(v);
    v = THtmlMarkup::Attribute(t.Text, "BGCOLOR", &found);
    if (found) Cur.Bg = THtmlMarkup::Color(v);
    const int size = AttrInt(t.Text, "SIZE", 0);
    // SIZE 1 to 5 picks 8, 10, 12, 14 or 18 points; any other value keeps the current size.
    if (size >= 1 && size <= 5) Cur.Font.SetSize(kFontSizes[size - 1]);
    v = UpperCase(THtmlMarkup::Attribute(t.Text, "STYLE"));
    size_t at = v.find("FONT-SIZE:");
    // A font-size in points in STYLE overrides SIZE: "font-size:14pt" gives 14; values outside 1
    // to 999 are ignored.
    if (at != std::string::npos && v.find("PT", at) != std::string::npos) {
      const int pt = std::atoi(v.c_str() + at + 10);
      if (pt > 0 && pt < 1000) Cur.Font.SetSize(pt);
    }
  }

  // Bold, italic, underline and strike add to the inherited style; the end tag restores the saved
  // style.
  void Style(const THtmlToken& t, TFontStyles style) {
    if (t.End) return Pop(t.Tag);
    Push(t.Tag);
    Cur.Font.Style |= style;
  }

  void Tag(const THtmlToken& t, const std::vector<THtmlToken>& tokens, size_t i) {
    switch (t.Tag) {
      case htLink:
        return Link(t, tokens, i);
      case htBold:
        return Style(t, fsBold);
      case htItalic:
        return Style(t, fsItalic);
      case htUnderline:
        return Style(t, fsUnderline);
      case htStrike:
        return Style(t, fsStrikeOut);
      case htBreak:
        return EndLine(false);
      case htFont:
        return Font(t);
      case htShadow:
      case htError:
      case htHidden:
      case htHighlight:
      case htSpan:
      case htSub:
      case htSup:
        if (t.End) return Pop(t.Tag);
        Push(t.Tag);
        if (t.Tag == htShadow) Cur.Shadow = true;
        if (t.Tag == htError) Cur.Zigzag = true;
        if (t.Tag == htHidden) Cur.Hidden = true;
        if (t.Tag == htHighlight) {
          Cur.Bg = clHighlight;
          Cur.Font.Color = clHighlightText;
        }
        // Subscript and superscript shrink the font height to two thirds; like other text, they
        // stay on the line's bottom.
        if (t.Tag == htSub || t.Tag == htSup) Cur.Font.Height = Cur.Font.Height * 2 / 3;
        if (t.Tag == htSpan) {
          std::string v = UpperCase(THtmlMarkup::Attribute(t.Text, "STYLE"));
          size_t at = v.find("BACKGROUND-COLOR:");
          // Only a "#" colour after BACKGROUND-COLOR is read, and its seven characters are passed
          // to Color.
          if (at != std::string::npos && (at = v.find('#', at)) != std::string::npos)
            Cur.Bg = THtmlMarkup::Color(std::string_view(v).substr(at, 7));
        }
        return;
      case htParagraph: {
        // A paragraph tag, whether it opens or closes, ends the current line and the previous
        // paragraph's background.
        BreakIfContent();
        CloseBand();
        if (t.End) {
          Pop(htParagraph);
          // After a paragraph, the alignment and indent go back to the options' values.
          Align = O.Align;
          Indent = 0;
          X = A.Left;
          return;
        }
        Push(htParagraph);
        Align = AlignOf(THtmlMarkup::Attribute(t.Text, "ALIGN"), O.Align);
        Indent = std::clamp(AttrInt(t.Text, "INDENT", 0), 0, 4096);
        X = A.Left + Indent;
        bool found = false, foundTo = false;
        const std::string from = THtmlMarkup::Attribute(t.Text, "BGCOLOR", &found);
        const std::string to = THtmlMarkup::Attribute(t.Text, "BGCOLORTO", &foundTo);
        if (found) {
          Band.Color = THtmlMarkup::Color(from);
          Band.ColorTo = foundTo ? THtmlMarkup::Color(to) : Band.Color;
          Band.Horizontal = true;
          // The band starts at the current Y with no height; CloseBand sets its bottom later.
          Band.Box = {A.Left, Y, A.Right, Y};
          BandOpen = true;
        }
        return;
      }
      case htIndent:
        // This moves only the current X, not the indent of later lines.
        if (!t.End) X = A.Left + std::clamp(AttrInt(t.Text, "x", 0), 0, 1 << 16);
        return;
      case htRule: {
        if (t.End) return;
        // A rule sits on a line of its own: the open line ends, the rule is placed alone and that
        // line ends too.
        BreakIfContent();
        THtmlFragment f;
        f.Rule = true;
        f.Font = Cur.Font;
        bool found = false;
        std::string c = THtmlMarkup::Attribute(t.Text, "COLOR", &found);
        if (found) f.Font.Color = THtmlMarkup::Color(c);
        f.Box = {A.Left, 0, A.Right, 0};
        Frags.push_back(f);
        LineStart.push_back(Frags.size() - 1);
        return EndLine(false);
      }
      case htList:
      case htOrderedList:
        if (t.End) {
          if (!Lists.empty()) Lists.pop_back();
        } else {
          Lists.push_back(0);
        }
        BreakIfContent();
        // Each nesting level indents by 16 pixels; ListOrdered records, for each open list,
        // whether its items are numbered.
        Indent = int(Lists.size()) * 16;
        X = A.Left + Indent;
        ListOrdered.resize(Lists.size());
        if (!t.End && !Lists.empty()) ListOrdered.back() = t.Tag == htOrderedList;
        return;
      case htListItem: {
        if (t.End) return;
        BreakIfContent();
        // Ordered lists number their items from 1 in each list; TYPE chooses only among the
        // unordered bullets.
        std::string bullet = "\xE2\x80\xA2 ";
        if (!Lists.empty() && ListOrdered.back())
          bullet = std::to_string(++Lists.back()) + ". ";
        else if (SameText(THtmlMarkup::Attribute(t.Text, "TYPE"), "SQUARE"))
          bullet = "\xE2\x96\xAA ";
        else if (SameText(THtmlMarkup::Attribute(t.Text, "TYPE"), "CIRCLE"))
          bullet = "\xE2\x97\x8B ";
        // The item's COLOR applies to the bullet only, and the style is restored right after it.
        TStyle saved = Cur;
        bool found = false;
        std::string c = THtmlMarkup::Attribute(t.Text, "COLOR", &found);
        if (found) Cur.Font.Color = THtmlMarkup::Color(c);
        // In hidden text the bullet is skipped, but the line still breaks.
        if (!Cur.Hidden) Append(bullet, TTextLayout::TextWidth(Cur.Font, bullet));
        Cur = saved;
        return;
      }
      case htImage:
        if (!t.End) Image(t);
        return;
      case htBody: {
        if (t.End) return;
        bool found = false, foundTo = false;
        const std::string from = THtmlMarkup::Attribute(t.Text, "BGCOLOR", &found);
        const std::string to = THtmlMarkup::Attribute(t.Text, "BGCOLORTO", &foundTo);
        // BGCOLOR fills the whole area; its gradient runs left to right only with DIR=H, while
        // paragraph bands are always horizontal.
        if (found) {
          Body.Fill.Color = THtmlMarkup::Color(from);
          Body.Fill.ColorTo = foundTo ? THtmlMarkup::Color(to) : Body.Fill.Color;
          Body.Fill.Horizontal = SameText(THtmlMarkup::Attribute(t.Text, "DIR"), "H");
          Body.Fill.Box = A;
        }
        Body.Picture = PictureOf(t, "BACKGROUND");
        Body.TopLeft = PictureOf(t, "BGTOPLEFT");
        Body.TopRight = PictureOf(t, "BGTOPRIGHT");
        // LINESPACE changes the spacing of lines that end after the tag.
        Spacing = AttrInt(t.Text, "LINESPACE", Spacing);
        return;
      }
      case htSkipped:
        return;
    }
  }

  TStyle Cur;
  std::vector<TSaved> Stack;
  std::vector<size_t> LineStart;  // fragments of the current line
  std::vector<int> Lists;         // item counters of open lists
  std::vector<bool> ListOrdered;
  int X{0};
  int Y{0};
  int Spacing{0};
  int Indent{0};
  TAlignment Align{O.Align};
  bool Wrapped{false};
  // -1 outside a link; otherwise the open link's index in Links.
  int LinkIndex{-1};
  // The open link's line limit, the lines it has touched, whether it already has a piece on the
  // current line, and whether its text was ended with an ellipsis.
  int LinkMax{-1};
  int LinkLines{0};
  bool LinkOnLine{false};
  bool LinkCut{false};
  THtmlBackground Band;  // the open paragraph's background
  bool BandOpen{false};
};

}  // namespace

THtmlLayout::THtmlLayout(const std::vector<THtmlToken>& tokens, const TRect& area,
                         const THtmlLayoutOptions& options) {
  TBuilder b(area, options);
  b.Run(tokens);
  FFragments = std::move(b.Frags);
  FLinks = std::move(b.Links);
  FWidth = b.MaxWidth;
  // The height runs from the area's top to the last line's bottom, without the spacing after it.
  FHeight = b.Bottom - area.Top;
  FLineCount = b.Lines;
  FBody = b.Body;
  FBands = std::move(b.Bands);
  // OutOfRect is set when the text needs more than the area in either direction.
  FOutOfRect = FHeight > area.Height() || FWidth > area.Width();
  for (const THtmlFragment& f : FFragments) {
    // Each link's Bounds is the union of its text and picture boxes.
    if (f.Link < 0 || f.Rule) continue;
    TRect& r = FLinks[f.Link].Bounds;
    r = r.Union(f.Box);
  }
}

// Moves fragments, paragraph bands and link bounds together; the body fill keeps the area.
void THtmlLayout::Offset(int dx, int dy) {
  for (THtmlFragment& f : FFragments) f.Box = f.Box.Offset(dx, dy);
  for (THtmlBackground& b : FBands) b.Box = b.Box.Offset(dx, dy);
  for (THtmlLinkResult& l : FLinks) l.Bounds = l.Bounds.Offset(dx, dy);
}

// When boxes overlap, the first fragment in order wins; rules never count as links.
int THtmlLayout::LinkAt(TPoint p) const {
  for (const THtmlFragment& f : FFragments)
    if (f.Link >= 0 && !f.Rule && f.Box.Contains(p)) return f.Link;
  return -1;
}

/*
 * Tests the HTML-like label. Measure() lays out its Lines into fragments (text, font, box, link
 * index, accelerator, picture) plus link bounds and a line count, and Paint() draws that layout
 * into a bitmap for pixel checks. Link items are tied to <a> tags by index; mouse handlers fed
 * with label-local points drive hover, cursor, click and hint. TLicence and TPictured build the
 * labels most cases share. The plain TLabel's antialias tag is checked at the end.
 */
#include <gtest/gtest.h>

#include "platform/WindowSystem.h"
#include "public/rdcontrol/controls/Label.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/graphics/Bitmap.h"
#include "public/rdcontrol/graphics/Painter.h"

namespace {

// The trailing <BR> gives the layout an empty second line.
const char* const kLicence =
    "By installing or using this product, you agree to its <a>EULA</a> & <a>Privacy Policy</a> <BR>";

TFont Roboto() {
  TFont f;
  f.Name = "Roboto";
  f.Height = -12;
  // Link fragments that are not hovered keep this colour, as the hover test checks.
  f.Color = 8418150;
  return f;
}

// The height of a space in the test font is the unit for every line-height expectation.
int LineHeight() {
  return TTextLayout::TextExtent(Roboto(), " ").Height;
}

// Integer midpoint of a Left/Top/Right/Bottom rectangle.
TPoint Centre(const TRect& r) {
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The installer's licence line: 630 pixels wide, centred, two link items counting their clicks.
struct TLicence {
  TRdHtmLabel Label{nullptr};
  int Clicks[2]{0, 0};
  int LabelClicks{0};

  explicit TLicence(const char* text = kLicence, int items = 2) {
    Label.SetBounds(5, 292, 630, 36);
    Label.FAlignment = taCenter;
    Label.Font().SetFont(Roboto());
    for (int i = 0; i < items; ++i) {
      // Add() returns the base item type; the label's items are link items.
      auto* item = static_cast<TRdHtmLabelLink*>(&Label.LinkItems().Add());
      item->FCursor = crHandPoint;
      item->OnClick = [this, i](TComponent*) { ++Clicks[i]; };
    }
    Label.OnClick = [this](TComponent*) { ++LabelClicks; };
    Label.Lines().SetText(text);
  }

  // Measures again on every call, so the bounds reflect the current hover state and size.
  TRect LinkBounds(int link) { return Label.Measure().Links().at(link).Bounds; }

  // Calls the label's handlers directly with label-local coordinates; no window is involved.
  void Press(TPoint p) { Label.HandleMouseDown(mbLeft, 0, p.X, p.Y, 1); }
  void Release(TPoint p) { Label.HandleMouseUp(mbLeft, 0, p.X, p.Y); }
  void Move(TPoint p) { Label.HandleMouseMove(0, p.X, p.Y); }
};

TEST(RdHtmLabel, TheLicenceLineDrawsItsTextWithTwoUnderlinedLinksAndAnEmptyLastLine) {
  TLicence f;
  THtmlLayout layout = f.Label.Measure();
  ASSERT_EQ(layout.Links().size(), 2u);
  // Two lines, though all the text fits on the first; the second is the trailing <BR>.
  EXPECT_EQ(layout.LineCount(), 2);  // the trailing <BR> adds an empty line
  EXPECT_EQ(layout.Needed().Height, 2 * LineHeight());
  std::string drawn;
  for (const THtmlFragment& fr : layout.Fragments()) drawn += fr.Text;
  EXPECT_EQ(drawn, "By installing or using this product, you agree to its EULA & Privacy Policy");
  EXPECT_EQ(f.Label.Link(0)->Caption(), "EULA");
  EXPECT_EQ(f.Label.Link(1)->Caption(), "Privacy Policy");
  for (const THtmlFragment& fr : layout.Fragments())
    EXPECT_EQ(bool(fr.Font.Style & fsUnderline), fr.Link >= 0) << fr.Text;
  // Centred: the line's margins are equal within a pixel.
  const int left = layout.Fragments().front().Box.Left;
  const int right = 630 - layout.Fragments().back().Box.Right;
  EXPECT_LE(std::abs(left - right), 1);
  EXPECT_FALSE(f.Label.FoundTextOutOfRect());
}

// A link fires only when the press and the release hit the same link. A press on plain text is
// taken at the centre of the first fragment.
TEST(RdHtmLabel, ALinkClicksOnlyWhenPressedAndReleasedOnIt) {
  struct TCase {
    const char* Name;
    int Press;  // link index, or -1 for the plain text at the line's start
    int Release;
    int Eula;
    int Privacy;
  };
  const TCase cases[] = {{"EULA", 0, 0, 1, 0},
                         {"Privacy", 1, 1, 0, 1},
                         {"EULA to Privacy", 0, 1, 0, 0},
                         {"Privacy to EULA", 1, 0, 0, 0},
                         {"plain text", -1, -1, 0, 0},
                         {"text to EULA", -1, 0, 0, 0}};
  for (const TCase& c : cases) {
    TLicence f;
    THtmlLayout layout = f.Label.Measure();
    auto at = [&](int link) {
      return link >= 0 ? Centre(layout.Links()[link].Bounds) : Centre(layout.Fragments().front().Box);
    };
    f.Label.HandleMouseEnter();
    f.Press(at(c.Press));
    f.Release(at(c.Release));
    EXPECT_EQ(f.Clicks[0], c.Eula) << c.Name;
    EXPECT_EQ(f.Clicks[1], c.Privacy) << c.Name;
    // The label's own OnClick fires once in every case, wherever the press and release fell.
    EXPECT_EQ(f.LabelClicks, 1) << c.Name;  // the label's own click follows the usual rule
  }
}

// Three links but only two items: the third draws in the label's font, can be hovered (HoverLink
// 2) without a hand cursor, and its click reaches no item.
TEST(RdHtmLabel, ALinkWithoutAnItemLooksLikeTheTextAndHasNoClick) {
  TLicence f("<a>one</a> <a>two</a> <a>three</a>");
  THtmlLayout layout = f.Label.Measure();
  ASSERT_EQ(layout.Links().size(), 3u);
  for (const THtmlFragment& fr : layout.Fragments()) {
    if (fr.Link == 2) EXPECT_EQ(fr.Font, f.Label.Font().Font()) << fr.Text;
    if (fr.Link == 0) EXPECT_EQ(fr.Font.Style, fsUnderline) << fr.Text;
  }
  f.Label.HandleMouseEnter();
  const TPoint third = Centre(layout.Links()[2].Bounds);
  f.Move(third);
  EXPECT_EQ(f.Label.HoverLink(), 2);
  EXPECT_EQ(f.Label.Cursor(), crDefault);
  f.Press(third);
  f.Release(third);
  EXPECT_EQ(f.Clicks[0] + f.Clicks[1], 0);
  EXPECT_EQ(f.Label.Link(1)->Caption(), "two");
}

TEST(RdHtmLabel, TrackingSetsTheLinkCursorAndRestoresTheLabelsOnLeaving) {
  TLicence f;
  f.Label.SetCursor(crIBeam);
  const TRect eula = f.LinkBounds(0);
  // -2 means the mouse is outside the label; after entering, -1 means it is inside but over no
  // link.
  EXPECT_EQ(f.Label.HoverLink(), -2);
  f.Label.HandleMouseEnter();
  EXPECT_EQ(f.Label.HoverLink(), -1);
  struct TStep {
    TPoint At;
    int Hover;
    TCursor Cursor;
  };
  // The cursor follows the item's crHandPoint over a link and returns to the label's own crIBeam
  // between links.
  const TStep steps[] = {{Centre(eula), 0, crHandPoint},
                         {{1, 1}, -1, crIBeam},
                         {Centre(f.LinkBounds(1)), 1, crHandPoint},
                         {Centre(eula), 0, crHandPoint}};
  for (const TStep& s : steps) {
    f.Move(s.At);
    EXPECT_EQ(f.Label.HoverLink(), s.Hover) << s.At.X;
    EXPECT_EQ(f.Label.Cursor(), s.Cursor) << s.At.X;
  }
  // The hovered link draws with its hover font.
  f.Label.Link(0)->FontHover().SetColor(clRed);
  // Measured while link 0 is still hovered, so only its fragments take the red hover colour.
  const THtmlLayout hovered = f.Label.Measure();
  for (const THtmlFragment& fr : hovered.Fragments())
    if (fr.Link >= 0) EXPECT_EQ(fr.Font.Color, fr.Link == 0 ? clRed : TColor(8418150)) << fr.Text;
  f.Label.HandleMouseLeave();
  EXPECT_EQ(f.Label.HoverLink(), -2);
  EXPECT_EQ(f.Label.Cursor(), crIBeam);
}

// PlainText drops tags, turns <br> into '\n', stops at a tag that never closes and leaves entities
// as written. Caption joins multiple Lines with "<BR>".
TEST(RdHtmLabel, PlainTextBreaksAtBrAndEndsAtAnUnclosedTag) {
  struct TCase {
    const char* Lines;
    const char* Plain;
    const char* Caption;
  };
  const TCase cases[] = {{"one<br>two", "one\ntwo", "one<br>two"},
                         {"one\ntwo", "one\ntwo", "one<BR>two"},
                         {"keep <b this", "keep ", "keep <b this"},
                         {"a <a href=x>link</a> &amp; b", "a link &amp; b", "a <a href=x>link</a> &amp; b"}};
  for (const TCase& c : cases) {
    TRdHtmLabel label;
    label.Lines().SetText(c.Lines);
    EXPECT_EQ(label.PlainText(), c.Plain) << c.Lines;
    EXPECT_EQ(label.Caption(), c.Caption) << c.Lines;
  }
  // The caption setter feeds Lines, split at line breaks.
  TRdHtmLabel label;
  label.SetCaption("x\ny");
  EXPECT_EQ(label.Lines().Count(), 2);
  EXPECT_EQ(label.PlainText(), "x\ny");
}

// In a 100-pixel left-aligned label, the long link wraps to 3 lines. A limit of 1 or 2 lines, the
// maxline attribute or a fixed width cuts it with "..." and makes its caption the active hint. A
// limit of 0 draws it on no line at all.
TEST(RdHtmLabel, MaxLineCutsTheLinkWithAnEllipsisAndItsCaptionBecomesTheHint) {
  struct TCase {
    const char* Text;
    int MaxLine;
    bool FixedWidth;
    int LinkLines;
    bool Ellipsis;
  };
  const TCase cases[] = {
      {"<a>a very long link text that surely wraps</a>", 1, false, 1, true},
      {"<a>a very long link text that surely wraps</a>", -1, false, 3, false},
      {"<a>a very long link text that surely wraps</a>", 2, false, 2, true},
      {"<a>a very long link text that surely wraps</a>", -1, true, 1, true},
      {"<a maxline=1>a very long link text that surely wraps</a>", -1, false, 1, true},
      {"<a>a very long link text that surely wraps</a>", 0, false, 0, false},
      {"<a>short</a>", 1, false, 1, false},
  };
  for (const TCase& c : cases) {
    TLicence f(c.Text, 1);
    f.Label.SetBounds(0, 0, 100, 200);
    f.Label.FAlignment = taLeftJustify;
    TRdHtmLabelLink& item = *f.Label.Link(0);
    item.FMaxLine = c.MaxLine;
    item.FFixedWidth = c.FixedWidth;
    item.FAutoShowHint = true;
    THtmlLayout layout = f.Label.Measure();
    std::vector<int> tops;
    std::string last;
    for (const THtmlFragment& fr : layout.Fragments()) {
      if (fr.Link != 0) continue;
      // A new Top value starts a new line, so tops counts the lines the link occupies.
      if (tops.empty() || tops.back() != fr.Box.Top) tops.push_back(fr.Box.Top);
      last = fr.Text;
      EXPECT_LE(fr.Box.Right, 100) << c.Text;
    }
    EXPECT_EQ(int(tops.size()), c.LinkLines) << c.Text << " " << c.MaxLine;
    EXPECT_EQ(item.FoundTextEllipsis(), c.Ellipsis) << c.Text << " " << c.MaxLine;
    EXPECT_EQ(last.size() > 3 && last.substr(last.size() - 3) == "...", c.Ellipsis) << last;
    f.Label.HandleMouseEnter();
    // A link drawn on no line has empty bounds, so there is nothing to hover.
    if (!layout.Links()[0].Bounds.IsEmpty()) f.Move(Centre(layout.Fragments().front().Box));
    EXPECT_EQ(f.Label.ActiveHint(), c.Ellipsis ? item.Caption() : "") << c.Text;
  }
}

// With minimum and maximum width both 630, autosize keeps the width and the left edge and sets the
// height to lines * LineHeight() + (lines - 1) * spacing. For example, the licence with spacing 4
// gives 2 * LineHeight() + 4.
TEST(RdHtmLabel, AutoSizeKeepsTheConstrainedWidthAndFollowsTheLines) {
  struct TCase {
    const char* Text;
    int LineSpacing;
    int Lines;
  };
  const std::string longText =
      std::string("By installing or using this product, you agree to its terms. ") + kLicence;
  const TCase cases[] = {{kLicence, 0, 2},
                         {kLicence, 4, 2},
                         {"one line", 3, 1},
                         {"a<br>b<br>c", 2, 3},
                         {longText.c_str(), 1, 3}};
  for (const TCase& c : cases) {
    TLicence f(c.Text);
    f.Label.Constraints().SetMaxWidth(630);
    f.Label.Constraints().SetMinWidth(630);
    f.Label.FLineSpacing = c.LineSpacing;
    f.Label.SetAutoSize(true);
    EXPECT_EQ(f.Label.Width(), 630) << c.Text;
    EXPECT_EQ(f.Label.Left(), 5) << c.Text;
    EXPECT_EQ(f.Label.Height(), c.Lines * LineHeight() + (c.Lines - 1) * c.LineSpacing) << c.Text;
  }
  // A right-aligned label without constraints keeps its right edge.
  TLicence right("ab");
  right.Label.FAlignment = taRightJustify;
  right.Label.SetAutoSize(true);
  EXPECT_EQ(right.Label.Left() + right.Label.Width(), 635);
  EXPECT_EQ(right.Label.Width(), TTextLayout::TextWidth(Roboto(), "ab"));
}

// Three lines in a box one line high overflow. With FAutoShowHint the hint becomes the plain text;
// once the label has its own hint, no automatic hint is shown on the next entry.
TEST(RdHtmLabel, TextOutOfTheAreaIsFoundAndItsPlainTextIsTheLabelsHint) {
  TLicence f("first line<br>second line<br>third line", 0);
  f.Label.SetBounds(0, 0, 200, LineHeight() + 2);
  f.Label.FAutoShowHint = true;
  f.Label.Measure();
  EXPECT_TRUE(f.Label.FoundTextOutOfRect());
  f.Label.HandleMouseEnter();
  EXPECT_EQ(f.Label.ActiveHint(), "first line\nsecond line\nthird line");
  f.Label.SetHint("own");
  f.Label.HandleMouseLeave();
  f.Label.HandleMouseEnter();
  EXPECT_EQ(f.Label.ActiveHint(), "");
  f.Label.SetBounds(0, 0, 200, 3 * LineHeight());
  f.Label.Measure();
  EXPECT_FALSE(f.Label.FoundTextOutOfRect());
}

// Each case checks one run's style, text colour and background. #FF0000 and clLime give clRed and
// clLime, and <hi> takes the highlight colours.
TEST(RdHtmLabel, MarkupTagsChangeTheRunsTheyEnclose) {
  struct TCase {
    const char* Text;
    const char* Run;  // the fragment checked
    TFontStyles Style;
    TColor Color;
    TColor Bg;
  };
  const TCase cases[] = {
      {"a<b>B</b>c", "B", fsBold, clBlack, clNone},
      {"a<i>I</i>c", "I", fsItalic, clBlack, clNone},
      {"a<u>U</u>c", "U", fsUnderline, clBlack, clNone},
      {"a<s>S</s>c", "S", fsStrikeOut, clBlack, clNone},
      {"a<b><i>BI</i></b>c", "BI", fsBold | fsItalic, clBlack, clNone},
      {"a<font color=#FF0000 bgcolor=clLime>F</font>c", "F", 0, clRed, clLime},
      {"a<hi>H</hi>c", "H", 0, clHighlightText, clHighlight},
      {"a<sp style=\"background-color:#0000FF\">P</sp>c", "P", 0, clBlack, clBlue},
      {"a<q>Q</q>c", "aQc", 0, clBlack, clNone},  // other letters are skipped
      {"a</b>c", "ac", 0, clBlack, clNone},       // an end tag without a start changes nothing
  };
  for (const TCase& c : cases) {
    TRdHtmLabel label;
    label.SetBounds(0, 0, 300, 100);
    TFont font = Roboto();
    font.Color = clBlack;
    label.Font().SetFont(font);
    label.Lines().SetText(c.Text);
    bool seen = false;
    const THtmlLayout layout = label.Measure();
    for (const THtmlFragment& fr : layout.Fragments()) {
      if (fr.Text != c.Run) continue;
      seen = true;
      EXPECT_EQ(fr.Font.Style, c.Style) << c.Text;
      EXPECT_EQ(fr.Font.Color, c.Color) << c.Text;
      EXPECT_EQ(fr.Bg, c.Bg) << c.Text;
    }
    EXPECT_TRUE(seen) << c.Text;
    // The text after the tag is back in the label's font.
    EXPECT_EQ(layout.Fragments().back().Font, font) << c.Text;
  }
}

// <z> hides its text. <p> and <hr> break the line before and after them, lists prefix each item
// with a marker or its number, and empty text still has one line.
TEST(RdHtmLabel, HiddenTextParagraphsAndRulesShapeTheLines) {
  struct TCase {
    const char* Text;
    int Lines;
    const char* Drawn;
  };
  const TCase cases[] = {{"a<z>hidden</z>b", 1, "ab"},
                         {"a<p>b</p>c", 3, "abc"},
                         {"a<hr>b", 3, "ab"},
                         {"<ul><li>x<li>y</ul>z", 3, "\xE2\x80\xA2 x\xE2\x80\xA2 yz"},
                         {"<ol><li>x<li>y</ol>z", 3, "1. x2. yz"},
                         {"a<br><br>b", 3, "ab"},
                         {"", 1, ""}};
  for (const TCase& c : cases) {
    TRdHtmLabel label;
    label.SetBounds(0, 0, 300, 200);
    label.Font().SetFont(Roboto());
    label.Lines().SetText(c.Text);
    THtmlLayout layout = label.Measure();
    std::string drawn;
    for (const THtmlFragment& fr : layout.Fragments()) drawn += fr.Text;
    EXPECT_EQ(layout.LineCount(), c.Lines) << c.Text;
    EXPECT_EQ(drawn, c.Drawn) << c.Text;
  }
}

// Fragment.Accel is the index of the marked character within the fragment's text; any other value
// marks none. The cases cover doubled ampersands, entities, spaced and trailing ampersands,
// repeats, and marks inside bold and link runs.
TEST(RdHtmLabel, AnAcceleratorMarksTheCharacterAfterASingleAmpersand) {
  struct TCase {
    const char* Text;
    bool ShowAccelChar;
    const char* Drawn;  // pieces joined with "|", the accelerator character in brackets
  };
  const TCase cases[] = {
      {"&File", true, "[F]ile"},
      {"Fi&le", true, "Fi[l]e"},
      {"&File", false, "&File"},
      {"a&&b", true, "a&b"},
      {"&amp;x", true, "&x"},
      {"Save & Exit", true, "Save & Exit"},  // a spaced ampersand turns accelerators off
      {"x&", true, "x"},
      {"&One &Two", true, "[O]ne Two"},  // the first one of a run counts
      {"one &two", true, "one [t]wo"},
      {"<b>&Bold</b> text", true, "[B]old| text"},
      {"<a>&Link</a> after", true, "[L]ink| after"},
  };
  for (const TCase& c : cases) {
    TRdHtmLabel label;
    label.SetBounds(0, 0, 300, 100);
    label.Font().SetFont(Roboto());
    label.FShowAccelChar = c.ShowAccelChar;
    // An item for the link case, so the <a> run is a real link.
    label.LinkItems().Add();
    label.Lines().SetText(c.Text);
    std::string drawn;
    const THtmlLayout layout = label.Measure();
    for (const THtmlFragment& fr : layout.Fragments()) {
      if (!drawn.empty()) drawn += "|";
      for (int i = 0; i < int(fr.Text.size()); ++i)
        drawn += i == fr.Accel ? "[" + std::string(1, fr.Text[size_t(i)]) + "]"
                               : std::string(1, fr.Text[size_t(i)]);
    }
    EXPECT_EQ(drawn, c.Drawn) << c.Text;
  }
}

// Painting "Fi&le" and "File" differs only under "l": between the widths of "Fi" and "Fil", and at
// or below the ascent. So the ampersand takes no space and the underline covers nearly the whole
// character.
TEST(RdHtmLabel, TheAcceleratorIsUnderlinedBelowItsCharacterOnly) {
  auto draw = [](const char* text) {
    TRdHtmLabel label;
    label.SetBounds(0, 0, 100, 20);
    TFont font = Roboto();
    font.Color = clBlack;
    label.Font().SetFont(font);
    label.FShowAccelChar = true;
    label.Lines().SetText(text);
    TBitmap b(100, 20);
    TPainter painter(b);
    label.Paint(painter);
    return b;
  };
  const TBitmap marked = draw("Fi&le"), plain = draw("File");
  TFont font = Roboto();
  const int from = TTextLayout::TextWidth(font, "Fi"), to = TTextLayout::TextWidth(font, "Fil");
  const int baseline = TTextLayout(font, "File", {0, 0, 100, 20}).Metrics().Ascent;
  int changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) {
      if (marked.Pixel(x, y) == plain.Pixel(x, y)) continue;
      ++changed;
      EXPECT_TRUE(x >= from && x < to && y >= baseline) << x << "," << y;
    }
  EXPECT_GE(changed, to - from - 1) << "a line under the whole character";
}

// A label with a picture list: "dot" (10 x 8, red) and "big" (20 x 20, blue).
struct TPictured {
  TRdHtmLabel Label;
  explicit TPictured(const char* text, int width = 300) {
    Label.SetBounds(0, 0, width, 100);
    Label.Font().SetFont(Roboto());
    const struct {
      const char* Name;
      int W, H;
      TPixel Colour;
    } pictures[] = {{"dot", 10, 8, MakePixel(255, 0, 0, 255)}, {"big", 20, 20, MakePixel(0, 0, 255, 255)}};
    for (const auto& p : pictures) {
      TPictureItem& item = Label.Images().AddItem();
      item.SetName(p.Name);
      item.Picture().SetBitmap(TBitmap(p.W, p.H, p.Colour));
    }
    Label.Lines().SetText(text);
  }
  // Pieces in order: pictures as [w x h @ left,top], text as itself.
  std::string Pieces() {
    std::string out;
    const THtmlLayout layout = Label.Measure();
    for (const THtmlFragment& f : layout.Fragments()) {
      if (!out.empty()) out += "|";
      out += f.Image ? "[" + std::to_string(f.Box.Width()) + "x" + std::to_string(f.Box.Height()) + "@" +
                           std::to_string(f.Box.Left) + "," + std::to_string(f.Box.Top) + "]"
                     : f.Text;
    }
    return out;
  }
};

// A picture given one dimension scales the other in proportion: width 40 on the 20 x 20 "big"
// gives 40 x 40. Pictures sit at the bottom of a text line, so a 10-high one after "a" has its top
// at LineHeight() - 10. ALIGN=middle puts the 8-high "dot" at (20 - 8) / 2 = 6. A missing picture
// shows its alt text, keeps a blank box only when both sizes are given, and vanishes inside <z>.
TEST(RdHtmLabel, InlinePicturesComeFromThePictureListBySizeAndAlignment) {
  const int lh = LineHeight(), a = TTextLayout::TextWidth(Roboto(), "a");
  struct TCase {
    const char* Text;
    std::string Pieces;
  };
  const TCase cases[] = {
      // A line of pictures alone is as high as they are.
      {"<img src=\"IDX:0\">", "[10x8@0,0]"},
      {"<img src=dot>", "[10x8@0,0]"},
      {"<IMG SRC=\"Big\">", "[20x20@0,0]"},
      {"<img src=IDX:1 width=40>", "[40x40@0,0]"},  // the other side in proportion
      {"<img src=IDX:1 height=10>", "[10x10@0,0]"},
      {"a<img src=IDX:1 height=10>", "a|[10x10@" + std::to_string(a) + "," + std::to_string(lh - 10) + "]"},
      {"<img src=IDX:0 width=5 height=30>", "[5x30@0,0]"},
      // The line is as high as its tallest piece; text sits at its bottom, pictures by ALIGN.
      {"a<img src=big>", "a|[20x20@" + std::to_string(a) + ",0]"},
      {"<img src=big><img src=dot align=top>", "[20x20@0,0]|[10x8@20,0]"},
      {"<img src=big><img src=dot align=middle>", "[20x20@0,0]|[10x8@20,6]"},
      {"<img src=big>a", "[20x20@0,0]|a"},
      {"<img src=IDX:7 alt=\"no picture\">", "no picture"},
      {"<img src=\"SSYS:C:\\\" alt=folder>", "folder"},
      {"<img src=nothing.png alt=missing>", "missing"},
      {"<img src=nothing.png width=12 height=5>x", "[12x5@0," + std::to_string(lh - 5) + "]|x"},  // room kept
      {"<img src=nothing.png width=12>x", "x"},  // no height: nothing
      {"<z><img src=big></z>a", "a"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TPictured(c.Text).Pieces(), c.Pieces) << c.Text;
}

// Each picture is 20 wide, so the third would end at 60 > 50 and wraps to a line whose top is 20.
TEST(RdHtmLabel, InlinePicturesWrapDrawAndClickInsideLinks) {
  // Three 20-pixel pictures in a 50-pixel label: the third wraps to the second line.
  TPictured wrapped("<img src=big><img src=big><img src=big>", 50);
  EXPECT_EQ(wrapped.Pieces(), "[20x20@0,0]|[20x20@20,0]|[20x20@0,20]");
  // A one-line link cut right after its picture ends with the ellipsis.
  TPictured cut("<a><img src=big width=40 height=10> more words</a>", 50);
  cut.Label.LinkItems().Add();
  cut.Label.Link(0)->FMaxLine = 1;
  const int lh = LineHeight();
  EXPECT_EQ(cut.Pieces(), "[40x10@0," + std::to_string(lh - 10) + "]|...");
  EXPECT_TRUE(cut.Label.Link(0)->FoundTextEllipsis());

  // Drawn stretched into its box; a picture inside a link is that link.
  TPictured linked("x<a><img src=dot width=20 height=16></a>");
  linked.Label.LinkItems().Add();
  const int x = TTextLayout::TextWidth(Roboto(), "x");
  const THtmlLayout layout = linked.Label.Measure();
  const int top = LineHeight() - 16;  // on the bottom of the text line
  const TRect box = layout.Fragments().back().Box;
  // 10 x 8 stretched to 20 x 16 and standing on the text line's bottom.
  EXPECT_EQ(box, TRect::FromSize(x, top, 20, 16));
  EXPECT_EQ(layout.LinkAt({x + 10, top + 8}), 0);
  EXPECT_EQ(layout.LinkAt({x - 1, top + 8}), -1);
  TBitmap b(300, 100);
  TPainter painter(b);
  linked.Label.Paint(painter);
  // The painted corners are red and the pixels just right of and below the box are transparent, so
  // the picture fills exactly its box.
  EXPECT_EQ(b.Pixel(x, top), MakePixel(255, 0, 0, 255));
  EXPECT_EQ(b.Pixel(x + 19, top + 15), MakePixel(255, 0, 0, 255));
  EXPECT_EQ(b.Pixel(x + 20, top + 8), 0u);
  EXPECT_EQ(b.Pixel(x + 10, top + 16), 0u);
}

// Default gradients run top to bottom and dir=H runs left to right. background tiles the picture,
// bgtopleft and bgtopright place one in a corner (60 - 20 = 40), and a paragraph's background
// covers only its own lines, or runs to the end when the paragraph is left open.
TEST(RdHtmLabel, BodyAndParagraphBackgroundsFillColoursGradientsAndPictures) {
  const TPixel red = MakePixel(255, 0, 0, 255), blue = MakePixel(0, 0, 255, 255),
               green = MakePixel(0, 255, 0, 255);
  const int lh = LineHeight();
  struct TCase {
    const char* Text;
    TPoint At;
    TPixel Expected;
  };
  // A 60 x 60 label; the points lie clear of the text "a" at the top left.
  const TCase cases[] = {
      {"<body bgcolor=#FF0000>a", {59, 59}, red},
      {"<body bgcolor=#FF0000 bgcolorto=#0000FF>a", {59, 0}, red},
      {"<body bgcolor=#FF0000 bgcolorto=#0000FF>a", {30, 59}, blue},
      {"<body bgcolor=#FF0000 bgcolorto=#0000FF dir=H>a", {0, 59}, red},
      {"<body bgcolor=#FF0000 bgcolorto=#0000FF dir=H>a", {59, 30}, blue},
      {"<body background=IDX:0>a", {15, 12}, red},  // the 10 x 8 picture tiled
      {"<body background=IDX:0>a", {55, 57}, red},
      {"<body bgtopleft=big bgcolor=#00FF00>a", {19, 19}, blue},
      {"<body bgtopleft=big bgcolor=#00FF00>a", {20, 19}, green},
      {"<body bgtopright=big>a", {40, 0}, blue},
      {"<body bgtopright=big>a", {39, 0}, 0},
      {"<p bgcolor=#00FF00>a</p>b", {59, 1}, green},
      {"<p bgcolor=#00FF00>a</p>b", {59, lh + 1}, 0},  // the paragraph ends: so does its background
      {"<p bgcolor=#00FF00 bgcolorto=#0000FF>a</p>", {0, lh - 1}, green},
      {"<p bgcolor=#00FF00 bgcolorto=#0000FF>a</p>", {59, lh - 1}, blue},
      {"<p bgcolor=#00FF00>a", {59, lh - 1}, green},  // unclosed: to the end of the text
  };
  for (const TCase& c : cases) {
    TPictured f(c.Text, 60);
    // TPictured's height is 100, so the label is cut to 60 x 60 to match the bitmap.
    f.Label.SetBounds(0, 0, 60, 60);
    TBitmap b(60, 60);
    TPainter painter(b);
    f.Label.Paint(painter);
    EXPECT_EQ(b.Pixel(c.At.X, c.At.Y), c.Expected) << c.Text << " at " << c.At.X << "," << c.At.Y;
  }
}

// Counts the pixels of a bitmap that are neither fully transparent nor fully opaque.
int PartlyCovered(const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += PixelA(b.Pixel(x, y)) != 0 && PixelA(b.Pixel(x, y)) != 255;
  return n;
}

// With kAntialiasedTag, painting switches the font to antialiased even though it was set
// otherwise. Other tags leave the quality alone, and no background is painted either way.
TEST(PlainLabel, TheTaggedLabelDrawsAntialiasedFromItsFirstPaintOn) {
  struct TCase {
    int Tag;
    TFontQuality Quality;
    bool Smooth;
  };
  const TCase cases[] = {{TLabel::kAntialiasedTag, fqAntialiased, true},
                         {0, fqNonAntialiased, false},
                         {10085, fqNonAntialiased, false}};
  for (const TCase& c : cases) {
    TLabel label;
    label.SetTag(c.Tag);
    label.Font().SetFont(Roboto());
    label.Font().SetQuality(fqNonAntialiased);
    label.SetCaption("Install Options");
    TBitmap bitmap(label.Width(), label.Height());
    TPainter painter(bitmap);
    label.Paint(painter);
    EXPECT_EQ(label.Font().Quality(), c.Quality) << c.Tag;
    EXPECT_EQ(PartlyCovered(bitmap) > 0, c.Smooth) << c.Tag;
    EXPECT_EQ(PixelA(bitmap.Pixel(0, 0)), 0) << c.Tag;  // transparent: no background
  }
}

}  // namespace

namespace {

// Setting the label's font re-derives each link font from it: colour, name and style come from the
// label. A link that had an underline keeps it on top of the new style; link 1 had only bold, so
// it ends up just italic.
TEST(RdHtmLabel, ALabelFontChangeRederivesTheLinkFontsKeepingTheirUnderline) {
  TLicence f;
  f.Label.Link(1)->Font().SetStyle(fsBold);  // no underline: none comes back
  TFont font = Roboto();
  font.Color = clRed;
  font.Style = fsItalic;
  f.Label.Font().SetFont(font);
  EXPECT_EQ(f.Label.Link(0)->Font().Font().Color, clRed);
  EXPECT_EQ(f.Label.Link(0)->Font().Style(), fsItalic | fsUnderline);
  EXPECT_EQ(f.Label.Link(1)->Font().Style(), fsItalic);
  EXPECT_EQ(f.Label.Link(1)->Font().Name(), "Roboto");
}

}  // namespace

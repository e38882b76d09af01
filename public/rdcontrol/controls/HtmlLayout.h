#pragma once
#include <functional>
#include <string>
#include <vector>

#include "public/rdcontrol/controls/HtmlMarkup.h"
#include "public/rdcontrol/graphics/Font.h"
#include "public/rdcontrol/graphics/RdGraphic.h"
#include "public/rdcontrol/graphics/Rect.h"
#include "public/rdcontrol/graphics/TextLayout.h"

// How one link is drawn: the settings of its link item, when the link has one.
struct THtmlLinkStyle {
  TFont Font;
  TFont HoverFont;
  TColor ColorBg{clNone};
  int MaxLine{-1};
  int LineSpace{-9999};
  bool FixedWidth{false};
};

struct THtmlLayoutOptions {
  TFont Font;
  TAlignment Align{taLeftJustify};
  bool WordWrap{true};
  int LineSpacing{0};
  std::vector<THtmlLinkStyle> Links;  // item n for link n; links beyond have no item
  int HoverLink{-1};                  // drawn with its item's hover font
  // The picture an <img src=...> names; null when there is none (the ALT text shows instead).
  std::function<const TRdGraphic*(const std::string& src)> FindPicture;
};

// One piece of text (or a rule line) at its place.
struct THtmlFragment {
  std::string Text;
  TFont Font;
  TRect Box;  // the line box of the piece
  TColor Bg{clNone};
  int Link{-1};
  bool Rule{false};    // a one-pixel line across Box
  bool Shadow{false};  // drawn twice, offset by one pixel
  bool Zigzag{false};  // zig-zag underline
  int Accel{-1};       // byte offset of the underlined accelerator character in Text, -1 none
  bool Image{false};   // an inline picture stretched into Box (null Picture: room only)
  const TRdGraphic* Picture{nullptr};
  TVerticalAlignment ImageAlign{taAlignBottom};  // within its line: ALIGN=TOP, MIDDLE, else the bottom
};

// A background behind the text: a colour, or a gradient to ColorTo (left to right when
// Horizontal, else top to bottom).
struct THtmlBackground {
  TRect Box;
  TColor Color{clNone};
  TColor ColorTo{clNone};
  bool Horizontal{false};
};

// The whole-area background of <body>: its fill, a picture tiled from the top left and the two
// top corner pictures at their own size.
struct THtmlBody {
  THtmlBackground Fill;
  const TRdGraphic* Picture{nullptr};
  const TRdGraphic* TopLeft{nullptr};
  const TRdGraphic* TopRight{nullptr};
};

struct THtmlLinkResult {
  std::string Caption;  // the link text without tags
  std::string Href;
  std::string Title;
  bool Ellipsis{false};  // the text was cut
  TRect Bounds;          // union of its pieces
};

// Lays the label markup out in a box: runs left to right in their fonts, wrapping at spaces,
// each line placed by the alignment (or its paragraph's), lines apart by their height plus the
// line spacing. Positions are relative to the box's top left given in Area.
class THtmlLayout {
 public:
  THtmlLayout(const std::vector<THtmlToken>& tokens, const TRect& area, const THtmlLayoutOptions& options);

  const std::vector<THtmlFragment>& Fragments() const { return FFragments; }
  const std::vector<THtmlLinkResult>& Links() const { return FLinks; }
  TSize Needed() const { return {FWidth, FHeight}; }
  int LineCount() const { return FLineCount; }
  bool OutOfRect() const { return FOutOfRect; }
  // The <body> background (its fill's Box is the area) and the paragraphs' backgrounds.
  const THtmlBody& Body() const { return FBody; }
  const std::vector<THtmlBackground>& Bands() const { return FBands; }
  // Moves every piece (vertical placement of the whole text).
  void Offset(int dx, int dy);
  // The link whose piece holds the point, -1 for none.
  int LinkAt(TPoint p) const;

 private:
  std::vector<THtmlFragment> FFragments;
  std::vector<THtmlLinkResult> FLinks;
  int FWidth{0};
  int FHeight{0};
  int FLineCount{0};
  bool FOutOfRect{false};
  THtmlBody FBody;
  std::vector<THtmlBackground> FBands;
};

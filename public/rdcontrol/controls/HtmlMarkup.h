#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "public/rdcontrol/graphics/Colors.h"

// The tags of the label markup, recognised by their first letter (and for some the second).
enum THtmlTag {
  htSkipped,  // a tag of any other letter: no effect
  htLink,     // <a href title maxline>
  htBold,
  htBreak,
  htBody,  // <body background bgcolor bgcolorto dir linespace>
  htItalic,
  htIndent,  // <in x>: moves the drawing position
  htImage,   // <img src alt width height align wrap>
  htUnderline,
  htList,
  htOrderedList,
  htListItem,
  htStrike,
  htShadow,
  htSpan,  // <sp style="background-color:#rrggbb">
  htSub,
  htSup,
  htParagraph,  // <p align indent bgcolor bgcolorto>
  htFont,       // <font face color bgcolor size style>
  htHighlight,
  htRule,    // <hr color>
  htError,   // zig-zag underline
  htHidden,  // <z>: not drawn
};

struct THtmlToken {
  bool IsTag{false};
  std::string Text;  // text to draw (entities resolved), or the tag's text between "<" and ">"
  THtmlTag Tag{htSkipped};
  bool End{false};  // "</...>"
  int Accel{-1};    // text runs: byte offset of the accelerator character (underlined), -1 none
};

// The markup of the HTML label: text preparation, tokens, tag attributes and colour values.
// A tag is "<" up to the next ">"; a "<" without a closing ">" ends the text.
class THtmlMarkup {
 public:
  // Whether "&" marks accelerators: only when asked for, and never in a text with " & ".
  static bool AccelActive(std::string_view text, bool showAccelChar);
  // Replaces the named entities (an ampersand doubled when accel is on) and turns each carriage
  // return (with an optional line feed) into "<BR>". "&nbsp;", "&lt;" and "&gt;" stay.
  static std::string Prepare(std::string_view text, bool accel);
  // Splits prepared text into text runs and tags; "<#...>" is literal text starting with "#".
  static std::vector<THtmlToken> Tokenize(std::string_view prepared, bool accel);
  static THtmlTag Classify(std::string_view tag, bool& end);
  // The value of an attribute (name matched without letter case, after a space); found tells
  // whether the tag has it.
  static std::string Attribute(std::string_view tag, std::string_view name, bool* found = nullptr);
  // "#RRGGBB" or "$RRGGBB" (red, green, blue), else a colour name; 0 when unknown.
  static TColor Color(std::string_view value);
  // The text without tags: "<br>" (any case) becomes a line break, a "<" without ">" drops the rest.
  static std::string PlainText(std::string_view markup);
};

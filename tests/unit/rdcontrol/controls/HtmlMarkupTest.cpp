/*
 * Checks the markup helpers that styled labels rely on, each with a table of cases and a loop that
 * compares every result. Classify names a tag and reports whether it closes, Attribute reads one
 * attribute from a tag's text, and Color turns an attribute value into a colour. Prepare rewrites
 * raw text before Tokenize splits it into text runs and tags. AccelActive decides whether
 * ampersands mark accelerators, and PlainText strips markup for plain output. Each helper is
 * called on its own, so no order of calls is needed.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/controls/HtmlMarkup.h"

namespace {

// A tag is named by its leading letters, so "b" is bold, "br" and "br/" are a break, and "bx" or
// "b " is skipped.
TEST(HtmlMarkup, TagsAreKnownByTheirFirstLetters) {
  struct TCase {
    const char* Tag;
    THtmlTag Expected;
    bool End;
  };
  const TCase cases[] = {
      {"a href=x", htLink, false},
      {"/A", htLink, true},
      {"b", htBold, false},
      {"BR", htBreak, false},
      {"br/", htBreak, false},
      {"body bgcolor=red", htBody, false},
      {"i", htItalic, false},
      {"in x=5", htIndent, false},
      {"img src=a.png", htImage, false},
      {"u", htUnderline, false},
      {"/u", htUnderline, true},
      {"ul", htList, false},
      {"ol", htOrderedList, false},
      {"li", htListItem, false},
      {"s", htStrike, false},
      {"strike", htStrike, false},
      {"shadow", htShadow, false},
      {"sp style=x", htSpan, false},
      {"sub", htSub, false},
      {"SUP", htSup, false},
      {"p align=right", htParagraph, false},
      {"font color=red", htFont, false},
      {"hi", htHighlight, false},
      {"hr", htRule, false},
      {"e", htError, false},
      {"z", htHidden, false},
      {"/z", htHidden, true},
      {"q", htSkipped, false},
      {"bx", htSkipped, false},
      {"sx", htSkipped, false},
      {"ox", htSkipped, false},
      {"lx", htSkipped, false},
      {"hx", htSkipped, false},
      {"", htSkipped, false},
      {"/", htSkipped, true},
      {"b ", htSkipped, false},
  };
  for (const TCase& c : cases) {
    // Starting with the opposite of the expected flag shows that Classify writes the end flag on
    // every call and does not just keep it.
    bool end = !c.End;
    EXPECT_EQ(THtmlMarkup::Classify(c.Tag, end), c.Expected) << c.Tag;
    EXPECT_EQ(end, c.End) << c.Tag;
  }
}

TEST(HtmlMarkup, AttributesAreWholeNamesWithQuotedOrSpaceEndedValues) {
  struct TCase {
    const char* Tag;
    const char* Name;
    const char* Value;
    bool Found;
  };
  // Names match whatever their case, and only as whole names, so COLOR never matches the tail of
  // BGCOLOR. A value ends at its closing quote or at a space. An unclosed quote keeps the rest of
  // the tag, and "maxline=" counts as found with an empty value.
  const TCase cases[] = {
      {"a href=\"x y\" title=t", "HREF", "x y", true},
      {"a  HREF =  v  title", "href", "v", true},
      {"a title=t", "TITLE", "t", true},
      {"font bgcolor=#FF0000 color=red", "COLOR", "red", true},  // not the tail of BGCOLOR
      {"font bgcolor=#FF0000", "COLOR", "", false},
      {"a href", "HREF", "", false},
      {"a href=\"open", "HREF", "open", true},
      {"a maxline=", "MAXLINE", "", true},
  };
  for (const TCase& c : cases) {
    bool found = !c.Found;
    EXPECT_EQ(THtmlMarkup::Attribute(c.Tag, c.Name, &found), c.Value) << c.Tag;
    EXPECT_EQ(found, c.Found) << c.Tag;
  }
}

TEST(HtmlMarkup, ColoursAreRedGreenBlueDigitsOrNames) {
  struct TCase {
    const char* Value;
    TColor Expected;
  };
  // The digits are read as red, green and blue, but the result stores blue in the high byte, so
  // "#FF0000" gives 0x0000FF. A short, non-hex or empty value gives 0.
  const TCase cases[] = {{"#FF0000", 0x0000FF},
                         {"$00FF80", 0x80FF00},
                         {"#a0b0c0", 0xC0B0A0},
                         {"clRed", clRed},
                         {"CLWINDOW", clWindow},
                         {"#12", 0},
                         {"#GG0000", 0},
                         {"", 0},
                         {"#", 0}};
  for (const TCase& c : cases) EXPECT_EQ(THtmlMarkup::Color(c.Value), c.Expected) << c.Value;
}

TEST(HtmlMarkup, PreparationReplacesEntitiesAndCarriageReturns) {
  struct TCase {
    const char* Text;
    bool Accel;
    const char* Expected;
  };
  // &amp; becomes "&&" when accelerators are on, so the ampersand is not read as a marker. &nbsp;,
  // &lt;, &gt; and unknown entities are left for Tokenize. CR LF and a lone CR become <BR>, but a
  // lone LF is kept.
  const TCase cases[] = {
      {"a &amp; b", false, "a & b"},
      {"a &AMP; b", true, "a && b"},
      {"&QUOT;x&quot;", false, "\"x\""},
      {"&sect;&permil;&reg;&copy;&para;&trade;&euro;", false,
       "\xC2\xA7\xE2\x80\xB0\xC2\xAE\xC2\xA9\xC2\xB6\xE2\x84\xA2\xE2\x82\xAC"},
      {"&nbsp;&lt;b&gt;&unknown;", false, "&nbsp;&lt;b&gt;&unknown;"},
      {"a\r\nb\rc\nd", false, "a<BR>b<BR>c\nd"},
      {"&amp", false, "&amp"},
  };
  for (const TCase& c : cases) EXPECT_EQ(THtmlMarkup::Prepare(c.Text, c.Accel), c.Expected) << c.Text;
}

TEST(HtmlMarkup, TokensKeepLiteralTextAndDrawnEntities) {
  struct TCase {
    const char* Text;
    bool Accel;
    const char* Expected;  // text runs between "|", tags as [tag]
  };
  // "<#" starts literal text that drops the "<" and the first ">". An unclosed tag is dropped, and
  // "<>" gives an empty tag.
  const TCase cases[] = {
      {"a<b>c</b>", false, "a|[b]|c|[/b]"},
      {"<#1<b>x<u>", false, "#1<bx|[u]"},  // literal: "<" and the first
                                           // ">" dropped
      {"<#open", false, "#open"},
      {"&lt;b&gt;&nbsp;x", false, "<b> x"},
      {"a&&b&c", true, "a&bc"},
      {"a&&b&c", false, "a&&b&c"},
      {"keep<unclosed", false, "keep"},
      {"<>x", false, "[]|x"},
  };
  for (const TCase& c : cases) {
    std::string got;
    for (const THtmlToken& t : THtmlMarkup::Tokenize(c.Text, c.Accel)) {
      if (!got.empty()) got += "|";
      got += t.IsTag ? "[" + t.Text + "]" : t.Text;
    }
    EXPECT_EQ(got, c.Expected) << c.Text;
  }
}

TEST(HtmlMarkup, AcceleratorsNeedTheSwitchAndNoSpacedAmpersand) {
  EXPECT_TRUE(THtmlMarkup::AccelActive("Save &as", true));
  EXPECT_FALSE(THtmlMarkup::AccelActive("Save &as", false));
  // A spaced "& " means an ampersand is meant literally, so no accelerator is active.
  EXPECT_FALSE(THtmlMarkup::AccelActive("EULA & Privacy", true));
}

TEST(HtmlMarkup, PlainTextDropsTagsAndBreaksLines) {
  struct TCase {
    const char* Markup;
    const char* Expected;
  };
  // Entities are not decoded here, so "&amp;" stays as it is.
  const TCase cases[] = {
      {"one<br>two", "one\ntwo"}, {"one<BR >two", "one\ntwo"}, {"a<b>c</b><a href=x>d</a>", "acd"},
      {"keep <b", "keep "},       {"&amp;<i>x", "&amp;x"},     {"<br><BR>", "\n\n"}};
  for (const TCase& c : cases) EXPECT_EQ(THtmlMarkup::PlainText(c.Markup), c.Expected) << c.Markup;
}

}  // namespace

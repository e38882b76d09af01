/*
 * Tests for the image button control that check its output through its own queries and painted
 * pixels rather than through a window. Each test builds a button, loads solid or patterned bitmaps
 * into its picture slots, sets public fields or calls setters, and then calls Measure or the mouse
 * handlers directly. It then compares rectangles, states, picture pointers or pixels read from an
 * offscreen paint. Mouse cases run a step script that records each fired callback as a token in a
 * string. Hover cases install an event loop driven by a manual clock, so the animation timer moves
 * only when the test pumps it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/graphics/Painter.h"

namespace {

using B = TRdImageButton;

// Builds a w by h bitmap of one colour, so any painted pixel shows which picture was chosen.
TBitmap Solid(int w, int h, TPixel p) {
  TBitmap b(w, h);
  b.Fill(p);
  return b;
}

// All four colours are fully opaque, so a pixel painted from one of these pictures can be compared
// exactly against the constant.
const TPixel Red = MakePixel(255, 0, 0, 255);
const TPixel Blue = MakePixel(0, 0, 255, 255);
const TPixel Black = MakePixel(0, 0, 0, 255);
const TPixel White = MakePixel(255, 255, 255, 255);

// Paints the button into a new bitmap of the button's own width and height, so the test can read
// the painted pixels back.
TBitmap PaintOf(B& button) {
  TBitmap target(button.Width(), button.Height());
  TPainter painter(target);
  button.Paint(painter);
  return target;
}

// ---- nine-grid drawing of the background ---------------------------------------------------------

// A 130x20 picture: columns 0-62 have green 10, 63-66 green 20, 67-129 green 30; red is the row
// times 10, so a vertical slice shows as a changed red.
TBitmap CappedPicture() {
  // Red is y * 10, so rows 0 to 19 run from red 0 to 190 and stay within uint8_t.
  TBitmap b(130, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 130; ++x)
      b.SetPixel(x, y, MakePixel(uint8_t(y * 10), x < 63 ? 10 : x < 67 ? 20 : 30, 0, 255));
  return b;
}

// Margins of 63 left and right keep the two caps at their own width, so on a 300-wide button the
// right cap covers x 237 to 299 (300 - 63 = 237). The 4 middle columns stretch over x 63 to 236.
// The top and bottom margins of 16 would slice the height, but the button is as tall as the
// picture (20), so every row keeps its own red.
TEST(RdImageButtonDrawTest, WideButtonKeepsItsCapsAndAnEqualHeightIsNotSliced) {
  B button;
  button.ImageNormal().SetBitmap(CappedPicture());
  button.ImageOption().SetMargins(63, 16, 63, 16);
  button.SetBounds(0, 0, 300, 20);
  const TBitmap out = PaintOf(button);
  // Expected green for each probed column: 10 on the left cap, 20 in the stretched middle, 30 on
  // the right cap, with the edges of each region tested on both sides.
  struct Case {
    int X;
    int Green;
  } cases[] = {{0, 10}, {62, 10}, {63, 20}, {150, 20}, {236, 20}, {237, 30}, {299, 30}};
  for (const Case& c : cases)
    for (int y : {0, 5, 10, 19}) {
      // Names the column and row in the failure message, because the same check runs for 28
      // points.
      SCOPED_TRACE("x " + std::to_string(c.X) + " y " + std::to_string(y));
      EXPECT_EQ(out.Pixel(c.X, y), MakePixel(uint8_t(y * 10), uint8_t(c.Green), 0, 255));
    }
}

// Background picture and caption colour by state: each state picture is a solid colour, so the
// painted centre tells which one was chosen.
TEST(RdImageButtonDrawTest, PictureAndCaptionColourByState) {
  // These extra colours give each state picture its own solid fill, so the centre pixel tells
  // which one was drawn.
  const TPixel Green = MakePixel(0, 255, 0, 255), Gray = MakePixel(128, 128, 128, 255),
               Yellow = MakePixel(255, 255, 0, 255);
  // Hover enters the button, Down presses the left button at 2,2 and Enabled is applied last.
  // Background is the expected centre pixel and Caption the expected font colour.
  struct Case {
    const char* Name;
    bool Hover, Down, Enabled, Expand, Checked;
    TPixel Background;
    TColor Caption;
  } cases[] = {
      {"normal", false, false, true, false, false, Red, clBlack},
      {"hover", true, false, true, false, false, Blue, 0x0000AA},
      {"down while hovered", true, true, true, false, false, Green, 0x00BB00},
      {"checked", false, false, true, false, true, Red, 0xCC0000},
      {"hover wins over checked", true, false, true, false, true, Blue, 0x0000AA},
      {"disabled", false, false, false, false, false, Gray, 0x777777},
      {"disabled and hovered", true, false, false, false, false, Gray, 0x777777},
      {"expanded", false, false, true, true, false, Yellow, clBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The caption colour is the control's own business: a probe asks it.
    struct TProbe : B {
      using B::CaptionColor;
    } button;
    button.SetBounds(0, 0, 8, 8);
    // Every state picture matches the 8x8 client, so the centre pixel 4,4 lies inside whichever
    // picture is drawn.
    button.ImageNormal().SetBitmap(Solid(8, 8, Red));
    button.Picture(B::piImageOver).SetBitmap(Solid(8, 8, Blue));
    button.Picture(B::piImageDown).SetBitmap(Solid(8, 8, Green));
    button.Picture(B::piImageDisabled).SetBitmap(Solid(8, 8, Gray));
    button.Picture(B::piExpandImage).SetBitmap(Solid(8, 8, Yellow));
    button.Font().SetColor(clBlack);
    button.FFontHoverColor = 0x0000AA;
    button.FFontDownColor = 0x00BB00;
    button.FFontCheckedColor = 0xCC0000;
    button.FFontDisabledColor = 0x777777;
    button.FExpand = c.Expand;
    // In the "checked" case no checked picture exists, so the background stays the normal red
    // while the caption takes the checked colour.
    button.SetChecked(c.Checked);
    if (c.Hover) button.HandleMouseEnter();
    if (c.Down) button.HandleMouseDown(mbLeft, 0, 2, 2, 1);
    // Enabling comes after hover and press, so the disabled cases check that disabling overrides
    // both: the grey picture and grey caption win even while hovered.
    button.SetEnabled(c.Enabled);
    EXPECT_EQ(PaintOf(button).Pixel(4, 4), c.Background);
    EXPECT_EQ(button.CaptionColor(), c.Caption);
  }
  // With only ImageNormal every state shows it.
  B only;
  // With only the normal picture set, hover, press and disabling all fall back to it, so the
  // centre stays red.
  only.SetBounds(0, 0, 8, 8);
  only.ImageNormal().SetBitmap(Solid(8, 8, Red));
  only.HandleMouseEnter();
  only.HandleMouseDown(mbLeft, 0, 2, 2, 1);
  EXPECT_EQ(PaintOf(only).Pixel(4, 4), Red);
  only.SetEnabled(false);
  EXPECT_EQ(PaintOf(only).Pixel(4, 4), Red);
}

// ---- check box ---------------------------------------------------------------------------------

TEST(RdImageButtonCheckBoxTest, PictureByCheckStateHoverAndEnabled) {
  B button;
  // The loop relies on the check box slot enumerators forming one contiguous range. Each slot gets
  // a bitmap of a different width, 10 + s.
  for (int s = B::piCheckBoxNormalImage; s <= B::piCheckBoxHalfCheckedGrayedImage; ++s)
    button.Picture(B::TPictureSlot(s)).SetBitmap(Solid(10 + s, 10, Red));
  button.SetShowCheckBox(true);
  button.SetBounds(0, 0, 200, 30);
  // Measure lays the control out before the box rectangle is read, and the loop reuses that
  // rectangle for its hover positions.
  button.Measure();
  const TRect box = button.CheckBoxRect();
  struct Case {
    TCheckBoxState State;
    bool Hover;
    bool Enabled;
    B::TPictureSlot Want;
  } cases[] = {
      {cbUnchecked, false, true, B::piCheckBoxNormalImage},
      {cbUnchecked, true, true, B::piCheckBoxUnCheckedHoverImage},
      {cbUnchecked, true, false, B::piCheckBoxGrayedImage},
      {cbChecked, false, true, B::piCheckBoxCheckedImage},
      {cbChecked, true, true, B::piCheckBoxCheckedHoverImage},
      {cbChecked, false, false, B::piCheckBoxCheckedGrayedImage},
      {cbGrayed, false, true, B::piCheckBoxHalfCheckedImage},
      {cbGrayed, true, true, B::piCheckBoxHalfCheckedHoverImage},
      {cbGrayed, true, false, B::piCheckBoxHalfCheckedGrayedImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Want)));
    // Enabling before the move lets the move register hover over the box; the case's own enabled
    // state is applied only afterwards.
    button.SetEnabled(true);
    button.SetCheckState(c.State);
    // Moving to one pixel inside the box's top-left corner makes the box hovered, while 199,0 is
    // inside the button but off the box, so hover here means hover over the box.
    button.HandleMouseMove(0, c.Hover ? box.Left + 1 : 199, c.Hover ? box.Top + 1 : 0);
    button.SetEnabled(c.Enabled);
    EXPECT_EQ(button.CheckBoxPicture(), &button.Picture(c.Want));
  }
  // Without a hover or grayed picture the normal one shows.
  B plain;
  // Only the checked picture exists, so a disabled checked box falls back to it instead of a
  // grayed picture.
  plain.Picture(B::piCheckBoxCheckedImage).SetBitmap(Solid(10, 10, Red));
  plain.SetShowCheckBox(true);
  plain.SetChecked(true);
  plain.SetEnabled(false);
  EXPECT_EQ(plain.CheckBoxPicture(), &plain.Picture(B::piCheckBoxCheckedImage));
}

// Checks the box position on a 200x30 button with a 14x14 box, both against the client area and
// against the caption's text rectangle. Offset moves the box away from the chosen edge, or adds to
// x when centred, and OffsetY moves it down.
TEST(RdImageButtonCheckBoxTest, PlacementAgainstTheClientAreaAndTheText) {
  struct Case {
    const char* Name;
    TAlignment X;
    bool XByText;
    TVerticalAlignment Y;
    bool YByFont;
    int Offset, OffsetY;
    // Expected left and top; INT_MIN marks "relative to the text" below.
    std::function<TPoint(const TRect& text)> Want;
  } cases[] = {
      {"left", taLeftJustify, false, taVerticalCenter, false, 10, 0,
       [](const TRect&) {
         // x is the offset 10, and y is (30 - 14) / 2 = 8 with no vertical offset.
         return TPoint{10, 8};
       }},
      {"right", taRightJustify, false, taVerticalCenter, false, 10, 3,
       [](const TRect&) {
         // x = 200 - 14 - 10 = 176, so the box stays 10 from the right edge, and y = 8 + 3 = 11.
         return TPoint{200 - 14 - 10, 11};
       }},
      {"centre", taCenter, false, taVerticalCenter, false, 4, -2,
       [](const TRect&) {
         // x = 186 / 2 + 4 = 97 and y = 8 - 2 = 6, so a negative OffsetY moves the box up.
         return TPoint{(200 - 14) / 2 + 4, 6};
       }},
      {"left of the text", taLeftJustify, true, taAlignTop, false, 6, 2,
       [](const TRect& t) {
         // The box ends 6 pixels left of the text, and its top is 2 below the text's top.
         return TPoint{t.Left - 14 - 6, t.Top + 2};
       }},
      {"right of the text", taRightJustify, true, taAlignBottom, false, 6, 2,
       [](const TRect& t) {
         // The box starts 6 pixels right of the text, and its bottom is 2 above the text's bottom.
         return TPoint{t.Right + 6, t.Bottom - 14 - 2};
       }},
      {"centred on the text", taCenter, true, taVerticalCenter, true, 0, 1,
       [](const TRect& t) {
         // The box is centred on the text rectangle in both axes, then moved down 1 by OffsetY.
         return TPoint{t.Left + (t.Width() - 14) / 2, t.Top + (t.Height() - 14) / 2 + 1};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    B button;
    button.Picture(B::piCheckBoxNormalImage).SetBitmap(Solid(14, 14, Red));
    button.SetBounds(0, 0, 200, 30);
    button.SetCaption("Create a desktop icon");
    button.FCheckBoxAlignX = c.X;
    button.FCheckBoxAlignXByText = c.XByText;
    button.FCheckBoxAlignY = c.Y;
    button.FCheckBoxAlignYByFont = c.YByFont;
    button.FCheckBoxOffset = c.Offset;
    button.FCheckBoxOffsetY = c.OffsetY;
    button.SetShowCheckBox(true);
    const TRect text = button.TextRect();
    // An empty text rectangle would make the lambdas compute from nothing, so this case stops
    // instead.
    ASSERT_FALSE(text.IsEmpty());
    const TPoint at = c.Want(text);
    // Changing the fields directly does no layout, so this check relies on SetShowCheckBox, called
    // after them, to compute the rectangle.
    EXPECT_EQ(button.CheckBoxRect(), TRect::FromSize(at.X, at.Y, 14, 14));
  }
}

// With bottom alignment by font, the box's bottom rests on the caption's baseline, which is the
// text top plus the font ascent.
TEST(RdImageButtonCheckBoxTest, ByFontLineRestsOnTheBaseLine) {
  B button;
  button.Picture(B::piCheckBoxNormalImage).SetBitmap(Solid(6, 6, Red));
  button.SetBounds(0, 0, 200, 40);
  button.SetCaption("Pin to taskbar");
  button.FCheckBoxAlignY = taAlignBottom;
  button.FCheckBoxAlignYByFont = true;
  button.SetShowCheckBox(true);
  TFont font = button.Font().Font();
  // Reads the ascent of the button's own font from a layout of one letter.
  const TFontMetrics m = TTextLayout(font, "x", TRect{0, 0, 100, 100}).Metrics();
  // With an ascent above 6, the 6-pixel box sits wholly below the text's top, so the baseline
  // check cannot be met by chance at the top edge.
  ASSERT_GT(m.Ascent, 6);
  const int base = button.TextRect().Top + m.Ascent;
  EXPECT_EQ(button.CheckBoxRect().Bottom, base);
  button.FCheckBoxAlignYByFontLine = tlCenter;
  // The alignment field was set directly, so Measure must run again before the rectangle reflects
  // it.
  button.Measure();
  // Centred by font line, the box sits in the middle of the first caption line: text top + (line
  // height - 6) / 2.
  EXPECT_EQ(button.CheckBoxRect().Top, button.TextRect().Top + (button.CaptionLineHeight() - 6) / 2);
}

// ---- mouse and keyboard rules -------------------------------------------------------------------

enum TStep {
  // RunMouse turns each step into handler calls. The press steps first move the pointer over their
  // target so its hover state is set, while the double-press steps press again with a click count
  // of 2 and no move.
  Enter,
  Leave,
  DownCaption,
  DownBox,
  DownIcon,
  MoveOut,
  UpInside,
  UpOutside,
  UpIcon,
  DblBox,
  DblIcon
};

// One mouse scenario. FullClick and IconFullClick go to the button's fields of the same meaning,
// Log is the expected token string and Checked the expected final state.
struct TMouseCase {
  const char* Name;
  bool FullClick;
  bool IconFullClick;
  std::vector<TStep> Steps;
  std::string Log;
  bool Checked;
};

// A 200x30 check box with a 14x14 box at 10,8 and a 10x10 icon at the right (180,10).
std::string RunMouse(const TMouseCase& c, B& button) {
  // Each callback below appends its own token, so the log shows both which events fired and in
  // what order.
  std::string log;
  button.Picture(B::piCheckBoxNormalImage).SetBitmap(Solid(14, 14, Red));
  button.Picture(B::piCheckBoxCheckedImage).SetBitmap(Solid(14, 14, Blue));
  button.Picture(B::piDnNormalIcon).SetBitmap(Solid(10, 10, Blue));
  button.SetBounds(0, 0, 200, 30);
  button.FCheckBoxFullClick = c.FullClick;
  button.FIconFullClick = c.IconFullClick;
  button.SetShowCheckBox(true);
  // OnClick records the checked state at the moment it fires, so "click(1)" shows that the toggle
  // has already happened by then.
  button.OnClick = [&](TComponent*) { log += button.Checked() ? "click(1);" : "click(0);"; };
  button.OnDblClick = [&](TComponent*) { log += "dbl;"; };
  button.OnCheckedChanged = [&](TComponent*) { log += "changed;"; };
  button.CheckBoxBeforeClick = [&](TComponent*) { log += "before;"; };
  button.CheckBoxOnClick = [&](TComponent*) { log += "box;"; };
  button.IconOnClick = [&](TComponent*) { log += "icon;"; };
  for (TStep s : c.Steps) {
    switch (s) {
      case Enter:
        button.HandleMouseEnter();
        break;
      case Leave:
        button.HandleMouseLeave();
        break;
      case DownCaption:
        // 100,15 lies on the caption, clear of the box at 10,8 to 24,22 and of the icon at 180,10
        // to 190,20.
        button.HandleMouseMove(0, 100, 15);
        button.HandleMouseDown(mbLeft, 0, 100, 15, 1);
        break;
      case DownBox:
        button.HandleMouseMove(0, 12, 12);
        button.HandleMouseDown(mbLeft, 0, 12, 12, 1);
        break;
      case DownIcon:
        button.HandleMouseMove(0, 182, 12);
        button.HandleMouseDown(mbLeft, 0, 182, 12, 1);
        break;
      case DblBox:
        // The pointer is already over the box from the earlier press, so no move precedes the
        // second press.
        button.HandleMouseDown(mbLeft, 0, 12, 12, 2);
        break;
      case DblIcon:
        button.HandleMouseDown(mbLeft, 0, 182, 12, 2);
        break;
      case MoveOut:
        // 250 is past the 200-wide button, so this move and UpOutside both land outside it.
        button.HandleMouseMove(0, 250, 15);
        break;
      case UpInside:
        button.HandleMouseUp(mbLeft, 0, 100, 15);
        break;
      case UpOutside:
        button.HandleMouseUp(mbLeft, 0, 250, 15);
        break;
      case UpIcon:
        button.HandleMouseUp(mbLeft, 0, 182, 12);
        break;
    }
  }
  return log;
}

TEST(RdImageButtonMouseTest, ClicksOfTheButtonTheCheckBoxAndTheIcon) {
  // "press, move out, release" fires nothing because the release is off the button. With full
  // click a caption click toggles the box and then clicks; without it the caption only clicks, and
  // the box only toggles. Icon presses fire IconOnClick unless IconFullClick makes them plain
  // clicks. A second press counts as a double click only under full click, where it fires "dbl"
  // and toggles the box back off.
  const TMouseCase cases[] = {
      {"press, move out, release fires nothing",
       false,
       false,
       {Enter, DownCaption, MoveOut, Leave, UpOutside},
       "",
       false},
      {"full click toggles on the caption; OnClick reads the new state",
       true,
       false,
       {Enter, DownCaption, UpInside},
       "before;box;click(1);",
       true},
      {"without full click the caption is only a click",
       false,
       false,
       {Enter, DownCaption, UpInside},
       "click(0);",
       false},
      {"without full click the box toggles and is no click",
       false,
       false,
       {Enter, DownBox, UpInside},
       "before;box;",
       true},
      {"an icon click is not a button click", false, false, {Enter, DownIcon, UpIcon}, "icon;", false},
      {"an icon press released off the icon fires nothing",
       false,
       false,
       {Enter, DownIcon, UpInside},
       "",
       false},
      {"with IconFullClick the icon is part of the button",
       false,
       true,
       {Enter, DownIcon, UpIcon},
       "click(0);",
       false},
      {"second press on the icon is no double click",
       false,
       false,
       {Enter, DownIcon, UpIcon, DblIcon, UpIcon},
       "icon;icon;",
       false},
      {"second press on the box without full click is no double click",
       false,
       false,
       {Enter, DownBox, UpInside, DblBox, UpInside},
       "before;box;before;box;",
       false},
      {"second press with full click is a double click",
       true,
       false,
       {Enter, DownBox, UpInside, DblBox, UpInside},
       "before;box;click(1);dbl;before;box;click(0);",
       false},
  };
  for (const TMouseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    B button;
    EXPECT_EQ(RunMouse(c, button), c.Log);
    EXPECT_EQ(button.Checked(), c.Checked);
    // Whatever the sequence, the button ends in its normal state.
    EXPECT_EQ(button.ButtonState(), B::bsNormal);
  }
}

// A 10x10 icon on the 200x30 button is placed at x 200 - 10 - 10 = 180 and centred vertically at
// (30 - 10) / 2 = 10.
TEST(RdImageButtonMouseTest, StatesOfButtonAndIcon) {
  B button;
  button.Picture(B::piDnNormalIcon).SetBitmap(Solid(10, 10, Blue));
  button.Picture(B::piDnHoverIcon).SetBitmap(Solid(10, 10, Red));
  button.SetBounds(0, 0, 200, 30);
  button.Measure();
  EXPECT_EQ(button.IconRect(), TRect::FromSize(180, 10, 10, 10));
  button.HandleMouseEnter();
  button.HandleMouseMove(0, 182, 12);
  EXPECT_EQ(button.IconState(), B::isHover);
  EXPECT_EQ(button.IconPicture(), &button.Picture(B::piDnHoverIcon));
  button.HandleMouseDown(mbLeft, 0, 182, 12, 1);
  EXPECT_EQ(button.IconState(), B::isDown);
  EXPECT_EQ(button.ButtonState(), B::bsNormal) << "the icon went down alone";
  // There is no down picture for the icon, so a pressed icon shows its normal picture.
  EXPECT_EQ(button.IconPicture(), &button.Picture(B::piDnNormalIcon)) << "no down icon: the normal one";
  button.HandleMouseUp(mbLeft, 0, 182, 12);
  EXPECT_EQ(button.IconState(), B::isHover);

  // Disabling keeps the button state and enabling gives it back.
  button.HandleMouseDown(mbLeft, 0, 50, 12, 1);
  // This press at 50,12 is off the icon, so the button itself goes down.
  EXPECT_EQ(button.ButtonState(), B::bsDown);
  button.SetEnabled(false);
  EXPECT_EQ(button.ButtonState(), B::bsDisabled);
  bool gray = false;
  // No disabled icon exists, so the normal icon is returned and the out flag asks for it to be
  // drawn grey.
  EXPECT_EQ(button.IconPicture(&gray), &button.Picture(B::piDnNormalIcon));
  EXPECT_TRUE(gray) << "no disable icon: a grey copy of the normal one";
  button.SetEnabled(true);
  // Enabling again restores the down state that was kept through the disabled period.
  EXPECT_EQ(button.ButtonState(), B::bsDown);
  button.HandleMouseLeave();
  EXPECT_EQ(button.ButtonState(), B::bsNormal) << "leaving releases a down button";
}

// Only changes fire. false to false and true to true are silent, and cbChecked repeats true.
// Grayed reads as not checked and fires "0", and the step from grayed to false fires "0" again,
// giving "100".
TEST(RdImageButtonMouseTest, SettingCheckedFiresOnlyOnAChange) {
  B button;
  std::string log;
  button.OnCheckedChanged = [&](TComponent*) { log += button.Checked() ? "1" : "0"; };
  button.SetChecked(false);
  button.SetChecked(true);
  button.SetChecked(true);
  button.SetCheckState(cbChecked);
  button.SetCheckState(cbGrayed);
  button.SetChecked(false);
  EXPECT_EQ(log, "100");
}

// ---- caption layout and hints -------------------------------------------------------------------

TEST(RdImageButtonCaptionTest, MaxLinesEllipsisAndTheHintOfACutCaption) {
  // With word wrap and a limit of 2 lines, the three-line caption draws 2 lines and ends in an
  // ellipsis.
  B button;
  button.SetBounds(0, 0, 120, 200);
  button.FWordWrap = true;
  button.FTextMaxLine = 2;
  button.SetCaption("first line\nsecond line\nthird line");
  EXPECT_EQ(button.FoundTextDrawLine(), 2);
  EXPECT_TRUE(button.FoundTextEllipsis());
  // A cut caption with automatic hints shows its full text as the hint.
  button.FAutoShowHint = true;
  std::string hint;
  TRect area;
  EXPECT_TRUE(button.HintAt({5, 5}, hint, area));
  EXPECT_EQ(hint, "first line\nsecond line\nthird line");
  // OnShowHint can replace the text or, by clearing canShow, stop the hint, in which case HintAt
  // returns false.
  button.OnShowHint = [](TComponent*, std::string& text, bool&) { text = "changed"; };
  EXPECT_TRUE(button.HintAt({5, 5}, hint, area));
  EXPECT_EQ(hint, "changed");
  button.OnShowHint = [](TComponent*, std::string&, bool& canShow) { canShow = false; };
  EXPECT_FALSE(button.HintAt({5, 5}, hint, area));

  // A limit of 0 means no line limit once Measure runs again, so all 3 lines fit and no automatic
  // hint is offered.
  button.OnShowHint = nullptr;
  button.FTextMaxLine = 0;
  button.Measure();
  EXPECT_EQ(button.FoundTextDrawLine(), 3);
  EXPECT_FALSE(button.FoundTextEllipsis());
  EXPECT_FALSE(button.HintAt({5, 5}, hint, area)) << "a caption that fits shows no hint";
}

TEST(RdImageButtonCaptionTest, OffsetsIconRoomAndTheTopOfTheArea) {
  // With left alignment and no icon, the caption starts at the default text offset of 20.
  B button;
  button.SetBounds(0, 0, 300, 40);
  button.SetCaption("Install");
  button.FButtonCaptionAlignment = taLeftJustify;
  button.Measure();
  EXPECT_EQ(button.TextRect().Left, 20) << "TextOffset";
  // A left icon of 16 at offset 10 ends at 26: the text starts TextOffset after it.
  button.Picture(B::piDnNormalIcon).SetBitmap(Solid(16, 16, Blue));
  // A 16-wide icon at offset 10 ends at 26, and the text starts 20 after it at 46. The left margin
  // then adds 4, giving 50.
  button.FIconAlign = taLeftJustify;
  button.Measure();
  EXPECT_EQ(button.TextRect().Left, 46);
  button.FTextLeftMargin = 4;
  button.Measure();
  EXPECT_EQ(button.TextRect().Left, 50);
  // A negative top offset never lifts the caption above the area's top.
  button.FTextAlignY = taAlignTop;
  // A top margin of 3 with an offset of -10 would reach -7, but the caption stays at 3, one
  // caption line tall.
  button.FTextTopMargin = 3;
  button.FTextTopOffset = -10;
  button.Measure();
  EXPECT_EQ(button.TextRect().Top, 3);
  EXPECT_EQ(button.TextRect().Height(), button.CaptionLineHeight());
}

// Each part's hint covers only that part: the box rectangle at 10,8 (offset 10, centred in 30),
// the icon at 180,10, and anywhere else the button's own hint over the whole client.
TEST(RdImageButtonCaptionTest, HintsOfTheCheckBoxAndTheIconCoverOnlyTheirPart) {
  B button;
  button.Picture(B::piCheckBoxNormalImage).SetBitmap(Solid(14, 14, Red));
  button.Picture(B::piDnNormalIcon).SetBitmap(Solid(10, 10, Blue));
  button.SetBounds(0, 0, 200, 30);
  button.SetShowCheckBox(true);
  button.FCheckBoxHint = "box hint";
  button.FIconHint = "icon hint";
  button.SetHint("own hint");
  button.SetShowHint(true);
  struct Case {
    TPoint At;
    const char* Hint;
    TRect Area;
  } cases[] = {{{12, 12}, "box hint", TRect::FromSize(10, 8, 14, 14)},
               {{182, 12}, "icon hint", TRect::FromSize(180, 10, 10, 10)},
               {{100, 12}, "own hint", TRect{0, 0, 200, 30}}};
  for (const Case& c : cases) {
    std::string hint;
    TRect area;
    EXPECT_TRUE(button.HintAt(c.At, hint, area));
    EXPECT_EQ(hint, c.Hint);
    EXPECT_EQ(area, c.Area);
  }
}

// ---- hit testing ------------------------------------------------------------------------------

TEST(RdImageButtonHitTest, ImageRangeMaskAsItIsAndAtTheClientSize) {
  // Left half white, right half black, one transparent white pixel at 1,1.
  TBitmap mask(10, 10);
  // The mask is 10x10 while the button is 20 wide, so without slicing it covers only the left half
  // and x 12 is outside it.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) mask.SetPixel(x, y, x < 5 ? White : Black);
  // A zero pixel is transparent, so 1,1 misses even though its neighbours are white.
  mask.SetPixel(1, 1, 0);
  B button;
  button.Picture(B::piImageRange).SetBitmap(mask);
  button.SetBounds(0, 0, 20, 10);
  struct Case {
    int X, Y;
    bool In;
  } plain[] = {{0, 0, true}, {4, 9, true}, {1, 1, false}, {5, 0, false}, {9, 9, false}, {12, 2, false}};
  for (const Case& c : plain) EXPECT_EQ(button.HitTestAt({c.X, c.Y}), c.In) << c.X << "," << c.Y;
  // With slicing the mask is stretched to the client: its white half covers the left 10 columns.
  button.ImageOption().SetMargins(2, 2, 2, 2);
  // Setting margins turns on slicing, which stretches the mask to 20x10, so the white half now
  // reaches x 9 and x 10 falls on black.
  const Case sliced[] = {{0, 5, true}, {9, 5, true}, {10, 5, false}, {15, 5, false}, {19, 9, false}};
  for (const Case& c : sliced) EXPECT_EQ(button.HitTestAt({c.X, c.Y}), c.In) << c.X << "," << c.Y;
  // Turning hit testing off makes every point a miss, even on white.
  button.SetHitTest(false);
  EXPECT_FALSE(button.HitTestAt({0, 5}));
}

// ---- hover animation ---------------------------------------------------------------------------

class RdImageButtonHoverTest : public ::testing::Test {
 protected:
  // SetMain returns the loop it replaces, and TearDown puts it back, so the manual loop lives only
  // for one test.
  void SetUp() override { Previous = TEventLoop::SetMain(&Loop); }
  void TearDown() override { TEventLoop::SetMain(Previous); }
  // The clock starts at 0 and moves only when PumpFor is called, so every timer tick is under the
  // test's control.
  TManualClock Clock{0};
  TEventLoop Loop{&Clock};
  TEventLoop* Previous{};
};

// Hover alpha starts at 80 on enter and rises by 10 on each 10 ms tick. Step 150 therefore needs
// (150 - 80) / 10 = 7 ticks, or 70 ms, and step 210 needs 130 ms.
TEST_F(RdImageButtonHoverTest, FramesFadeOnTheTenMillisecondTimer) {
  struct Case {
    B::TAniEffect Effect;
    int Step;
  } cases[] = {{B::ibeSingle, 80}, {B::ibeSingle, 150}, {B::ibeDouble, 80}, {B::ibeDouble, 210}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Effect)) + " step " + std::to_string(c.Step));
    B button;
    button.SetBounds(0, 0, 4, 4);
    button.ImageNormal().SetBitmap(Solid(4, 4, Red));
    button.Picture(B::piImageOver).SetBitmap(Solid(4, 4, Blue));
    button.FHoverEffect = c.Effect;
    button.HandleMouseEnter();
    EXPECT_EQ(button.HoverPhase(), B::hpFadeIn);
    Loop.PumpFor((c.Step - 80) / 10 * 10);
    EXPECT_EQ(button.HoverAlpha(), c.Step);
    // Over (target) first, then normal (source) with 255 - step.
    const int src = 255 - c.Step;
    // The over picture is drawn first: opaque in single mode, at the step alpha in double mode.
    // The normal picture is then drawn over it at 255 - step. For double at step 80, src = 175,
    // blue is about 80 * 80 / 255 = 25 and alpha about 200. The tolerance of 1 absorbs rounding.
    const int targetA = c.Effect == B::ibeSingle ? 255 : c.Step;
    const TPixel p = PaintOf(button).Pixel(2, 2);
    EXPECT_NEAR(PixelR(p), src, 1);
    EXPECT_NEAR(PixelB(p), targetA * (255 - src) / 255, 1);
    EXPECT_NEAR(PixelA(p), src + targetA * (255 - src) / 255, 1);
  }
}

// Two buttons share one form, so repaint counts show whether an animation frame touches the other
// button.
TEST_F(RdImageButtonHoverTest, StopsAtTheFourteenthTickAndRepaintsOnlyTheButton) {
  TCustomForm form;
  form.SetBounds(0, 0, 100, 50);
  B button(&form);
  button.SetParent(&form);
  button.SetBounds(10, 10, 20, 20);
  button.ImageNormal().SetBitmap(Solid(20, 20, Red));
  button.Picture(B::piImageOver).SetBitmap(Solid(20, 20, Blue));
  button.FHoverEffect = B::ibeSingle;
  B other(&form);
  other.SetParent(&form);
  other.SetBounds(50, 10, 20, 20);
  int otherPaints = 0, ownPaints = 0;
  other.OnPaintEnd = [&](TComponent*) { ++otherPaints; };
  button.OnPaintEnd = [&](TComponent*) { ++ownPaints; };
  form.PaintFrame();
  ASSERT_EQ(otherPaints, 1);

  button.HandleMouseEnter();
  // The enter repaints every control, so the counters are reset after this frame.
  form.PaintFrame();  // the enter itself repaints everything
  otherPaints = ownPaints = 0;
  // Ticks 1 to 13 take alpha from 90 to 210 and each repaints the hovered button once.
  for (int tick = 1; tick <= 13; ++tick) {
    Loop.PumpFor(10);
    form.PaintFrame();
    EXPECT_EQ(button.HoverPhase(), B::hpFadeIn) << tick;
  }
  EXPECT_EQ(ownPaints, 13);
  EXPECT_EQ(otherPaints, 0) << "an animation frame repaints the button's rectangle only";
  // The 14th tick reaches 80 + 14 * 10 = 220, which ends the fade and stops the timer.
  Loop.PumpFor(10);
  EXPECT_EQ(button.HoverAlpha(), 220);
  EXPECT_EQ(button.HoverPhase(), B::hpNone);
  EXPECT_FALSE(button.HoverTimer().Running());
  // Form pixel 20,20 lies inside the button at 10,10 to 30,30, and once the fade ends the over
  // picture is painted plainly.
  EXPECT_EQ(form.PaintFrame().Pixel(20, 20), Blue) << "normal painting: the over picture";

  // Leaving fades out; a press stops the animation at the next tick.
  button.HandleMouseLeave();
  // Leaving starts a fade out, and a press then ends it on the next tick with the timer stopped.
  EXPECT_EQ(button.HoverPhase(), B::hpFadeOut);
  button.HandleMouseDown(mbLeft, 0, 5, 5, 1);
  Loop.PumpFor(10);
  EXPECT_EQ(button.HoverPhase(), B::hpNone);
  EXPECT_FALSE(button.HoverTimer().Running());
}

TEST_F(RdImageButtonHoverTest, NoAnimationForACheckBoxOrWithoutAnOverPicture) {
  // Without an over picture, entering starts no fade.
  B button;
  button.ImageNormal().SetBitmap(Solid(4, 4, Red));
  button.FHoverEffect = B::ibeDouble;
  button.HandleMouseEnter();
  EXPECT_EQ(button.HoverPhase(), B::hpNone);
  button.HandleMouseLeave();
  button.Picture(B::piImageOver).SetBitmap(Solid(4, 4, Blue));
  // Once the check box is shown, entering starts no fade even with an over picture present.
  button.SetShowCheckBox(true);
  button.HandleMouseEnter();
  EXPECT_EQ(button.HoverPhase(), B::hpNone);
}

// ---- automatic sizing --------------------------------------------------------------------------

TEST(RdImageButtonSizeTest, AutoSizeTakesThePictureAndKeepsTheRightEdgeWhenAnchoredRight) {
  // Anchored right and top, the button keeps its right edge at 175 when auto size adopts the 40x30
  // picture, so its left moves to 175 - 40 = 135 while the top stays 50.
  B button;
  button.SetBounds(100, 50, 75, 25);
  button.SetAnchors(akRight | akTop);
  button.FAutoSize = true;
  button.ImageNormal().SetBitmap(Solid(40, 30, Red));
  EXPECT_EQ(button.BoundsRect(), TRect::FromSize(135, 50, 40, 30));
}

TEST(RdImageButtonSizeTest, AutoSizeByTextFitsCaptionCheckBoxAndOffsets) {
  B button;
  button.Picture(B::piCheckBoxNormalImage).SetBitmap(Solid(14, 30, Red));
  button.FButtonCaptionAlignment = taLeftJustify;
  button.FAutoSizeByText = true;
  button.SetCaption("Run now");
  // Measures the caption with the button's own font so the expected width matches what the control
  // computes.
  const int textW = TTextLayout::TextWidth(button.Font().Font(), "Run now");
  // The width is the caption width plus 20, the same as the default text offset seen in the
  // caption tests. The height is one caption line.
  EXPECT_EQ(button.Width(), textW + 20);
  EXPECT_EQ(button.Height(), button.CaptionLineHeight());
  button.SetShowCheckBox(true);
  // The box adds its width of 14 and its offset of 10, and its height of 30 exceeds the caption
  // line, so the button grows to 30.
  EXPECT_EQ(button.Width(), textW + 20 + 14 + 10) << "a check box on the caption's side adds its width";
  EXPECT_EQ(button.Height(), 30);
}

}  // namespace

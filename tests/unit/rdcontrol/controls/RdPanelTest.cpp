/*
 * Tests the panel's colours and painting: how a colour value, a system colour or a skin colour id
 * defined in TColorIdMap::Process() gives an opacity, when a panel counts as translucent, gradient
 * and solid fills over a white picture, and the copy of the pixels beneath a transparent panel
 * that is kept until it is moved, resized, hidden, repainted or invalidated. Skin colours are
 * defined under a different name in each test.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/controls/RdImage.h"
#include "public/rdcontrol/controls/RdPanel.h"
#include "public/rdcontrol/graphics/ColorIdMap.h"
#include "public/rdcontrol/graphics/Painter.h"

namespace {

constexpr TPixel Opaque(TColor c) {
  return (c & 0xFFFFFF) | 0xFF000000;
}

// A picture whose every pixel differs, some of them translucent, as a layered window holds.
TBitmap Pattern(int width, int height) {
  TBitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The uint8_t cast wraps the alpha, e.g. x = 7, y = 5 gives 430, kept as 174; red is a / 2
      // and blue is taken modulo a + 1, so both stay at or below the alpha.
      const uint8_t a = uint8_t(40 + 20 * x + 50 * y);
      b.SetPixel(x, y, MakePixel(uint8_t(a / 2), uint8_t(x * 7), uint8_t(y * 9 % (a + 1)), a));
    }
  return b;
}

TEST(RdPanel, OpacityComesFromTheResolvedColourValue) {
  // The top byte of the defined value is its opacity: 0x40 here, while 0x00 in the next line reads
  // as fully opaque.
  TColorIdMap::Process().Define("panel.glass", 0, 0x40112233);
  TColorIdMap::Process().Define("panel.solid", 1, 0x00112233);
  struct TCase {
    const char* Name;
    TColor Color;
    int Expected;
  };
  // Among these cases only clNone gives 0; a name that no skin defines falls back to 255.
  const TCase cases[] = {
      {"clNone", clNone, 0},
      {"clDefault", clDefault, 255},
      {"plain colour", clRed, 255},
      {"value with an opacity byte", 0x80FF0000, 0x80},
      {"system colour", clBtnFace, 255},
      {"skin colour with an opacity", ColorIdOfName("panel.glass"), 0x40},
      {"plain skin colour", ColorIdOfName("panel.solid"), 255},
      {"skin colour no skin defines", ColorIdOfName("panel.nowhere"), 255},
  };
  for (const TCase& c : cases) EXPECT_EQ(TRdPanel::ColorOpacity(c.Color), c.Expected) << c.Name;
}

TEST(RdPanel, TranslucentFromEitherColour) {
  struct TCase {
    TColor Color;
    TColor ColorTo;
    bool Expected;
  };
  // A top byte below 0xFF, or clNone, at either end makes the panel translucent, e.g. clRed to
  // 0x01000000; clDefault as the end colour does not.
  const TCase cases[] = {
      {clNone, clDefault, true},     {0x80FF0000, clRed, true}, {clRed, 0x01000000, true},
      {clRed, clNone, true},         {clRed, clDefault, false}, {clRed, clBlue, false},
      {clDefault, clDefault, false},
  };
  for (const TCase& c : cases) {
    TRdPanel panel;
    panel.SetColor(c.Color);
    panel.SetColorTo(c.ColorTo);
    EXPECT_EQ(panel.Translucent(), c.Expected) << std::hex << c.Color << " to " << c.ColorTo;
    // TakesBeneath agrees with Translucent in every case here.
    EXPECT_EQ(panel.TakesBeneath(), c.Expected) << std::hex << c.Color << " to " << c.ColorTo;
  }
}

// Paints a 5 x 3 panel over a white picture and returns the picture.
TBitmap PaintPanel(TColor color, TColor colorTo, bool vertical) {
  TRdPanel panel;
  panel.SetBounds(0, 0, 5, 3);
  panel.SetColor(color);
  panel.SetColorTo(colorTo);
  panel.SetColorToVert(vertical);
  TBitmap b(5, 3, Opaque(clWhite));
  TPainter painter(b);
  panel.PaintTree(painter);
  return b;
}

TEST(RdPanel, GradientRunsLeftToRightOrTopToBottom) {
  const TBitmap across = PaintPanel(clRed, clBlue, false);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(across.Pixel(0, y), Opaque(clRed));
    // Column 2 lies halfway from column 0 to column 4: red falls from 255 to 127 and blue rises to
    // 128.
    EXPECT_EQ(across.Pixel(2, y), Opaque(RGB(127, 0, 128)));
    EXPECT_EQ(across.Pixel(4, y), Opaque(clBlue));
  }
  const TBitmap down = PaintPanel(clRed, clBlue, true);
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(down.Pixel(x, 0), Opaque(clRed));
    EXPECT_EQ(down.Pixel(x, 1), Opaque(RGB(127, 0, 128)));
    EXPECT_EQ(down.Pixel(x, 2), Opaque(clBlue));
  }
}

TEST(RdPanel, SolidAndTranslucentFills) {
  struct TCase {
    const char* Name;
    TColor Color;
    TColor ColorTo;
    TPixel Left;  // column 0 and the last column
    TPixel Right;
  };
  // 0x80000000 is black at opacity 0x80, which over the white picture gives grey 127; a plain
  // value such as 0x00FF0000 has no opacity byte and paints opaque.
  const TCase cases[] = {
      {"no end colour: solid", clRed, clDefault, Opaque(clRed), Opaque(clRed)},
      {"equal colours: solid", clLime, clLime, Opaque(clLime), Opaque(clLime)},
      {"start clDefault takes the translucent end", clDefault, 0x80000000, Opaque(RGB(127, 127, 127)),
       Opaque(RGB(127, 127, 127))},
      {"equal translucent colours", 0x80000000, 0x80000000, Opaque(RGB(127, 127, 127)),
       Opaque(RGB(127, 127, 127))},
      {"ends with their own opacity", 0x80000000, clBlack, Opaque(RGB(127, 127, 127)), Opaque(clBlack)},
      {"clNone paints nothing", clNone, clDefault, Opaque(clWhite), Opaque(clWhite)},
      {"two transparent ends", clNone, clNone, Opaque(clWhite), Opaque(clWhite)},
      {"a plain value has no opacity byte", clNone, 0x00FF0000, Opaque(clWhite), Opaque(clBlue)},
  };
  for (const TCase& c : cases) {
    const TBitmap b = PaintPanel(c.Color, c.ColorTo, false);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(b.Pixel(0, y), c.Left) << c.Name;
      EXPECT_EQ(b.Pixel(4, y), c.Right) << c.Name;
    }
  }
}

TEST(RdPanel, SkinColourOpacityReachesTheFill) {
  TColorIdMap::Process().Define("panel.shade", 2, 0x80000000);
  // The skin value's opacity byte 0x80 blends the black fill half over white, just as a literal
  // 0x80000000 does.
  const TBitmap b = PaintPanel(ColorIdOfName("panel.shade"), clDefault, false);
  EXPECT_EQ(b.Pixel(2, 1), Opaque(RGB(127, 127, 127)));
}

struct TPanelOverPicture : ::testing::Test {
  TRdPanel Panel;
  TRdImage* Child = new TRdImage(&Panel);
  TBitmap Beneath = Pattern(8, 6);
  // A copy: Paint draws on Surface while Beneath keeps the original pixels to compare against.
  TBitmap Surface = Beneath;
  TPanelOverPicture() {
    // The child's 2 x 2 red picture at (2, 1) in the panel lands on surface columns 3..4 and rows
    // 2..3.
    Panel.SetBounds(1, 1, 6, 4);
    Panel.SetColor(clNone);
    Child->SetParent(&Panel);
    Child->SetBounds(2, 1, 2, 2);
    Child->Picture().SetBitmap(TBitmap(2, 2, Opaque(clRed)));
  }
  void Paint(const TRect& clip) {
    TPainter painter(Surface);
    // Moves the origin to the panel, so the clip given to Paint is in panel coordinates.
    painter.Translate(Panel.Left(), Panel.Top());
    painter.IntersectClip(clip);
    Panel.PaintTree(painter);
  }
};

TEST_F(TPanelOverPicture, TransparentPanelLeavesThePictureBeneathUntouched) {
  Paint(Panel.ClientRect());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool child = x >= 3 && x < 5 && y >= 2 && y < 4;
      EXPECT_EQ(Surface.Pixel(x, y), child ? Opaque(clRed) : Beneath.Pixel(x, y)) << x << "," << y;
    }
  // What lay beneath is kept, with the tick it was taken at, until the panel is invalidated.
  ASSERT_TRUE(Panel.Beneath().HasContent());
  // Kept pixel (0, 0) is surface pixel (1, 1), the panel's top-left corner; kept (5, 3) is its
  // bottom-right corner (6, 4).
  EXPECT_EQ(Panel.Beneath().Picture().Pixel(0, 0), Beneath.Pixel(1, 1));
  EXPECT_EQ(Panel.Beneath().Picture().Pixel(5, 3), Beneath.Pixel(6, 4));
  EXPECT_GE(Panel.Beneath().Picture().Width(), 6 + 200);
  Panel.Invalidate();
  EXPECT_FALSE(Panel.Beneath().HasContent());
  EXPECT_EQ(Panel.Beneath().Invalid(), Panel.ClientRect());
}

TEST_F(TPanelOverPicture, OnlyTheClipIsReplaced) {
  Panel.SetColor(0x80FF0000);  // translucent blue
  // The clip reads left, top, right, bottom: panel columns 0..2 and rows 0..3, which are surface
  // columns 1..3 and rows 1..4, as checked below.
  Paint({0, 0, 3, 4});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool painted = x >= 1 && x < 4 && y >= 1 && y < 5;
      if (painted)
        EXPECT_NE(Surface.Pixel(x, y), Beneath.Pixel(x, y)) << x << "," << y;
      else
        EXPECT_EQ(Surface.Pixel(x, y), Beneath.Pixel(x, y)) << x << "," << y;
    }
}

TEST_F(TPanelOverPicture, DrawAlphaLaysThePanelOverWhatLiesBeneath) {
  Panel.SetColor(clRed);
  // A draw alpha of 128 makes even an opaque red panel take what lies beneath and lie half over
  // the blue surface.
  Panel.AllSkin().Draw().FDrawAlpha = 128;
  Surface.Fill(Opaque(clBlue));
  Paint(Panel.ClientRect());
  EXPECT_TRUE(Panel.TakesBeneath());
  EXPECT_EQ(Surface.Pixel(1, 1), MakePixel(128, 0, 127, 255));  // panel, half over blue
  EXPECT_EQ(Surface.Pixel(0, 0), Opaque(clBlue));               // outside the panel
}

TEST(RdPanel, KeptImageIsDroppedByAMoveResizeOrHide) {
  struct TCase {
    const char* Name;
    void (*Change)(TRdPanel&);
  };
  const TCase cases[] = {
      {"move", [](TRdPanel& p) { p.SetLeft(3); }},
      {"resize", [](TRdPanel& p) { p.SetWidth(5); }},
      {"hide", [](TRdPanel& p) { p.SetVisible(false); }},
      {"repaint", [](TRdPanel& p) { p.Repaint(); }},
  };
  for (const TCase& c : cases) {
    // A fresh panel for each case, painted once so that it holds a kept image before the change.
    TRdPanel panel;
    panel.SetBounds(0, 0, 4, 4);
    panel.SetColor(clNone);
    TBitmap b(4, 4);
    TPainter painter(b);
    panel.PaintTree(painter);
    ASSERT_TRUE(panel.Beneath().HasContent()) << c.Name;
    c.Change(panel);
    EXPECT_FALSE(panel.Beneath().HasContent()) << c.Name;
  }
}

TEST(RdPanel, ParentBackgroundStaysOff) {
  TRdPanel panel;
  panel.SetParentBackground(true);
  // SetParentBackground(true) does not take effect, and the outer bevel stays bvNone.
  EXPECT_FALSE(panel.ParentBackground());
  EXPECT_EQ(panel.BevelOuter(), bvNone);
}

}  // namespace

/*
 * Exercises the painter on premultiplied 32-bit pixels: source-over filling, special and system
 * colours, colour ids and their resolver, clipping with an origin and a save/restore stack,
 * clearing, gradients, lines, rounded rectangles, bitmap drawing with three resample filters,
 * nine-grid drawing in each stretch mode, and straight-alpha conversion. Expected pixels are built
 * with MakePixel or the Opaque helper, and Near allows rounding slack wherever blending divides by
 * 255. One test installs a process-wide colour-id resolver and clears it again before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "public/rdcontrol/graphics/Painter.h"

namespace {

// Keeps the low 24 colour bits and sets the top byte, alpha, to 0xFF, so 0x00123456 becomes
// 0xFF123456.
constexpr TPixel Opaque(TColor c) {
  return (c & 0xFFFFFF) | 0xFF000000;
}

// Channels may differ by one from the exact value through rounding.
::testing::AssertionResult Near(TPixel actual, TPixel expected, int tolerance = 1) {
  // Walks the four 8-bit channels at shifts 0, 8, 16 and 24 and fails on the first one that is off
  // by more than the tolerance.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "pixel 0x" << actual << ", expected 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

TEST(PainterTest, SourceOverOnPremultipliedPixels) {
  struct TCase {
    const char* Name;
    TPixel Dest;
    TColor Color;
    uint8_t Alpha;
    TPixel Expected;
  };
  // Worked numbers: half red over opaque blue keeps blue 255 x (255 - 128) / 255 = 127 and adds
  // red 128 with alpha staying 255; half red over half blue leaves blue 128 x 127 / 255 = 64 and
  // alpha 128 + 64 = 192.
  const TCase cases[] = {
      {"opaque over anything", Opaque(clBlue), clRed, 255, Opaque(clRed)},
      {"half over transparent stays premultiplied", 0, clWhite, 128, MakePixel(128, 128, 128, 128)},
      {"half red over opaque blue", Opaque(clBlue), clRed, 128, MakePixel(128, 0, 127, 255)},
      {"half over half", MakePixel(0, 0, 128, 128), clRed, 128, MakePixel(128, 0, 64, 192)},
      {"zero alpha draws nothing", Opaque(clGreen), clRed, 0, Opaque(clGreen)},
  };
  for (const TCase& c : cases) {
    TBitmap b(1, 1, c.Dest);
    TPainter(b).FillRect({0, 0, 1, 1}, c.Color, c.Alpha);
    EXPECT_TRUE(Near(b.Pixel(0, 0), c.Expected)) << c.Name;
    // In premultiplied form no channel may exceed alpha, so red <= alpha must hold after every
    // blend.
    EXPECT_LE(PixelR(b.Pixel(0, 0)), PixelA(b.Pixel(0, 0))) << c.Name;
  }
}

TEST(PainterTest, SpecialColoursResolveOrDrawNothing) {
  TBitmap b(3, 1, Opaque(clGreen));
  TPainter p(b);
  // clNone and clDefault leave the green untouched, while clBtnFace is resolved to its system
  // value before it is painted.
  p.FillRect({0, 0, 1, 1}, clNone);
  p.FillRect({1, 0, 2, 1}, clDefault);
  p.FillRect({2, 0, 3, 1}, clBtnFace);
  EXPECT_EQ(b.Pixel(0, 0), Opaque(clGreen));
  EXPECT_EQ(b.Pixel(1, 0), Opaque(clGreen));
  EXPECT_EQ(b.Pixel(2, 0), Opaque(RGB(240, 240, 240)));
}

TEST(ColorsTest, IdsSystemColoursAndIdentifiers) {
  // CRC-32 of the UTF-16LE bytes of the name with A-Z folded; other letters are kept.
  EXPECT_EQ(ColorIdOfName("Main.Text"), 0xFFD51DFEu);
  EXPECT_EQ(ColorIdOfName("main.text"), 0xFFD51DFEu);
  EXPECT_EQ(ColorIdOfName("\xC3\x84"
                          "B"),
            0xFFA0AF68u);  // "\u00C4B": the umlaut stays upper case
  EXPECT_TRUE(IsColorId(ColorIdOfName("x")));
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_FALSE(IsColorId(clBtnFace));
  EXPECT_FALSE(IsColorId(clDefault));

  EXPECT_EQ(ColorToRGB(0x00123456), 0x123456u);
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  const TColor id = ColorIdOfName("Main.Text");
  EXPECT_EQ(ColorToRGB(id), clUnresolvedColor);
  // The resolver always writes its colour but returns true only for the one id; the "other" id
  // still comes out as clUnresolvedColor, so ColorToRGB goes by the return value and not by what
  // was written.
  SetColorIdResolver([id](TColor c, TColor& rgb) {
    rgb = 0x00ABCDEF;
    return c == id;
  });
  EXPECT_EQ(ColorToRGB(id), 0xABCDEFu);
  EXPECT_EQ(ColorToRGB(ColorIdOfName("other")), clUnresolvedColor);
  // Clearing the resolver keeps this process-wide setting from reaching the tests that follow.
  SetColorIdResolver(nullptr);

  TColor c = 0;
  EXPECT_TRUE(IdentToColor("CLBTNFACE", c));
  EXPECT_EQ(c, clBtnFace);
  EXPECT_FALSE(IdentToColor("clNoSuch", c));
  std::string name;
  EXPECT_TRUE(ColorToIdent(clNone, name));
  EXPECT_EQ(name, "clNone");
  EXPECT_FALSE(ColorToIdent(0x123456, name));
  int count = 0;
  ForEachColorIdent([&](const char*, TColor) { ++count; });
  EXPECT_EQ(count, 52);
}

TEST(PainterTest, ClipOriginAndSaveRestore) {
  TBitmap b(6, 6);
  TPainter p(b);
  p.Save();
  p.Translate(2, 2);
  p.IntersectClip({0, 0, 2, 2});  // device 2..4
  p.FillRect({-10, -10, 10, 10}, clRed);
  // ClipRect reports the clip in translated coordinates, so it reads 0..2 while device pixels 2..4
  // were the ones painted.
  EXPECT_EQ(p.ClipRect(), (TRect{0, 0, 2, 2}));
  // Restore drops both the translation and the clip set since Save, which the full-bitmap check
  // below relies on.
  p.Restore();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(b.Pixel(x, y), (x >= 2 && x < 4 && y >= 2 && y < 4) ? Opaque(clRed) : 0u) << x << "," << y;
  // After Restore the whole bitmap is reachable again, and nothing beyond it is touched.
  p.FillRect({5, 5, 100, 100}, clBlue);
  EXPECT_EQ(b.Pixel(5, 5), Opaque(clBlue));
  // A clip larger than the bitmap is clamped to the bitmap bounds.
  p.SetClip({-5, -5, 100, 100});
  EXPECT_EQ(p.ClipRect(), b.Bounds());
}

TEST(PainterTest, ClearReplacesInsteadOfBlending) {
  TBitmap b(2, 1, Opaque(clWhite));
  // Clear writes the premultiplied pixel as given, so the white beneath does not show through its
  // alpha of 20.
  TPainter(b).Clear({0, 0, 1, 1}, MakePixel(10, 0, 0, 20));
  EXPECT_EQ(b.Pixel(0, 0), MakePixel(10, 0, 0, 20));
  EXPECT_EQ(b.Pixel(1, 0), Opaque(clWhite));
}

TEST(PainterTest, GradientEndsCarryTheEndColours) {
  TBitmap h(5, 2), v(1, 4);
  TPainter(h).FillGradient(h.Bounds(), RGB(0, 0, 0), RGB(200, 100, 40), TGradientDirection::Horizontal);
  TPainter(v).FillGradient(v.Bounds(), clWhite, clBlack, TGradientDirection::Vertical);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(h.Pixel(0, y), Opaque(RGB(0, 0, 0)));
    // Five pixels step from t = 0 to 1 by quarters, so pixel 2 sits at t = 0.5: half of 200, 100
    // and 40.
    EXPECT_EQ(h.Pixel(2, y), Opaque(RGB(100, 50, 20)));
    EXPECT_EQ(h.Pixel(4, y), Opaque(RGB(200, 100, 40)));
  }
  EXPECT_EQ(v.Pixel(0, 0), Opaque(clWhite));
  // Four rows step by thirds: 255 - 255 / 3 = 170.
  EXPECT_EQ(v.Pixel(0, 1), Opaque(RGB(170, 170, 170)));
  EXPECT_EQ(v.Pixel(0, 3), Opaque(clBlack));
}

TEST(PainterTest, GradientEndsKeepTheirOwnOpacity) {
  // A transparent end lends no colour: the middle is half of the opaque end, premultiplied.
  TBitmap h(3, 1);
  TPainter(h).FillGradient(h.Bounds(), clNone, 0, clBlue, 255, TGradientDirection::Horizontal);
  EXPECT_EQ(h.Pixel(0, 0), 0u);
  // The middle of 3 pixels is t = 0.5, so blue 255 and alpha 255 each halve to 128, and the clNone
  // end adds nothing because its alpha is 0.
  EXPECT_EQ(h.Pixel(1, 0), MakePixel(0, 0, 128, 128));
  EXPECT_EQ(h.Pixel(2, 0), Opaque(clBlue));
  // Over an opaque picture each end blends at its own opacity.
  TBitmap v(1, 2, Opaque(clWhite));
  TPainter(v).FillGradient(v.Bounds(), clBlack, 255, clBlack, 51, TGradientDirection::Vertical);
  EXPECT_EQ(v.Pixel(0, 0), Opaque(clBlack));
  // Black at alpha 51 over white leaves 255 x (255 - 51) / 255 = 204 in each channel.
  EXPECT_EQ(v.Pixel(0, 1), Opaque(RGB(204, 204, 204)));
}

TEST(PainterTest, LinesIncludeBothEnds) {
  TBitmap b(6, 6);
  TPainter p(b);
  p.DrawLine({1, 1}, {4, 1}, clRed);
  EXPECT_EQ(b.Pixel(0, 1), 0u);
  EXPECT_EQ(b.Pixel(1, 1), Opaque(clRed));
  EXPECT_EQ(b.Pixel(4, 1), Opaque(clRed));
  EXPECT_EQ(b.Pixel(5, 1), 0u);
  EXPECT_EQ(b.Pixel(2, 0), 0u);
  TBitmap d(6, 6);
  TPainter(d).DrawLine({0, 0}, {5, 5}, clWhite);
  // The diagonal covers every pixel (i, i) including both ends, while the off-diagonal corners
  // stay empty.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelA(d.Pixel(i, i)), 255) << i;
  EXPECT_EQ(d.Pixel(5, 0), 0u);
  EXPECT_EQ(d.Pixel(0, 5), 0u);
}

TEST(PainterTest, RoundedRectanglesHaveSoftCornersAndKeepTheirInside) {
  TBitmap b(20, 20);
  TPainter p(b);
  p.FillRoundRect(b.Bounds(), 6, clWhite);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  EXPECT_EQ(b.Pixel(19, 19), 0u);
  EXPECT_EQ(b.Pixel(10, 0), Opaque(clWhite));
  EXPECT_EQ(b.Pixel(0, 10), Opaque(clWhite));
  EXPECT_EQ(b.Pixel(10, 10), Opaque(clWhite));
  int partial = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const uint8_t a = PixelA(b.Pixel(x, y));
      // Counts antialiased pixels in the top-left 6 x 6 corner, whose size matches the radius of
      // 6.
      partial += a > 0 && a < 255;
      EXPECT_EQ(PixelR(b.Pixel(x, y)), a);  // premultiplied white
    }
  EXPECT_GT(partial, 2);

  TBitmap o(20, 20);
  TPainter(o).DrawRoundRect(o.Bounds(), 6, clRed, 2);
  EXPECT_EQ(o.Pixel(10, 0), Opaque(clRed));
  EXPECT_EQ(o.Pixel(10, 1), Opaque(clRed));
  // A pen width of 2 covers rows 0 and 1 of the top edge; row 2 and the inside stay empty, since
  // DrawRoundRect only outlines.
  EXPECT_EQ(o.Pixel(10, 2), 0u);
  EXPECT_EQ(o.Pixel(10, 10), 0u);
  EXPECT_EQ(o.Pixel(0, 0), 0u);
}

// A 2 x 2 picture: red, green / blue, white (opaque).
TBitmap Quad() {
  const TColor colors[] = {clRed, clLime, clBlue, clWhite};
  return TBitmap::FromColors(colors, 2, 2);
}

TEST(PainterTest, BitmapCopiesScalesAndFades) {
  const TBitmap q = Quad();
  TBitmap copy(2, 2);
  TPainter(copy).DrawBitmap(q, {0, 0});
  EXPECT_EQ(copy, q);

  TBitmap big(4, 4);
  // Nearest-neighbour doubling makes each source pixel a 2 x 2 block, so (1, 1) is still red and
  // (2, 1) is already green.
  TPainter(big).DrawBitmap(q, q.Bounds(), big.Bounds());
  EXPECT_EQ(big.Pixel(1, 1), Opaque(clRed));
  EXPECT_EQ(big.Pixel(2, 1), Opaque(clLime));
  EXPECT_EQ(big.Pixel(1, 2), Opaque(clBlue));
  EXPECT_EQ(big.Pixel(3, 3), Opaque(clWhite));

  TImageDrawOptions bilinear;
  bilinear.Filter = TResampleFilter::Bilinear;
  TBitmap wide(4, 1);
  const TColor ramp[] = {clBlack, clWhite};
  TPainter(wide).DrawBitmap(TBitmap::FromColors(ramp, 2, 1), {0, 0, 2, 1}, wide.Bounds(), bilinear);
  EXPECT_EQ(wide.Pixel(0, 0), Opaque(clBlack));  // edges repeat the border pixel
  // Destination centres map to source x = (x + 0.5) / 2 - 0.5, which gives 0.25 and 0.75 for
  // pixels 1 and 2, hence about 64 and 191.
  EXPECT_TRUE(Near(wide.Pixel(1, 0), Opaque(RGB(64, 64, 64))));
  EXPECT_TRUE(Near(wide.Pixel(2, 0), Opaque(RGB(191, 191, 191))));
  EXPECT_EQ(wide.Pixel(3, 0), Opaque(clWhite));

  TImageDrawOptions smooth;
  smooth.Filter = TResampleFilter::Smooth;
  TBitmap one(1, 1);
  TPainter(one).DrawBitmap(q, q.Bounds(), one.Bounds(), smooth);
  // Shrinking to one pixel averages all four; each channel is full in exactly two of the four
  // colours, so it ends near 128.
  EXPECT_TRUE(Near(one.Pixel(0, 0), Opaque(RGB(128, 128, 128))));

  TImageDrawOptions faded;
  faded.Opacity = 128;
  TBitmap f(2, 2);
  TPainter(f).DrawBitmap(q, q.Bounds(), f.Bounds(), faded);
  // Opacity 128 scales every premultiplied channel of opaque red, giving red 128 and alpha 128.
  EXPECT_EQ(f.Pixel(0, 0), MakePixel(128, 0, 0, 128));

  TImageDrawOptions gray;
  gray.Gray = true;
  TBitmap g(2, 2);
  TPainter(g).DrawBitmap(q, q.Bounds(), g.Bounds(), gray);
  EXPECT_EQ(g.Pixel(1, 1), Opaque(clWhite));
  // Gray output has equal channels, and white stays white.
  EXPECT_EQ(PixelR(g.Pixel(0, 0)), PixelB(g.Pixel(0, 0)));
}

// The nine-grid fixture: a 6 x 6 picture cut by margins of 2 into nine 2 x 2 pieces, each of
// its own colour, so that every target pixel tells which piece it came from.
const TColor PieceColor[3][3] = {
    {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0)},
    {RGB(0, 40, 0), RGB(0, 50, 0), RGB(0, 60, 0)},
    {RGB(0, 0, 70), RGB(0, 0, 80), RGB(0, 0, 90)},
};

TBitmap NineFixture() {
  TColor colors[36];
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) colors[y * 6 + x] = PieceColor[y / 2][x / 2];
  return TBitmap::FromColors(colors, 6, 6);
}

// Which piece a coordinate of a target span of length n falls into, with margins of 2.
int Piece(int i, int n) {
  // With margins of 2 on both sides and n = 12, coordinates 0 and 1 fall in piece 0, 10 and 11 in
  // piece 2, and the rest in piece 1.
  return i < 2 ? 0 : i >= n - 2 ? 2 : 1;
}

TEST(PainterTest, NineGridPutsEveryPieceInItsPlace) {
  const TBitmap picture = NineFixture();
  for (TResampleFilter filter :
       {TResampleFilter::Nearest, TResampleFilter::Bilinear, TResampleFilter::Smooth}) {
    for (TSuperStretchMode mode : {sdmDefault, sdmStretch}) {
      TBitmap target(12, 9);
      TImageDrawOptions options;
      options.Filter = filter;
      TPainter(target).DrawNineGrid(picture, target.Bounds(), {2, 2, 2, 2, mode}, options);
      // An exact match under every filter means no colour from a neighbouring piece bleeds across
      // a cut, even with Bilinear and Smooth.
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
          ASSERT_EQ(target.Pixel(x, y), Opaque(PieceColor[Piece(y, 9)][Piece(x, 12)]))
              << "filter " << int(filter) << " mode " << mode << " at " << x << "," << y;
    }
  }
}

TEST(PainterTest, NineGridFrameLeavesTheCentreUndrawn) {
  TBitmap target(10, 10);
  TPainter(target).DrawNineGrid(NineFixture(), target.Bounds(), {2, 2, 2, 2, sdmFrame});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const int row = Piece(y, 10), col = Piece(x, 10);
      // sdmFrame draws only the eight border pieces; the centre keeps the bitmap's initial 0.
      EXPECT_EQ(target.Pixel(x, y), row == 1 && col == 1 ? 0u : Opaque(PieceColor[row][col]))
          << x << "," << y;
    }
}

TEST(PainterTest, NineGridFillTilesLongPiecesAndStretchesShortOnes) {
  // 8 x 5 picture: margins 2 left and right leave a 4-pixel centre with four distinct columns;
  // margins 2 top and bottom leave a 1-pixel middle row, which is too short to tile.
  TColor colors[40];
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) colors[y * 8 + x] = RGB(uint8_t(x * 10), uint8_t(y * 10), 0);
  const TBitmap picture = TBitmap::FromColors(colors, 8, 5);
  TBitmap target(14, 7);
  TPainter(target).DrawNineGrid(picture, target.Bounds(), {2, 2, 2, 2, sdmFill});
  for (int y = 0; y < 7; ++y) {
    // Rows 5 and 6 take source rows 3 and 4.
    const int sy = y < 2 ? y : y >= 5 ? y - 2 : 2;  // middle row stretched over rows 2..4
    for (int x = 0; x < 14; ++x) {
      // The centre spans x = 2..11, so x = 7 maps to 2 + 5 % 4 = 3, and x = 12 and 13 map to the
      // source's last two columns 6 and 7.
      const int sx = x < 2 ? x : x >= 12 ? x - 6 : 2 + (x - 2) % 4;  // centre columns repeat
      EXPECT_EQ(target.Pixel(x, y), picture.Pixel(sx, sy)) << x << "," << y;
    }
  }
}

TEST(PainterTest, NineGridKeepsCapsAndDoesNotSliceAnExactDirection) {
  // As a 63,16,63,16 button face: wider target, same height.
  TColor colors[20 * 8];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 20; ++x) colors[y * 20 + x] = RGB(uint8_t(x * 12), uint8_t(y * 30), 7);
  const TBitmap picture = TBitmap::FromColors(colors, 20, 8);
  TBitmap target(40, 8);
  TPainter(target).DrawNineGrid(picture, target.Bounds(), {6, 3, 6, 3, sdmDefault});
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(target.Pixel(x, y), picture.Pixel(x, y));
      // The right 6-pixel cap lands at 34..39 of the 40-wide target and matches source columns
      // 14..19 without scaling.
      EXPECT_EQ(target.Pixel(34 + x, y), picture.Pixel(14 + x, y));
    }
    // Every row comes from the same source row: the height is not sliced or scaled.
    EXPECT_EQ(PixelG(target.Pixel(20, y)), y * 30);
  }
}

TEST(PainterTest, NineGridSpecialCases) {
  const TBitmap picture = NineFixture();
  // No margins: the whole picture stretched.
  TBitmap whole(12, 12), reference(12, 12);
  TPainter(whole).DrawNineGrid(picture, whole.Bounds(), {});
  TPainter(reference).DrawBitmap(picture, picture.Bounds(), reference.Bounds());
  // Empty margins give the same result as a plain stretched DrawBitmap.
  EXPECT_EQ(whole, reference);
  // An empty picture draws nothing.
  TBitmap untouched(4, 4, Opaque(clGreen));
  TPainter(untouched).DrawNineGrid(TBitmap(), untouched.Bounds(), {2, 2, 2, 2});
  EXPECT_EQ(untouched, TBitmap(4, 4, Opaque(clGreen)));
  // A target smaller than the margins: the corners shrink, nothing lands outside the target.
  TBitmap small(8, 8);
  TPainter(small).DrawNineGrid(picture, {2, 2, 5, 5}, {2, 2, 2, 2});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(small.Pixel(x, y) != 0, x >= 2 && x < 5 && y >= 2 && y < 5);
  EXPECT_EQ(small.Pixel(2, 2), Opaque(PieceColor[0][0]));
  EXPECT_EQ(small.Pixel(4, 4), Opaque(PieceColor[2][2]));
  // Opacity multiplies every piece.
  TBitmap faded(10, 10);
  TImageDrawOptions half;
  half.Opacity = 128;
  TPainter(faded).DrawNineGrid(picture, faded.Bounds(), {2, 2, 2, 2}, half);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelA(faded.Pixel(x, y)), 128);
}

TEST(PainterTest, StraightAlphaRoundTrip) {
  const uint8_t straight[] = {255, 0, 0, 128, 10, 20, 30, 0, 200, 100, 50, 255};
  const TBitmap b = TBitmap::FromStraightRgba(straight, 3, 1);
  // Straight red 255 at alpha 128 premultiplies to 128, and an alpha of 0 zeroes the whole pixel.
  EXPECT_EQ(b.Pixel(0, 0), MakePixel(128, 0, 0, 128));
  EXPECT_EQ(b.Pixel(1, 0), 0u);
  const std::vector<uint8_t> back = b.ToStraightRgba();
  // Converting back divides by alpha, recovering 255 for red, while the opaque third pixel
  // round-trips exactly.
  EXPECT_EQ(back[0], 255);
  EXPECT_EQ(back[3], 128);
  EXPECT_EQ(std::vector<uint8_t>(back.begin() + 8, back.end()),
            std::vector<uint8_t>(straight + 8, straight + 12));
  // Sides above MaxSide or below zero produce an empty bitmap.
  EXPECT_TRUE(TBitmap(TBitmap::MaxSide + 1, 1).Empty());
  EXPECT_TRUE(TBitmap(-1, 5).Empty());
}

}  // namespace

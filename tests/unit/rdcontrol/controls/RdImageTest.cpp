/*
 * Checks the stretch image and image controls by painting them into bitmaps and reading pixels: a
 * background and a picture stretched by a nine-grid of margins, paint events around the picture,
 * the defaults of a fresh control, and mouse handling when there are no pictures. A fixture builds
 * a small control tree and asks ControlAtPos which control a point reaches as HitTest is switched
 * on the image and on the panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "public/rdcontrol/controls/Panel.h"
#include "public/rdcontrol/controls/RdImage.h"
#include "public/rdcontrol/controls/RdPanel.h"
#include "public/rdcontrol/controls/RdStretchImage.h"
#include "public/rdcontrol/graphics/Painter.h"

namespace {

// Keeps the low three bytes of the colour value and sets the top byte to 0xFF, so every expected
// pixel is fully opaque.
constexpr TPixel Opaque(TColor c) {
  return (c & 0xFFFFFF) | 0xFF000000;
}

// A 3 x 3 picture: red corners, green edges, a blue centre.
TBitmap NinePatch() {
  TBitmap b(3, 3, Opaque(clLime));
  // Only the four corners, where x and y are each 0 or 2, turn red; the lime fill stays on the
  // four edge pixels.
  for (int y : {0, 2})
    for (int x : {0, 2}) b.SetPixel(x, y, Opaque(clRed));
  b.SetPixel(1, 1, Opaque(clBlue));
  return b;
}

TEST(RdStretchImage, DrawsBackgroundThenPictureByNineGrid) {
  TRdStretchImage image;
  image.SetBounds(0, 0, 7, 5);
  // A single opaque black pixel; the picture covers every pixel opaquely, so no black may show,
  // which holds only if the background is drawn first.
  image.PictureBg().SetBitmap(TBitmap(1, 1, MakePixel(0, 0, 0, 255)));
  image.Picture().SetBitmap(NinePatch());
  image.StretchOption().SetMargins(1, 1, 1, 1);
  std::vector<std::string> order;
  image.OnPaint = [&](TComponent*) { order.push_back("OnPaint"); };
  TBitmap b(7, 5);
  TPainter painter(b);
  image.Paint(painter);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool edgeX = x == 0 || x == 6, edgeY = y == 0 || y == 4;
      // With 1-pixel margins the 7 x 5 area splits into 1-pixel corners, stretched edges and a 5 x
      // 3 centre; for example (3, 0) lies on the top edge only and must be lime.
      const TPixel expected = edgeX && edgeY   ? Opaque(clRed)
                              : edgeX || edgeY ? Opaque(clLime)
                                               : Opaque(clBlue);
      EXPECT_EQ(b.Pixel(x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(order, std::vector<std::string>{"OnPaint"});
}

TEST(RdStretchImage, BackgroundShowsThroughATranslucentPicture) {
  TRdStretchImage image;
  image.SetBounds(0, 0, 4, 2);
  image.PictureBg().SetBitmap(NinePatch());  // stretched with the same grid: corners red
  image.StretchOption().SetMargins(1, 1, 1, 1);
  // Every pixel value is 0, so nothing of the picture covers the background.
  image.Picture().SetBitmap(TBitmap(3, 3, 0));  // fully transparent
  TBitmap b(4, 2);
  TPainter painter(b);
  image.Paint(painter);
  EXPECT_EQ(b.Pixel(0, 0), Opaque(clRed));
  EXPECT_EQ(b.Pixel(3, 1), Opaque(clRed));
  EXPECT_EQ(b.Pixel(1, 0), Opaque(clLime));
}

TEST(RdStretchImage, WithoutPicturesDrawsNothingAndTakesTheMouse) {
  TPanel root;
  root.SetBounds(0, 0, 20, 20);
  auto* image = new TRdStretchImage(&root);
  image->SetParent(&root);
  image->SetBounds(0, 0, 20, 20);
  EXPECT_EQ(image->Width(), 20);
  TBitmap b(20, 20, Opaque(clWhite));
  TPainter painter(b);
  image->Paint(painter);
  EXPECT_EQ(b, TBitmap(20, 20, Opaque(clWhite)));
  EXPECT_EQ(root.ControlAtPos({5, 5}), image);
  int presses = 0;
  image->OnMouseDown = [&](TComponent*, TMouseButton, uint32_t, int, int) { ++presses; };
  image->HandleMouseDown(mbLeft, 0, 5, 5, 1);
  EXPECT_EQ(presses, 1);
  TRdStretchImage fresh;
  // Defaults of a control built without arguments: 105 x 105 and colour clNone.
  EXPECT_EQ(fresh.Width(), 105);
  EXPECT_EQ(fresh.Height(), 105);
  EXPECT_EQ(fresh.Color(), clNone);
}

TEST(RdImage, PaintEventsComeBeforeAndAfterThePicture) {
  TRdImage image;
  image.SetBounds(0, 0, 2, 2);
  image.Picture().SetBitmap(TBitmap(2, 2, Opaque(clRed)));
  TBitmap b(2, 2);
  std::vector<TPixel> seen;
  image.OnPaint = [&](TComponent*) { seen.push_back(b.Pixel(0, 0)); };
  image.OnPaintEnd = [&](TComponent*) { seen.push_back(b.Pixel(0, 0)); };
  TPainter painter(b);
  image.Paint(painter);
  // OnPaint sees the bitmap's first pixel still 0, before the picture is drawn; OnPaintEnd sees it
  // red.
  EXPECT_EQ(seen, (std::vector<TPixel>{0u, Opaque(clRed)}));
}

// A window's client area with, from the bottom: a stretch image filling it, a panel over its
// right half holding an image, and an image over the left half.
struct THitTestTree : ::testing::Test {
  TPanel Root;
  // Members are initialised in declaration order, so Root must stay declared before these calls to
  // Add, which use it as owner.
  TRdStretchImage* Under = Add<TRdStretchImage>(&Root, 0, 0, 20, 10);
  TRdImage* LeftImage = Add<TRdImage>(&Root, 0, 0, 10, 10);
  TRdPanel* Panel = Add<TRdPanel>(&Root, 10, 0, 10, 10);
  // Bounds are in the panel's coordinates, so this image covers root points 12..15 across and 2..5
  // down.
  TRdImage* PanelImage = Add<TRdImage>(Panel, 2, 2, 4, 4);

  template <class T>
  T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* c = new T(&Root);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
  }
  void SetUp() override { Root.SetBounds(0, 0, 20, 10); }
};

TEST_F(THitTestTree, ClicksPassThroughWhereHitTestIsOff) {
  struct TCase {
    const char* Name;
    bool ImageHits;
    bool PanelHits;
    TPoint At;
    const char* Expected;
  };
  // (11, 1) is inside the panel but outside its image; (13, 3) is inside the panel's image.
  const TCase cases[] = {
      {"image on", true, true, {5, 5}, "left image"},
      {"image off", false, true, {5, 5}, "stretch image"},
      {"panel on, its free area", true, true, {11, 1}, "panel"},
      {"panel off, its free area", true, false, {11, 1}, "stretch image"},
      {"panel off, its child", true, false, {13, 3}, "panel image"},
  };
  for (const TCase& c : cases) {
    LeftImage->SetHitTest(c.ImageHits);
    Panel->SetHitTest(c.PanelHits);
    TControl* hit = Root.ControlAtPos(c.At);
    const char* name = hit == Under        ? "stretch image"
                       : hit == LeftImage  ? "left image"
                       : hit == Panel      ? "panel"
                       : hit == PanelImage ? "panel image"
                                           : "other";
    EXPECT_STREQ(name, c.Expected) << c.Name;
  }
}

}  // namespace

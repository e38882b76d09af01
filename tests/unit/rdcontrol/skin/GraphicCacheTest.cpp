/*
 * Tests for the skin fixture's graphic cache FCache, which hands out one object per name: a plain
 * path gives a TPngImage, and a name in square brackets gives a TRdgImage built from that skin
 * image's definition lines. The tests check that each name is made once, that missing or
 * unreadable entries are cached empty, that Refresh reloads entries in place so held pointers see
 * new skin data, that Clear empties the cache, and that skin images referring to each other in a
 * cycle end empty.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/skin/RdgImage.h"
#include "tests/unit/rdcontrol/skin/SkinImageFixture.h"

namespace {

using Lines = std::vector<std::string>;

const TPixel Red = MakePixel(255, 0, 0, 255), Blue = MakePixel(0, 0, 255, 255);

class GraphicCacheTest : public TSkinImageFixture {};

TEST_F(GraphicCacheTest, MakesEachPictureOnceByItsKindOfName) {
  MakeSkin({{"images/a.png", Png(2, 1, {Red, Blue})}, {"images/broken.png", "not a png"}});
  // imgrect=1,0,2,1 takes the second pixel column, so the image is 1 wide.
  DefineImages({{"btn", {"class=image", "imgname=images/a.png", "imgrect=1,0,2,1"}}});

  auto* png = dynamic_cast<TPngImage*>(FCache.Get("images/a.png"));
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->Bitmap().Pixel(1, 0), Blue);
  // A second Get returns the same object.
  EXPECT_EQ(FCache.Get("images/a.png"), png);
  EXPECT_NE(FCache.Get(":/black/images/a.png"), png) << "names compare as they are";
  // The prefixed name, as an entry of its own, still loads a picture 2 pixels wide.
  EXPECT_EQ(dynamic_cast<TPngImage*>(FCache.Get(":/black/images/a.png"))->Width(), 2);

  auto* image = dynamic_cast<TRdgImage*>(FCache.Get("[btn]"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Lines(), (Lines{"class=image", "imgname=images/a.png", "imgrect=1,0,2,1"}));
  EXPECT_EQ(image->Width(), 1);

  // Missing things are cached empty, so a later skin can fill them in place.
  auto* none = dynamic_cast<TRdgImage*>(FCache.Get("[none]"));
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->Lines().empty());
  // A file that is absent, a file that is not a PNG, and names that are not a whole bracketed name
  // each give an empty TPngImage.
  for (const char* name : {"images/missing.png", "images/broken.png", "[", "[]x"}) {
    auto* empty = dynamic_cast<TPngImage*>(FCache.Get(name));
    ASSERT_NE(empty, nullptr) << name;
    EXPECT_TRUE(empty->Empty()) << name;
  }
  // Only the empty name gets nothing and adds no entry.
  EXPECT_EQ(FCache.Get(""), nullptr);
  // Eight entries: the two names of a.png, [btn], [none] and the four empty pictures from the
  // loop.
  EXPECT_EQ(FCache.Count(), 8u);
}

TEST_F(GraphicCacheTest, RefreshReloadsInPlaceAndClearDropsEverything) {
  MakeSkin({{"images/a.png", Png(2, 1, {Red, Blue})}});
  // "[a]" sorts before the "[b]" it inherits from: a refresh still gives it b's new values.
  DefineImages({{"a", {"imgname=[b]"}}, {"b", {"imgname=images/a.png", "imgrect=0,0,1,1"}}});
  TRdGraphic* png = FCache.Get("images/a.png");
  auto* a = dynamic_cast<TRdgImage*>(FCache.Get("[a]"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ImgRect(), (TRect{0, 0, 1, 1}));
  // A picture held outside the cache inherits too.
  TRdgImage own(&FCache);
  own.SetLines({"imgname=[b]"});

  // A second folder supplies a 3-pixel a.png and new definitions before the refresh.
  MakeFolder("skin/black", {{"images/a.png", Png(3, 1, {Blue, Blue, Red})}});
  DefineImages({{"a", {"imgname=[b]", "imgalpha=5"}}, {"b", {"imgname=images/a.png", "imgrect=1,0,3,1"}}});
  FCache.Refresh();
  // Refresh keeps every object and reloads its content, so the old pointer now sees width 3.
  EXPECT_EQ(FCache.Get("images/a.png"), png);
  EXPECT_EQ(png->Width(), 3);
  EXPECT_EQ(FCache.Get("[a]"), a);
  EXPECT_EQ(a->ImgRect(), (TRect{1, 0, 3, 1}));
  EXPECT_EQ(a->ImgAlpha(), 5);
  EXPECT_EQ(own.ImgRect(), (TRect{1, 0, 3, 1}));
  TBitmap target(2, 1);
  TPainter painter(target);
  own.Draw(painter, target.Bounds());
  // imgrect 1,0,3,1 picks columns 1 and 2 of Blue, Blue, Red.
  EXPECT_EQ(Row(target), (std::vector<TPixel>{Blue, Red}));

  // Unloaded: nothing is cached, and the picture outside the cache draws nothing.
  FRegistry.Unload(true);
  FImages.Clear();
  FCache.Clear();
  EXPECT_EQ(FCache.Count(), 0u);
  // own is reset to an empty rectangle once its source is gone.
  EXPECT_EQ(own.ImgRect(), (TRect{}));
  EXPECT_TRUE(own.Empty());
  // A later Get makes a new entry, which is empty since the skin is unloaded.
  EXPECT_TRUE(dynamic_cast<TPngImage*>(FCache.Get("images/a.png"))->Empty());
}

TEST_F(GraphicCacheTest, SkinImagesReferringToEachOtherEnd) {
  MakeSkin({{"images/a.png", Png(2, 1, {Red, Blue})}});
  DefineImages({{"x", {"imgname=[y]", "imgrect=0,0,1,1"}},
                {"y", {"imgname=[x]", "imgalpha=7"}},
                {"self", {"imgname=[self]"}},
                {"bad", {"imgname=images/a.png", "imgrect=1,x,2,2"}}});
  auto* x = dynamic_cast<TRdgImage*>(FCache.Get("[x]"));
  ASSERT_NE(x, nullptr);
  // x follows y, which follows x again; x still takes imgalpha=7 from y but gets no picture.
  EXPECT_EQ(x->ImgAlpha(), 7);
  EXPECT_TRUE(x->Empty());
  EXPECT_TRUE(dynamic_cast<TRdgImage*>(FCache.Get("[self]"))->Empty());
  // Lines a skin image cannot read leave it empty.
  auto* bad = dynamic_cast<TRdgImage*>(FCache.Get("[bad]"));
  EXPECT_TRUE(bad->Lines().empty());
  // A refresh leaves the cycle's values as they were.
  FCache.Refresh();
  EXPECT_EQ(x->ImgAlpha(), 7);
}

}  // namespace

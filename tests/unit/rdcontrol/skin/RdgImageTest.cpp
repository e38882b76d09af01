/*
 * Tests TRdgImage, a skin image described by key=value lines, against a 4x2 picture that the
 * fixture places in a skin. Every image comes from Image(), which hands its lines to SetLines with
 * the fixture's cache. The tests then check the parsed values, the lines written back, the errors
 * raised, or the pixels drawn. An "imgname=[name]" line refers to a section given to DefineImages,
 * and that section fills whatever the image's own lines leave out.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/skin/RdgImage.h"
#include "tests/unit/rdcontrol/skin/SkinImageFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Each is a fully opaque colour (fourth channel 255), so a drawn row shows which source pixels
// were picked: the picture is R G B W over Y C M K.
const TPixel R = MakePixel(255, 0, 0, 255), G = MakePixel(0, 255, 0, 255), B = MakePixel(0, 0, 255, 255),
             W = MakePixel(255, 255, 255, 255), Y = MakePixel(255, 255, 0, 255),
             C = MakePixel(0, 255, 255, 255), M = MakePixel(255, 0, 255, 255), K = MakePixel(0, 0, 0, 255);

// Expected pixel for an opaque one drawn at opacity 128: each colour channel is scaled by 128/255
// and alpha becomes 128, so red gives (128, 0, 0, 128).
TPixel Half(TPixel p) {
  return MakePixel(MulDiv255(PixelR(p), 128), MulDiv255(PixelG(p), 128), MulDiv255(PixelB(p), 128), 128);
}

class RdgImageTest : public TSkinImageFixture {
 protected:
  void SetUp() override {
    // The base setup runs first so that MakeSkin works on a prepared fixture.
    TSkinImageFixture::SetUp();
    // 4x2: R G B W over Y C M K.
    MakeSkin({{"images/a.png", Png(4, 2, {R, G, B, W, Y, C, M, K})}});
  }
  std::unique_ptr<TRdgImage> Image(const Lines& lines) {
    // Every image reads through the fixture's FCache, so skin sections defined later with
    // DefineImages are visible to it; SetLines can throw ERdgError, which the error test relies
    // on.
    auto image = std::make_unique<TRdgImage>(&FCache);
    image->SetLines(lines);
    return image;
  }
};

// "base" gives every value, with its rectangle as a bang key; "clear" gives only opacity -1, to
// show that -1 is inherited like any other value.
const std::map<std::string, Lines> BaseImages = {
    {"base",
     {"class=image", "imgname=images/a.png", "imgrect!=0,0,2,2", "imgalpha=100", "imgsmooth=2",
      "imgopt=4,4,-1000,-1000,3", "duration=500"}},
    {"clear", {"class=image", "imgname=images/a.png", "imgalpha=-1"}},
};

TEST_F(RdgImageTest, ValuesFromOwnLinesBangKeysAndTheReferencedImage) {
  DefineImages(BaseImages);
  struct TCase {
    const char* Label;
    Lines Own;
    TRect Rect;
    int Alpha, Smooth;
    TNineGrid Opt;
    int Duration;
    Lines All;  // Lines(): own, then copied in
  };
  // Worked range case: alpha 300 becomes 255, smooth 7 becomes 0, a rectangle edge of -3 becomes 0
  // and 99999 becomes 32767, and 99999999 ms becomes 600000. In imgopt, left -5 becomes 0, a right
  // of -1000 then copies left (0), bottom 40000 becomes 32767, and mode 9 falls back to
  // sdmDefault. In the "base" cases, -1000 copies 4, giving 4,4,4,4.
  const TCase cases[] = {
      {"defaults", {"imgname=images/a.png"}, {}, -1, 0, {}, 0, {"imgname=images/a.png"}},
      {"bang wins in any order",
       {"imgrect!=5,6,7,8", "imgrect=1,2,3,4", "imgalpha=20", "imgalpha!=10", "duration!=2", "duration=1"},
       {5, 6, 7, 8},
       10,
       0,
       {},
       2,
       {"imgrect!=5,6,7,8", "imgrect=1,2,3,4", "imgalpha=20", "imgalpha!=10", "duration!=2", "duration=1"}},
      {"inherits what it does not give",
       {"imgname=[base]"},
       {0, 0, 2, 2},
       100,
       2,
       {4, 4, 4, 4, sdmFrame},
       500,
       {"imgname=[base]", "class=image", "imgrect=0,0,2,2", "imgalpha=100", "imgsmooth=2",
        "imgopt=4,4,-1000,-1000,3", "duration=500"}},
      {"keeps what it gives, imgsmooth 0 counts as not given",
       {"imgname=[base]", "imgalpha!=-1", "imgsmooth=0", "imgrect=1,1,2,2", "class=mine"},
       {1, 1, 2, 2},
       -1,
       2,
       {4, 4, 4, 4, sdmFrame},
       500,
       {"imgname=[base]", "imgalpha!=-1", "imgsmooth=0", "imgrect=1,1,2,2", "class=mine",
        "imgopt=4,4,-1000,-1000,3", "duration=500"}},
      {"an opacity of -1 is inherited too",
       {"imgname=[clear]"},
       {},
       -1,
       0,
       {},
       0,
       {"imgname=[clear]", "class=image", "imgalpha=-1"}},
      {"an unknown image gives nothing", {"imgname=[none]"}, {}, -1, 0, {}, 0, {"imgname=[none]"}},
      {"values brought into range",
       {"imgalpha=300", "imgsmooth=7", "imgopt=-5,2,-1000,40000,9", "imgrect=-3,0,99999,5",
        "duration=99999999"},
       {0, 0, 32767, 5},
       255,
       0,
       {0, 2, 0, 32767, sdmDefault},
       600000,
       {"imgalpha=300", "imgsmooth=7", "imgopt=-5,2,-1000,40000,9", "imgrect=-3,0,99999,5",
        "duration=99999999"}},
      {"negative opacity is -1, four margins stretch",
       {"imgalpha=-7", "imgopt=1,2,3,4"},
       {},
       -1,
       0,
       {1, 2, 3, 4},
       0,
       {"imgalpha=-7", "imgopt=1,2,3,4"}},
      {"empty values count as not given",
       {"imgname=[base]", "imgrect=", "IMGALPHA = 7"},
       {0, 0, 2, 2},
       7,
       2,
       {4, 4, 4, 4, sdmFrame},
       500,
       {"imgname=[base]", "imgrect=", "IMGALPHA = 7", "class=image", "imgsmooth=2",
        "imgopt=4,4,-1000,-1000,3", "duration=500"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    auto image = Image(c.Own);
    EXPECT_EQ(image->ImgRect(), c.Rect);
    EXPECT_EQ(image->ImgAlpha(), c.Alpha);
    EXPECT_EQ(image->ImgSmooth(), c.Smooth);
    const TNineGrid opt = image->ImgOpt();
    // The five grid fields are compared as vectors, so a failure prints all of them at once.
    EXPECT_EQ((std::vector<int>{opt.Left, opt.Top, opt.Right, opt.Bottom, int(opt.Mode)}),
              (std::vector<int>{c.Opt.Left, c.Opt.Top, c.Opt.Right, c.Opt.Bottom, int(c.Opt.Mode)}));
    EXPECT_EQ(image->Duration(), c.Duration);
    // Lines() lists the own lines unchanged, then the referenced image's lines for keys not given,
    // with their bang marks dropped.
    EXPECT_EQ(image->Lines(), c.All);
  }
}

// SavedLines writes the own values in a fixed order: imgname, imgrect, imgalpha, imgsmooth,
// imgopt, duration, then the other lines. Rect, alpha, opt and duration are written as bang keys,
// with imgopt in its resolved form. Values equal to the referenced image's, and lines copied in
// from it, are omitted.
TEST_F(RdgImageTest, WritesBackOwnValuesAndLeavesOutTheReferencedImagesLines) {
  DefineImages(BaseImages);
  const struct {
    const char* Label;
    Lines Own;
    Lines Saved;
  } cases[] = {
      {"picture only", {"imgname=images/a.png"}, {"imgname=images/a.png"}},
      {"every value, other lines kept",
       {"SkinRcc=black", "imgname=images/a.png", "imgrect=1,2,3,4", "imgalpha=128", "imgsmooth=1",
        "imgopt=4,4,-1000,-1000,2", "duration=300", "PlayImgName=x"},
       {"imgname=images/a.png", "imgrect!=1,2,3,4", "imgalpha!=128", "imgsmooth=1", "imgopt!=4,4,4,4,2",
        "duration!=300", "SkinRcc=black"}},
      {"imgsmooth 0 is not written", {"imgname=images/a.png", "imgsmooth=0"}, {"imgname=images/a.png"}},
      {"inherited values and equal lines left out",
       {"imgname=[base]", "imgalpha=50", "class=image", "note=1"},
       {"imgname=[base]", "imgalpha!=50", "note=1"}},
      {"an own value equal to the referenced one is left out",
       {"imgname=[base]", "imgrect!=0,0,2,2", "imgsmooth=2", "duration!=501"},
       {"imgname=[base]", "duration!=501"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    auto image = Image(c.Own);
    EXPECT_EQ(image->SavedLines(), c.Saved);
    // Read again, the written lines give the same values and write themselves back unchanged.
    auto again = Image(image->SavedLines());
    EXPECT_EQ(again->SavedLines(), c.Saved);
    EXPECT_EQ(again->ImgRect(), image->ImgRect());
    EXPECT_EQ(again->ImgAlpha(), image->ImgAlpha());
    EXPECT_EQ(again->Duration(), image->Duration());
  }
  auto image = Image({"imgname=images/a.png", "imgalpha=1"});
  // Text joins the saved lines with CRLF and has no trailing line end.
  EXPECT_EQ(image->Text(), "imgname=images/a.png\r\nimgalpha!=1");
  image->SetSkinRcc("black");
  EXPECT_EQ(image->SkinRcc(), "black");
  EXPECT_EQ(image->Text(), "imgname=images/a.png\r\nimgalpha!=1\r\nSkinRcc=black");
  // SetText accepts both LF and CRLF and drops the empty lines, so only two lines remain.
  image->SetText("imgname=b.png\nSkinRcc=blue\r\n\r\n");
  EXPECT_EQ(image->SkinRcc(), "blue");
  EXPECT_EQ(image->SavedLines(), (Lines{"imgname=b.png", "SkinRcc=blue"}));
}

// Every bad input must throw ERdgError whose message contains the expected text. Afterwards the
// image must still save its two earlier lines, so a rejected SetLines leaves the image as it was.
TEST_F(RdgImageTest, UnreadableLinesAreErrorsAndTheImageKeepsWhatItHad) {
  const struct {
    Lines Given;
    const char* Message;
  } cases[] = {
      {{"imgrect=1,2,x,4"}, "imgrect: \"x\" is not a whole number"},
      {{"imgrect=1,2,3"}, "imgrect: \"1,2,3\" is not 4 numbers"},
      {{"imgrect!=1,2,3,4,5"}, "imgrect: \"1,2,3,4,5\" is not 4 numbers"},
      {{"imgalpha=12a"}, "imgalpha: \"12a\" is not a whole number"},
      {{"imgopt=1,2,3"}, "imgopt: \"1,2,3\" is not 4 or 5 numbers"},
      {{"imgsmooth=1.5"}, "imgsmooth: \"1.5\" is not a whole number"},
      {{"duration=99999999999999999999"}, "duration: \"99999999999999999999\" is not a whole number"},
      {{"imgname=f%d%d.png<1-2>"}, "a second %d"},
      {{"imgname=f%s.png<1-2>"}, "only one %d"},
      {{"imgname=f%d.png<1-100000>"}, "frame script: frame 100000 is above 99999"},
      {{"imgname=f%d.png<1-2000>"}, "frame script: more than 1024 frames"},
      {{"imgname=f%d.png<1-9r,1-9r,0-999>"}, "frame script: more than 1024 frames"},
      {{"imgname=f%d.png<a>"}, "frame script: frame \"a\" is not a number"},
      {{"imgname=f%d.png<1,2,q=5>"}, "frame script: unknown key \"q\""},
      {{"imgname=f%d.png<1,d=x>"}, "frame script: time \"x\" is not a number"},
      {{"imgname=f%d.png<1,d=700000>"}, "frame script: time 700000 is above 600000"},
      {{"imgname=f%d.png<,>"}, "frame script: no frames"},
      {{"imgname=" + std::string(1025, 'a')}, "imgname: longer than 1024 characters"},
      {Lines(257, "note=1"), "more than 256 lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    auto image = Image({"imgname=images/a.png", "imgalpha=9"});
    try {
      image->SetLines(c.Given);
      ADD_FAILURE() << "accepted";
    } catch (const ERdgError& e) {
      // Only a substring is checked, so the message may carry more text around it.
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    EXPECT_EQ(image->SavedLines(), (Lines{"imgname=images/a.png", "imgalpha!=9"}));
  }
}

TEST_F(RdgImageTest, DrawsThePartAndOpacityThatTheChainGives) {
  // "outer" reaches the picture only through "inner"; the loop pair and "self" never reach a
  // picture at all.
  DefineImages({
      {"inner", {"imgname=images/a.png", "imgrect=2,0,4,1", "imgalpha=128"}},
      {"outer", {"imgname=[inner]"}},
      {"loop_a", {"imgname=[loop_b]"}},
      {"loop_b", {"imgname=[loop_a]"}},
      {"self", {"imgname=[self]"}},
  });
  struct TCase {
    const char* Label;
    Lines Own;
    int Width, Height;         // the target, and what the image reports as its size
    std::vector<TPixel> Row0;  // the target's first row after drawing
    TSize Size;
  };
  // A fresh bitmap starts with every pixel 0, so a 0 pixel means nothing was drawn there.
  const TPixel O = 0;  // untouched
  // Nine-grid example: with margins 1 and 1, the 4-pixel strip R G B W keeps R and W one pixel
  // wide and spreads G B over the middle four, giving R G G B B W. Plain stretching gives R G G B
  // W W instead. Through the chain, inner's rectangle 2,0,4,1 and opacity 128 give Half(B)
  // Half(W).
  const TCase cases[] = {
      {"whole picture", {"imgname=images/a.png"}, 4, 2, {R, G, B, W}, {4, 2}},
      {"sub-rectangle", {"imgname=images/a.png", "imgrect=1,1,3,2"}, 2, 1, {C, M}, {2, 1}},
      {"rectangle beyond the picture is cut", {"imgname=images/a.png", "imgrect=3,0,9,1"}, 1, 1, {W}, {1, 1}},
      {"rectangle outside the picture", {"imgname=images/a.png", "imgrect=5,5,9,9"}, 1, 1, {O}, {0, 0}},
      {"opacity halves alpha",
       {"imgname=images/a.png", "imgrect=0,0,2,1", "imgalpha=128"},
       2,
       1,
       {Half(R), Half(G)},
       {2, 1}},
      {"opacity 0 draws nothing visible",
       {"imgname=images/a.png", "imgrect=0,0,1,1", "imgalpha=0"},
       1,
       1,
       {O},
       {1, 1}},
      {"chain: the first rectangle and opacity", {"imgname=[outer]"}, 2, 1, {Half(B), Half(W)}, {2, 1}},
      {"chain: an own rectangle comes first",
       {"imgname=[outer]", "imgrect!=0,1,1,2", "imgalpha!=255"},
       1,
       1,
       {Y},
       {1, 1}},
      {"nine-grid when imgopt is set",
       {"imgname=images/a.png", "imgrect=0,0,4,1", "imgopt=1,0,1,0,1"},
       6,
       1,
       {R, G, G, B, B, W},
       {4, 1}},
      {"no nine-grid: stretched",
       {"imgname=images/a.png", "imgrect=0,0,4,1"},
       6,
       1,
       {R, G, G, B, W, W},
       {4, 1}},
      {"missing picture", {"imgname=images/none.png"}, 1, 1, {O}, {0, 0}},
      {"a loop of skin images", {"imgname=[loop_a]"}, 1, 1, {O}, {0, 0}},
      {"an image naming itself", {"imgname=[self]"}, 1, 1, {O}, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    auto image = Image(c.Own);
    TBitmap target(c.Width, c.Height);
    TPainter painter(target);
    image->Draw(painter, target.Bounds());
    EXPECT_EQ(Row(target), c.Row0);
    // The reported size is the clipped source rectangle; missing pictures and loops report 0x0.
    EXPECT_EQ((TSize{image->Width(), image->Height()}), c.Size);
    // Empty() must hold exactly when the reported width is 0.
    EXPECT_EQ(image->Empty(), c.Size.Width == 0);
  }
}

TEST_F(RdgImageTest, SmoothingAndTheCallersGridAndOpacity) {
  auto image = Image({"imgname=images/a.png", "imgrect=0,0,2,1"});
  TBitmap target(4, 1);
  TPainter painter(target);
  // The fourth argument is the caller's opacity: the 2-pixel rectangle doubled into 4 pixels comes
  // out as R R G G at half alpha.
  image->Draw(painter, target.Bounds(), nullptr, 128);
  EXPECT_EQ(Row(target), (std::vector<TPixel>{Half(R), Half(R), Half(G), Half(G)}));
  // imgsmooth 1: bilinear, so the middle mixes red and green.
  auto smooth = Image({"imgname=images/a.png", "imgrect=0,0,2,1", "imgsmooth=1"});
  TBitmap mixed(4, 1);
  TPainter p2(mixed);
  smooth->Draw(p2, mixed.Bounds());
  EXPECT_GT(PixelR(mixed.Pixel(1, 0)), 0);
  EXPECT_GT(PixelG(mixed.Pixel(1, 0)), 0);
  // Without imgopt the caller's grid slices.
  auto plain = Image({"imgname=images/a.png", "imgrect=0,0,4,1"});
  const TNineGrid grid{1, 0, 1, 0, sdmStretch};
  TBitmap sliced(6, 1);
  TPainter p3(sliced);
  // The image has no imgopt of its own, so the grid the caller passes decides the slicing.
  plain->Draw(p3, sliced.Bounds(), &grid);
  EXPECT_EQ(Row(sliced), (std::vector<TPixel>{R, G, G, B, B, W}));
}

}  // namespace

/*
 * Checks pictures whose text is skin image lines (imgname, imgrect and the like) rather than image
 * bytes. Such pictures find their pixels in skin packages registered with the process-wide
 * registry, through the global graphic cache, so a picture made before its package arrives draws
 * once the package is registered. The fixture builds a package from small one-row PNG images. The
 * tests cover direct drawing, buttons read from a form description, refusal of unreadable lines
 * with an error or a reader warning, writing the lines back through a description, and loading
 * them from .rdg files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/EventLoop.h"
#include "public/rdcontrol/controls/ControlClasses.h"
#include "public/rdcontrol/controls/Image.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "public/rdcontrol/persistence/FormWriter.h"
#include "public/rdcontrol/skin/GraphicCache.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "tests/unit/rdcontrol/skin/SkinFixture.h"

namespace {

const TPixel Red = MakePixel(255, 0, 0, 255), Blue = MakePixel(0, 0, 255, 255),
             Green = MakePixel(0, 255, 0, 255);

// EXPECT is used rather than ASSERT, since gtest's ASSERT macros can only return from functions
// returning void.
std::string Png(const std::vector<TPixel>& row) {
  TBitmap b(int(row.size()), 1);
  for (size_t i = 0; i < row.size(); ++i) b.SetPixel(int(i), 0, row[i]);
  std::string png;
  EXPECT_TRUE(TPngCodec::Encode(b, png));
  return png;
}

// Reads row 0 only; every bitmap in these tests is one pixel high.
std::vector<TPixel> Row(const TBitmap& b) {
  std::vector<TPixel> row;
  for (int x = 0; x < b.Width(); ++x) row.push_back(b.Pixel(x, 0));
  return row;
}

// Pictures holding skin images draw from the process's registered skin packages through the
// process graphic cache, as the notice dialog's pictures do.
class SkinPictureTest : public TSkinFixture {
 protected:
  // Control classes are registered so the form reader can create TImage and TRdImageButton by
  // name; the cache is cleared so images from an earlier test cannot answer lookups.
  void SetUp() override {
    TSkinFixture::SetUp();
    RegisterControlClasses();
    Registry().SetSkinFolder(Path("skin") + "/");
    TGraphicCache::Global().Clear();
  }
  void TearDown() override {
    // Registry and cache are process-wide, so both are emptied before the next test.
    Registry().Unload(false);
    TGraphicCache::Global().Clear();
    TSkinFixture::TearDown();
  }
  static TSkinRegistry& Registry() { return TSkinRegistry::Global(); }
  // The skin "black" packed by qvbtool, registered as the skin.
  void RegisterSkin() {
    // x.png is red then blue, smallwindow_bg.png is all green, and btn_close_normal.png is blue
    // then red, so a row read back tells which image was drawn.
    MakeFolder("src", {{"images/x.png", Png({Red, Blue})},
                       {"images/smallwindow_bg.png", Png({Green, Green})},
                       {"images/btn_close_normal.png", Png({Blue, Red})}});
    std::filesystem::create_directories(Path("skin"));
    Pack("src", "skin/black.rcc");
    Registry().RegisterPackage("black.rcc", false);
    TGraphicCache::Global().Refresh();
  }
};

TEST_F(SkinPictureTest, APictureWithSkinImageLinesDrawsThePackagesPixels) {
  TPicture picture;
  picture.SetText("imgname=images/x.png");
  ASSERT_TRUE(picture.IsSkinImage());
  TBitmap target(2, 1);
  TPainter painter(target);
  // Without a package the picture is empty and draws nothing.
  EXPECT_TRUE(picture.Empty());
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_FALSE(picture.Draw(painter, target.Bounds()));
  // A blank bitmap reads as zero pixels, so nothing was painted.
  EXPECT_EQ(Row(target), (std::vector<TPixel>{0, 0}));

  // The skin arrives: the same picture draws from it.
  RegisterSkin();
  EXPECT_FALSE(picture.Empty());
  EXPECT_EQ(picture.Width(), 2);
  EXPECT_EQ(picture.Height(), 1);
  EXPECT_TRUE(picture.Draw(painter, target.Bounds()));
  EXPECT_EQ(Row(target), (std::vector<TPixel>{Red, Blue}));

  TPicture part;
  // imgrect=1,0,2,1 takes x from 1 to 2 of the two-pixel image, which gives width 1 and the blue
  // pixel.
  part.SetText("imgname=images/x.png\r\nimgrect=1,0,2,1");
  EXPECT_EQ(part.Width(), 1);
  TBitmap one(1, 1);
  TPainter p1(one);
  EXPECT_TRUE(part.Draw(p1, one.Bounds()));
  EXPECT_EQ(one.Pixel(0, 0), Blue);
}

TEST_F(SkinPictureTest, TheNoticeDialogsButtonsDrawTheirSkinImages) {
  TRdForm form;
  // The form is read before RegisterSkin, so the buttons resolve their images when they are
  // painted.
  TFormReader::ReadRoot(form,
                        "object Form_Notice: TRdForm\n"
                        "  object Imagebg: TRdImageButton\n"
                        "    Width = 2\n"
                        "    Height = 1\n"
                        "    ImageNormal.Text = 'imgname=images/smallwindow_bg.png'\n"
                        "  end\n"
                        "  object Btn_Close: TRdImageButton\n"
                        "    Width = 2\n"
                        "    Height = 1\n"
                        "    ImageNormal.Text = 'imgname=images/btn_close_normal.png'\n"
                        "    ImageOver.Text = 'imgname=images/btn_close_over.png'\n"
                        "  end\n"
                        "end\n");
  RegisterSkin();
  const struct {
    const char* Name;
    std::vector<TPixel> Row;
  } cases[] = {{"Imagebg", {Green, Green}}, {"Btn_Close", {Blue, Red}}};
  for (const auto& c : cases) {
    auto* button = dynamic_cast<TRdImageButton*>(form.FindComponent(c.Name));
    ASSERT_NE(button, nullptr) << c.Name;
    TBitmap target(2, 1);
    TPainter painter(target);
    button->Paint(painter);
    EXPECT_EQ(Row(target), c.Row) << c.Name;
  }
}

TEST_F(SkinPictureTest, UnreadableLinesAreRefusedWithTheRdgPrefix) {
  TPicture picture;
  picture.SetText("imgname=images/x.png");
  try {
    picture.SetText("imgname=images/x.png\r\nimgrect=1,x,3,4");
    FAIL() << "accepted";
  } catch (const ERdgError& e) {
    EXPECT_STREQ(e.what(), "rdg: imgrect: \"x\" is not a whole number");
  }
  // The refused text leaves the earlier text in place.
  EXPECT_EQ(picture.Text(), "imgname=images/x.png");

  // Read from a description the refusal is a warning, and reading goes on.
  TRdForm form;
  const TFormReadReport report = TFormReader::ReadRoot(form,
                                                       "object Form1: TRdForm\n"
                                                       "  object Bad: TImage\n"
                                                       "    Picture.Text = 'imgalpha=half'\n"
                                                       "  end\n"
                                                       "  object Good: TImage\n"
                                                       "    Picture.Text = 'imgname=images/x.png'\n"
                                                       "  end\n"
                                                       "end\n");
  ASSERT_EQ(report.Warnings.size(), 1u);
  // The warning carries the description line of the bad value and the property path ahead of the
  // rdg message.
  EXPECT_EQ(report.Warnings[0],
            "line 3: Bad.Picture.Text: Text: rdg: imgalpha: \"half\" is not a whole number");
  // Bad kept no skin image, and Good, which comes after it, was still read.
  EXPECT_FALSE(dynamic_cast<TImage*>(form.FindComponent("Bad"))->Picture().IsSkinImage());
  EXPECT_EQ(dynamic_cast<TImage*>(form.FindComponent("Good"))->Picture().Text(), "imgname=images/x.png");
}

TEST_F(SkinPictureTest, ADescriptionWritesTheSkinImageBack) {
  const std::string description =
      "object Form1: TRdForm\n"
      "  object Img: TImage\n"
      "    Picture.Text = "
      "'imgname=images/x.png'#13#10'imgrect=0,0,1,1'#13#10'imgsmooth=0'#13#10'SkinRcc=black'\n"
      "  end\n"
      "end\n";
  TRdForm form;
  TFormReader::ReadRoot(form, description);
  const std::string written = TFormWriter::Write(form);
  // Written back, the imgsmooth=0 line is gone and imgrect is written as imgrect!=, while the skin
  // name stays.
  EXPECT_NE(
      written.find("Picture.Text = 'imgname=images/x.png'#13#10'imgrect!=0,0,1,1'#13#10'SkinRcc=black'"),
      std::string::npos)
      << written;
  // Read again and written again: the same text.
  TRdForm again;
  TFormReader::ReadRoot(again, written);
  // The written form is a fixed point: a second read and write reproduce it exactly.
  EXPECT_EQ(TFormWriter::Write(again), written);
  auto* image = dynamic_cast<TImage*>(again.FindComponent("Img"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Picture().SkinImage()->SkinRcc(), "black");
  // Assigning copies the skin image.
  TPicture copy;
  copy.Assign(image->Picture());
  EXPECT_EQ(copy.Text(), image->Picture().Text());
}

}  // namespace

namespace {

TEST_F(SkinPictureTest, RdgFilesHoldSkinImageLines) {
  // The .rdg check looks only at the last path part and ignores letter case.
  EXPECT_EQ(TPicture::GraphicClassForFile("a/b.RDG"), TPicture::TGraphicClass::Rdg);
  EXPECT_EQ(TPicture::GraphicClassForFile("a.rdg/b"), TPicture::TGraphicClass::Unknown);
  WriteBytes(Path("good.rdg"), "imgname=images/x.png\r\nimgalpha=7\r\n");
  WriteBytes(Path("bad.rdg"), "imgname=images/x.png\r\nimgopt=1\r\n");
  TPicture picture;
  std::string error;
  ASSERT_TRUE(picture.LoadFromFile(Path("good.rdg"), &error)) << error;
  // Loaded text is normalised: the trailing line end is dropped and imgalpha is written as
  // imgalpha!=.
  EXPECT_EQ(picture.Text(), "imgname=images/x.png\r\nimgalpha!=7");
  EXPECT_FALSE(picture.LoadFromFile(Path("bad.rdg"), &error));
  // A failed load puts the file path before the rdg message and keeps the text from the last good
  // load.
  EXPECT_EQ(error, Path("bad.rdg") + ": rdg: imgopt: \"1\" is not 4 or 5 numbers");
  EXPECT_EQ(picture.Text(), "imgname=images/x.png\r\nimgalpha!=7");
}

}  // namespace

/*
 * Checks how pictures are stored, read and drawn. It covers which graphic class a stored class
 * name and its data map to, how Picture.Data and Picture.Text lines of a form description are
 * read, how attributes in a PNG text chunk steer drawing, and how files load by extension and
 * contents. Test data is built in code: a 2x1 red-blue bitmap encoded as PNG, optionally with an
 * attribute chunk, then prefixed by a class name with its one-byte length. A failed decode must
 * leave no PNG image, an empty bitmap, a load error that names the cause, and a Draw call that
 * returns false.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/controls/ControlClasses.h"
#include "public/rdcontrol/controls/Image.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/persistence/FormReader.h"
#include "tests/unit/common/IconBuilder.h"
#include "tests/unit/common/TempFolderTest.h"

namespace {

using TClass = TPicture::TGraphicClass;

const TPixel Red = MakePixel(255, 0, 0, 255);
const TPixel Blue = MakePixel(0, 0, 255, 255);

// A 2x1 red-blue PNG, with the given attribute chunk lines when not empty.
std::string Png(const std::string& attributes = "") {
  // Pixel (0, 0) is red and (1, 0) is blue, so two pixels are enough to check decoding and to show
  // how scaling spreads them.
  TBitmap b(2, 1);
  b.SetPixel(0, 0, Red);
  b.SetPixel(1, 0, Blue);
  std::vector<TPngText> texts;
  // The chunk keyword is RDPNG; an empty attribute string adds no chunk at all.
  if (!attributes.empty()) texts.push_back({"RDPNG", attributes});
  std::string png;
  // A failed encode fails the test but still returns whatever string the codec left.
  EXPECT_TRUE(TPngCodec::Encode(b, png, texts));
  return png;
}

// The stored form of a picture: the class name with its one-byte length, then the graphic's data.
std::string Stored(const std::string& className, const std::string& graphic) {
  // The prefix is one byte, so class names must stay under 256 bytes. For TIcon the prefix byte is
  // 5 and the graphic starts at offset 6.
  return std::string(1, char(className.size())) + className + graphic;
}

// Writes two upper-case hex digits per byte, high nibble first, matching the {...} binary syntax
// fed to the form reader below.
std::string Hex(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
  return hex;
}

TEST(PictureTest, StoredGraphicClassesFromAWindowDescription) {
  RegisterControlClasses();
  // The first 40 bytes of a valid PNG keep the 8-byte signature but cut off the rest, giving a
  // truncated file.
  const std::string brokenPng = Png().substr(0, 40);
  // A 2x1 red-blue icon; stored either as the icon file or after its length in four bytes.
  const std::string icon =
      TIconBuilder()
          .Add(2, 1, 32, TIconBuilder::Dib(2, 1, 32, {}, {std::string("\0\0\xFF\xFF\xFF\0\0\xFF", 8)}, {}))
          .File();
  // Le writes the icon's size in four bytes ahead of the icon, the second stored layout an icon
  // may have.
  std::string sizedIcon;
  TIconBuilder::Le(sizedIcon, uint32_t(icon.size()), 4);
  sizedIcon += icon;
  struct TCase {
    const char* Name;
    std::string Data;
    TClass Class;
    bool Decoded;
    const char* Error;  // part of the load error when not decoded
  };
  // Three PNG class names, and any other class whose data starts with the PNG signature, map to
  // Png. TIcon maps to Icon, and an unknown class with other data maps to Unknown. Whether
  // decoding succeeds is checked separately from the class chosen.
  const TCase cases[] = {
      {"platform PNG class", Stored("TPngImage", Png()), TClass::Png, true, ""},
      {"older PNG class", Stored("TPNGGraphic", Png()), TClass::Png, true, ""},
      {"library lite PNG class", Stored("TRdLitePng", Png()), TClass::Png, true, ""},
      {"other class holding a PNG", Stored("TBitmap", Png()), TClass::Png, true, ""},
      {"PNG without a class name", Png(), TClass::Png, true, ""},
      {"icon", Stored("TIcon", icon), TClass::Icon, true, ""},
      {"icon after its length", Stored("TIcon", sizedIcon), TClass::Icon, true, ""},
      {"broken icon", Stored("TIcon", icon.substr(0, 30)), TClass::Icon, false, "icon"},
      {"other class", Stored("TBitmap", "BM" + std::string(60, '\0')), TClass::Unknown, false, "TBitmap"},
      {"PNG class with a broken file", Stored("TPngImage", brokenPng), TClass::Png, false, "PNG"},
      {"PNG class with other data", Stored("TPngImage", "GIF89a"), TClass::Png, false, "not a PNG"},
      // The class name alone decides for these: data without the signature is a broken PNG.
      {"older PNG class with other data", Stored("TPNGGraphic", "GIF89a"), TClass::Png, false, "not a PNG"},
      {"lite PNG class with other data", Stored("TRdLitePng", "GIF89a"), TClass::Png, false, "not a PNG"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Recovers the class name the way the stored form lays it out. A first byte of 0x89 is the
    // start of the PNG signature, so a bare PNG has no name; otherwise the first byte is the
    // name's length. For Stored("TIcon", ...) that byte is 5, the name is bytes 1..5, and the
    // graphic is passed from offset 6.
    const std::string cls =
        c.Data.size() > 1 && c.Data[0] != '\x89' ? c.Data.substr(1, size_t(c.Data[0])) : "";
    EXPECT_EQ(
        TPicture::GraphicClassFor(cls, std::string_view(c.Data).substr(cls.empty() ? 0 : 1 + cls.size())),
        c.Class);

    TRdForm form;
    // The hex goes through the form reader into the Data property, the same path a stored window
    // description takes.
    const TFormReadReport report = TFormReader::ReadRoot(form,
                                                         "object Form1: TRdForm\n"
                                                         "  object Img: TImage\n"
                                                         "    Picture.Data = {" +
                                                             Hex(c.Data) +
                                                             "}\n"
                                                             "  end\n"
                                                             "end\n");
    // Even undecodable data must raise no reader warning; the failure is kept in the picture's
    // LoadError instead.
    EXPECT_TRUE(report.Warnings.empty());
    auto* image = dynamic_cast<TImage*>(form.FindComponent("Img"));
    ASSERT_NE(image, nullptr);
    const TPicture& picture = image->Picture();
    // The raw bytes are kept whether or not they decode.
    EXPECT_EQ(picture.Data(), c.Data);
    if (c.Decoded) {
      // A decoded icon is also exposed through PngImage, and both icon layouts must give the red
      // and blue pixels.
      ASSERT_NE(picture.PngImage(), nullptr);
      EXPECT_EQ(picture.Bitmap().Pixel(0, 0), Red);
      EXPECT_EQ(picture.Bitmap().Pixel(1, 0), Blue);
      EXPECT_EQ(picture.LoadError(), "");
    } else {
      EXPECT_EQ(picture.PngImage(), nullptr);
      EXPECT_TRUE(picture.Bitmap().Empty());
      EXPECT_NE(picture.LoadError().find(c.Error), std::string::npos) << picture.LoadError();
      // Drawing an undecoded picture must return false.
      TBitmap target(2, 1);
      TPainter painter(target);
      EXPECT_FALSE(picture.Draw(painter, target.Bounds()));
    }
  }
}

// A Picture.Text line naming a skin image is kept as text and marks the picture as a skin image,
// with nothing decoded.
TEST(PictureTest, SkinImageLinesStayAsText) {
  RegisterControlClasses();
  TRdForm form;
  TFormReader::ReadRoot(form,
                        "object Form1: TRdForm\n"
                        "  object Img: TImage\n"
                        "    Picture.Text = 'imgname=images/smallwindow_bg.png'\n"
                        "  end\n"
                        "end\n");
  auto* image = dynamic_cast<TImage*>(form.FindComponent("Img"));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Picture().IsSkinImage());
  EXPECT_EQ(image->Picture().Text(), "imgname=images/smallwindow_bg.png");
  EXPECT_EQ(image->Picture().PngImage(), nullptr);
}

TEST(PictureTest, DrawingFollowsThePngAttributes) {
  // The attribute chunk stored with the picture decides filter, opacity and grey; the caller's
  // opacity multiplies.
  struct TCase {
    std::string Attributes;
    uint8_t Opacity;
    std::vector<TPixel> Row;  // the 2x1 picture drawn into 4x1
  };
  // The expected pixels for red and blue drawn at half strength into the fresh 4x1 target: 128 in
  // the colour channel and in alpha.
  const TPixel halfRed = MakePixel(128, 0, 0, 128), halfBlue = MakePixel(0, 0, 128, 128);
  // Without smoothing, the 2x1 picture stretched to 4x1 repeats each pixel twice. An
  // AlphaBlendValue of 128 in the chunk and a caller opacity of 128 give the same half-strength
  // row, and GrayMode gives the grey of each colour.
  const TCase cases[] = {
      {"", 255, {Red, Red, Blue, Blue}},
      {"AlphaBlendValue=128", 255, {halfRed, halfRed, halfBlue, halfBlue}},
      {"", 128, {halfRed, halfRed, halfBlue, halfBlue}},
      {"GrayMode=1", 255, {GrayPixel(Red), GrayPixel(Red), GrayPixel(Blue), GrayPixel(Blue)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Attributes);
    TPicture picture;
    picture.SetData(Stored("TPngImage", Png(c.Attributes)));
    TBitmap target(4, 1);
    TPainter painter(target);
    // The null argument is not exercised here; only the opacity varies between cases.
    ASSERT_TRUE(picture.Draw(painter, target.Bounds(), nullptr, c.Opacity));
    EXPECT_EQ(
        (std::vector<TPixel>{target.Pixel(0, 0), target.Pixel(1, 0), target.Pixel(2, 0), target.Pixel(3, 0)}),
        c.Row);
  }
  // With smoothing the middle pixels mix red and blue.
  TPicture smooth;
  // SmoothFilter=1 makes scaling blend neighbours, so target pixel 1 carries both red and blue
  // instead of pure red.
  smooth.SetData(Stored("TPngImage", Png("SmoothFilter=1")));
  TBitmap target(4, 1);
  TPainter painter(target);
  ASSERT_TRUE(smooth.Draw(painter, target.Bounds()));
  EXPECT_GT(PixelR(target.Pixel(1, 0)), 0);
  EXPECT_GT(PixelB(target.Pixel(1, 0)), 0);
}

class TPictureFileTest : public TTempFolderTest {};

TEST_F(TPictureFileTest, FilesByExtensionAndContents) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Loads;
    const char* Error;
  };
  // Extensions png, PNG and Png all count as PNG. d.bin still loads because the contents decide
  // loading, even though the class guessed from its name is Unknown.
  const TCase cases[] = {
      {"a.png", Png(), true, ""},
      {"B.PNG", Png(), true, ""},
      {"c.Png", Png(), true, ""},
      {"d.bin", Png(), true, ""},
      {"e.png", "not a picture", false, "not a PNG"},
      {"f.png", Png().substr(0, 50), false, "PNG"},
      {"g.txt", "imgname=x.png", false, "unknown picture format"},
      {"h.png.bmp", "BM", false, "unknown picture format"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The class guessed from a file name depends only on how the name ends, so h.png.bmp counts as
    // unknown despite the .png inside it.
    EXPECT_EQ(TPicture::GraphicClassForFile(c.Name), std::string(c.Name).ends_with("png") ||
                                                             std::string(c.Name).ends_with("PNG") ||
                                                             std::string(c.Name).ends_with("Png")
                                                         ? TClass::Png
                                                         : TClass::Unknown);
    WriteBytes(Path(c.Name), c.Bytes);
    TPicture picture;
    // An earlier skin text must survive a failed load, while a successful load replaces it.
    picture.SetText("imgname=old.png");
    std::string error;
    EXPECT_EQ(picture.LoadFromFile(Path(c.Name), &error), c.Loads);
    if (c.Loads) {
      // Each file that loads here is stored under the TPngImage class, whatever its extension.
      EXPECT_EQ(picture.GraphicClassName(), "TPngImage");
      EXPECT_EQ(picture.Bitmap().Pixel(1, 0), Blue);
      EXPECT_FALSE(picture.IsSkinImage());
    } else {
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
      EXPECT_EQ(picture.Text(), "imgname=old.png");  // kept on failure
    }
  }
  TPicture picture;
  std::string error;
  // A missing file fails with an error that names the file.
  EXPECT_FALSE(picture.LoadFromFile(Path("missing.png"), &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
}

}  // namespace

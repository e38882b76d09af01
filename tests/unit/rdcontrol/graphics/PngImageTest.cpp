/*
 * Checks TPngImage, which keeps a bitmap together with an alpha blend value, a grey mode and a
 * smooth filter. It stores those three as key=value lines in an "RDPNG" text chunk. Tests save
 * with SaveToBytes, inspect the result with TPngCodec::Decode, and reload with LoadFromBytes to
 * see that chunks are written, read and kept. Drawing through TPainter checks the pixels that come
 * out of filtering, opacity, grey mode and nine-grid slicing. Other tests check that a failed load
 * leaves the picture untouched and that the file round trip works in a temporary folder fixture.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/graphics/PngImage.h"
#include "tests/unit/common/PngBuilder.h"
#include "tests/unit/common/TempFolderTest.h"

namespace {

// The defaulted equality compares all three attributes at once, so a case can state its full
// expected result in one value.
struct TAttributes {
  int Alpha;
  bool Gray;
  TPngSmoothFilter Filter;
  friend bool operator==(const TAttributes&, const TAttributes&) = default;
};

// Reads the three attributes back in the same order as TAttributes declares them.
TAttributes AttributesOf(const TPngImage& image) {
  return {image.AlphaBlendValue(), image.GrayMode(), image.SmoothFilter()};
}

void SetAttributes(TPngImage& image, const TAttributes& a) {
  image.SetAlphaBlendValue(uint8_t(a.Alpha));
  image.SetGrayMode(a.Gray);
  image.SetSmoothFilter(a.Filter);
}

// Fills every pixel from a function of its coordinates, so that tests can build pictures in which
// each pixel differs.
TBitmap Opaque(int w, int h, TPixel (*at)(int, int)) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, at(x, y));
  return b;
}

// A one-row picture of opaque greys.
TBitmap GreyRow(std::initializer_list<int> values) {
  TBitmap b(int(values.size()), 1);
  int x = 0;
  for (int v : values) b.SetPixel(x++, 0, MakePixel(uint8_t(v), uint8_t(v), uint8_t(v), 255));
  return b;
}

// Sets the pixels before the attributes and saves them; a failed save is reported through EXPECT,
// and the bytes are returned either way.
std::string Encoded(const TBitmap& pixels, const TAttributes& a) {
  TPngImage image;
  image.SetBitmap(pixels);
  SetAttributes(image, a);
  std::string bytes, error;
  EXPECT_TRUE(image.SaveToBytes(bytes, &error)) << error;
  return bytes;
}

// The red channel of each pixel of the first row.
std::vector<int> RedRow(const TBitmap& b) {
  std::vector<int> row;
  for (int x = 0; x < b.Width(); ++x) row.push_back(PixelR(b.Pixel(x, 0)));
  return row;
}

// The defaults 255, off and psfDefault write no chunk. Any other value writes only its own line,
// in the order AlphaBlendValue, GrayMode, SmoothFilter, joined by CRLF, and alpha 0 still counts
// as a value to write.
TEST(PngImageTest, AttributeChunkRoundTrip) {
  struct TCase {
    TAttributes Values;
    bool ChunkWritten;
    std::string Text;
  };
  const TCase cases[] = {
      {{255, false, psfDefault}, false, ""},
      {{128, false, psfDefault}, true, "AlphaBlendValue=128"},
      {{0, false, psfDefault}, true, "AlphaBlendValue=0"},
      {{255, true, psfDefault}, true, "GrayMode=1"},
      {{255, false, psfFastSmooth}, true, "SmoothFilter=1"},
      {{7, true, psfSmooth}, true, "AlphaBlendValue=7\r\nGrayMode=1\r\nSmoothFilter=2"},
  };
  const TBitmap pixels =
      Opaque(3, 2, [](int x, int y) { return MakePixel(uint8_t(x * 90), uint8_t(y * 200), 7, 255); });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string bytes = Encoded(pixels, c.Values);
    TBitmap raw;
    std::vector<TPngText> texts;
    ASSERT_TRUE(TPngCodec::Decode(bytes, raw, &texts));
    // The decoded pixels equal the source, so the attributes are stored beside the picture and
    // never baked into it.
    EXPECT_EQ(raw, pixels);
    if (c.ChunkWritten)
      EXPECT_EQ(texts, (std::vector<TPngText>{{"RDPNG", c.Text}}));
    else
      EXPECT_TRUE(texts.empty());

    TPngImage back;
    std::string error;
    ASSERT_TRUE(back.LoadFromBytes(bytes, &error)) << error;
    EXPECT_EQ(AttributesOf(back), c.Values);
    EXPECT_EQ(back.Bitmap(), pixels);
    // HasAttributeChunk reports whether the loaded file carried an RDPNG chunk.
    EXPECT_EQ(back.HasAttributeChunk(), c.ChunkWritten);
  }
}

TEST(PngImageTest, SavingAgainKeepsTheFilesTexts) {
  // A hand-made file with the attribute chunk before the image data and another text chunk.
  struct TCase {
    std::string Chunk;
    std::vector<TPngText> Written;
  };
  // In the first case the keys are read in any order and written back in the fixed order, with the
  // other text chunk kept after them. In the second case a chunk holding only defaults still
  // counts as present when loaded but is dropped on save.
  const TCase cases[] = {
      {"SmoothFilter=1\r\nGrayMode=1", {{"RDPNG", "GrayMode=1\r\nSmoothFilter=1"}, {"Author", "someone"}}},
      // Only defaults: nothing to write, and a missing chunk reads the same.
      {"GrayMode=0", {{"Author", "someone"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Chunk);
    // std::string("RDPNG", 6) includes the terminating zero, which is the separator between
    // keyword and text.
    const std::string file = TPngBuilder()
                                 .Header(1, 1, 8, 0)
                                 .Chunk("tEXt", std::string("RDPNG", 6) + c.Chunk)
                                 .Chunk("tEXt", std::string("Author\0someone", 14))
                                 .Data(std::string("\0\x40", 2))
                                 .End();
    TPngImage image;
    std::string error, saved;
    ASSERT_TRUE(image.LoadFromBytes(file, &error)) << error;
    EXPECT_TRUE(image.HasAttributeChunk());
    ASSERT_TRUE(image.SaveToBytes(saved, &error)) << error;
    TBitmap raw;
    std::vector<TPngText> texts;
    ASSERT_TRUE(TPngCodec::Decode(saved, raw, &texts));
    EXPECT_EQ(texts, c.Written);
    EXPECT_EQ(raw.Pixel(0, 0), MakePixel(0x40, 0x40, 0x40, 255));
    TPngImage back;
    ASSERT_TRUE(back.LoadFromBytes(saved));
    EXPECT_EQ(AttributesOf(back), AttributesOf(image));
  }
}

TEST(PngImageTest, ReadRules) {
  // Every case starts from alpha 90, grey on, fast smoothing: keys that are missing or unusable
  // keep those values.
  const TAttributes start{90, true, psfFastSmooth};
  struct TCase {
    const char* Text;
    TAttributes Expected;
  };
  // Keys ignore letter case, spaces around keys and values are trimmed, and LF works like CRLF. A
  // SmoothFilter outside 0 to 2 becomes psfDefault, and AlphaBlendValue is clamped so that 300
  // becomes 255 and -5 becomes 0. Empty values, non-numeric values and lines without key=value on
  // one line change nothing.
  const TCase cases[] = {
      {"", start},
      {"AlphaBlendValue=200", {200, true, psfFastSmooth}},
      {"GrayMode=0", {90, false, psfFastSmooth}},
      {"SmoothFilter=2", {90, true, psfSmooth}},
      {"SmoothFilter=0", {90, true, psfDefault}},
      {"SmoothFilter=3", {90, true, psfDefault}},
      {"SmoothFilter=250", {90, true, psfDefault}},
      {"SmoothFilter=-1", {90, true, psfDefault}},
      {"AlphaBlendValue=0\nGrayMode=1\nSmoothFilter=1", {0, true, psfFastSmooth}},
      {"alphablendvalue = 12 \r\ngraymode=0", {12, false, psfFastSmooth}},
      {"AlphaBlendValue=300", {255, true, psfFastSmooth}},
      {"AlphaBlendValue=-5", {0, true, psfFastSmooth}},
      {"AlphaBlendValue=abc\r\nGrayMode=\r\nSmoothFilter=1x", start},
      {"AlphaBlendValue\r\n=5\r\nOther=1", start},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TPngImage image;
    SetAttributes(image, start);
    image.ReadAttributes(c.Text);
    EXPECT_EQ(AttributesOf(image), c.Expected);
  }
  // Loading a file applies its chunk the same way: a file without a SmoothFilter line keeps
  // the value the picture had.
  TPngImage image;
  SetAttributes(image, start);
  const std::string file = TPngBuilder()
                               .Header(1, 1, 8, 0)
                               .Chunk("tEXt", std::string("RDPNG\0SmoothFilter=9", 20))
                               .Data(std::string(2, '\0'))
                               .End();
  ASSERT_TRUE(image.LoadFromBytes(file));
  // SmoothFilter=9 is out of range and falls back to psfDefault, while alpha 90 and grey stay as
  // they were because the chunk has no lines for them.
  EXPECT_EQ(AttributesOf(image), (TAttributes{90, true, psfDefault}));
}

TEST(PngImageTest, DrawsWithItsFilterOpacityAndGrey) {
  struct TCase {
    const char* Name;
    TBitmap Source;
    TAttributes Attributes;
    uint8_t Opacity;
    int TargetWidth;
    std::vector<TPixel> Expected;  // first row, or empty when checked below
  };
  const TPixel red = MakePixel(255, 0, 0, 255);
  TBitmap redPixel(1, 1, red);
  TBitmap warm(1, 1, MakePixel(200, 100, 50, 255));
  // Opacity multiplies with the alpha blend value, so 128 times 128 gives 128*128/255 = 64. Grey
  // mode turns (200, 100, 50) into 124, and half alpha premultiplies that to 124*128/255 = 62.
  // When shrinking 6 pixels to 2, nearest picks the sources under the target centres 1.5 and 4.5,
  // which are indices 1 and 4.
  const TCase cases[] = {
      {"nearest enlarges by repeating",
       GreyRow({0, 255}),
       {255, false, psfDefault},
       255,
       4,
       {MakePixel(0, 0, 0, 255), MakePixel(0, 0, 0, 255), MakePixel(255, 255, 255, 255),
        MakePixel(255, 255, 255, 255)}},
      {"nearest shrinks by picking",
       GreyRow({0, 0, 255, 255, 255, 255}),
       {255, false, psfDefault},
       255,
       2,
       {MakePixel(0, 0, 0, 255), MakePixel(255, 255, 255, 255)}},
      {"alpha blend value", redPixel, {128, false, psfDefault}, 255, 1, {MakePixel(128, 0, 0, 128)}},
      {"alpha blend value times opacity",
       redPixel,
       {128, false, psfDefault},
       128,
       1,
       {MakePixel(64, 0, 0, 64)}},
      {"opacity alone", redPixel, {255, false, psfDefault}, 51, 1, {MakePixel(51, 0, 0, 51)}},
      {"grey", warm, {255, true, psfDefault}, 255, 1, {MakePixel(124, 124, 124, 255)}},
      {"grey at half opacity", warm, {128, true, psfDefault}, 255, 1, {MakePixel(62, 62, 62, 128)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The attributes travel through the file, as a skin's picture brings them.
    TPngImage image;
    // The attributes reach Draw only after a save and a load, so this also covers reading them
    // back from the chunk.
    ASSERT_TRUE(image.LoadFromBytes(Encoded(c.Source, c.Attributes)));
    TBitmap target(c.TargetWidth, 1);
    TPainter painter(target);
    // nullptr means no nine-grid, and the last argument is the opacity, from 0 to 255.
    image.Draw(painter, target.Bounds(), nullptr, c.Opacity);
    std::vector<TPixel> row;
    for (int x = 0; x < target.Width(); ++x) row.push_back(target.Pixel(x, 0));
    EXPECT_EQ(row, c.Expected);
  }
}

TEST(PngImageTest, SmoothFiltersMixNeighbours) {
  // Enlarging 2 -> 4 pixels: nearest repeats, both smoothing filters interpolate.
  // Shrinking 6 -> 2 pixels: nearest and bilinear sample the centres (0 and 255), the
  // high-quality filter averages the covered thirds (0, 0, 255 -> 85).
  struct TCase {
    TPngSmoothFilter Filter;
    std::vector<int> Enlarged, Shrunk;
  };
  const TCase cases[] = {
      {psfDefault, {0, 0, 255, 255}, {0, 255}},
      {psfFastSmooth, {0, 64, 191, 255}, {0, 255}},
      {psfSmooth, {0, 64, 191, 255}, {85, 255}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Filter));
    TPngImage image;
    ASSERT_TRUE(image.LoadFromBytes(Encoded(GreyRow({0, 255}), {255, false, c.Filter})));
    TBitmap wide(4, 1);
    // Drawing directly with DrawOptions must give the same pixels as Draw, which shows that Draw
    // passes exactly these options to the painter.
    TPainter(wide).DrawBitmap(image.Bitmap(), image.Bitmap().Bounds(), wide.Bounds(), image.DrawOptions());
    TBitmap viaDraw(4, 1);
    TPainter painter(viaDraw);
    image.Draw(painter, viaDraw.Bounds());
    EXPECT_EQ(viaDraw, wide);
    std::vector<int> enlarged = RedRow(viaDraw);
    // Bilinear maps target centres to source positions -0.25, 0.25, 0.75 and 1.25, which clamp and
    // blend to 0, 63.75, 191.25 and 255; a tolerance of 1 absorbs the rounding.
    for (size_t i = 0; i < enlarged.size(); ++i) EXPECT_NEAR(enlarged[i], c.Enlarged[i], 1) << i;

    ASSERT_TRUE(image.LoadFromBytes(Encoded(GreyRow({0, 0, 255, 255, 255, 255}), {255, false, c.Filter})));
    TBitmap narrow(2, 1);
    TPainter narrowPainter(narrow);
    image.Draw(narrowPainter, narrow.Bounds());
    std::vector<int> shrunk = RedRow(narrow);
    for (size_t i = 0; i < shrunk.size(); ++i) EXPECT_NEAR(shrunk[i], c.Shrunk[i], 1) << i;
  }
}

TEST(PngImageTest, NineGridKeepsCornersUnscaled) {
  // Every source pixel differs, so a scaled or shifted corner shows.
  const TBitmap source =
      Opaque(6, 6, [](int x, int y) { return MakePixel(uint8_t(x * 40), uint8_t(y * 40), 100, 255); });
  // Each grid has 2-pixel borders on all four sides, and only the mode changes between runs.
  const TNineGrid modes[] = {{2, 2, 2, 2, sdmStretch}, {2, 2, 2, 2, sdmFill}, {2, 2, 2, 2, sdmFrame}};
  for (const TNineGrid& grid : modes) {
    SCOPED_TRACE(int(grid.Mode));
    TPngImage image;
    image.SetBitmap(source);
    // Smoothing is turned on so that any scaling of a corner would blend its pixels and fail the
    // exact comparisons.
    image.SetSmoothFilter(psfSmooth);
    TBitmap target(14, 10);
    TPainter painter(target);
    image.Draw(painter, target.Bounds(), &grid);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(target.Pixel(x, y), source.Pixel(x, y));
        EXPECT_EQ(target.Pixel(12 + x, y), source.Pixel(4 + x, y));
        EXPECT_EQ(target.Pixel(x, 8 + y), source.Pixel(x, 4 + y));
        EXPECT_EQ(target.Pixel(12 + x, 8 + y), source.Pixel(4 + x, 4 + y));
      }
    }
    // The centre is left out only in frame mode.
    EXPECT_EQ(PixelA(target.Pixel(7, 5)), grid.Mode == sdmFrame ? 0 : 255);
  }
  // A part of the picture (the cut of a skin image) is sliced on its own.
  TPngImage image;
  image.SetBitmap(source);
  TBitmap target(6, 6);
  TPainter painter(target);
  const TNineGrid grid{1, 1, 1, 1, sdmStretch};
  // The source rectangle (2, 2)-(5, 5) is a 3 by 3 cut. With 1-pixel borders, the corners of the
  // target copy the cut's corner pixels (2, 2) and (4, 4), not the picture's.
  image.Draw(painter, {2, 2, 5, 5}, target.Bounds(), &grid);
  EXPECT_EQ(target.Pixel(0, 0), source.Pixel(2, 2));
  EXPECT_EQ(target.Pixel(5, 5), source.Pixel(4, 4));
}

TEST(PngImageTest, HostileOrBrokenFilesAreLoadErrors) {
  std::string good = Encoded(GreyRow({1, 2, 3}), {255, false, psfDefault});
  std::string badCrc = good;
  // Byte 20 lies inside the header chunk, so that chunk's checksum no longer matches.
  badCrc[20] ^= 0x11;
  std::string oversized = good;
  // The valid file is padded to one byte past MaxFileSize, which must trip the size check however
  // good the contents are.
  oversized.resize(TPngImage::MaxFileSize + 1, '\0');
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Message;
  };
  // Only a substring of the error is checked, so most cases just require that the message mentions
  // PNG.
  const TCase cases[] = {
      {"empty", "", "not a PNG"},
      {"text file", "imgname=a.png", "not a PNG"},
      {"cut short", good.substr(0, good.size() / 2), "PNG"},
      {"header checksum", badCrc, "PNG"},
      {"wider than allowed", TPngBuilder().Header(9000, 1, 8, 6).Data(std::string(1, '\0')).End(), "PNG"},
      {"too many pixels", TPngBuilder().Header(5000, 5000, 8, 0).Data(std::string(1, '\0')).End(),
       "too large"},
      {"unknown bit depth", TPngBuilder().Header(1, 1, 5, 0).Data(std::string(2, '\0')).End(), "PNG"},
      {"unknown colour type", TPngBuilder().Header(1, 1, 8, 5).Data(std::string(2, '\0')).End(), "PNG"},
      {"file too large", oversized, "file too large"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPngImage image;
    // A known picture and alpha 33 are set beforehand to show that a failed load changes neither
    // of them.
    image.SetBitmap(GreyRow({9}));
    image.SetAlphaBlendValue(33);
    std::string error;
    EXPECT_FALSE(image.LoadFromBytes(c.Bytes, &error));
    EXPECT_NE(error.find(c.Message), std::string::npos) << error;
    // A failed load leaves the picture as it was.
    EXPECT_EQ(image.Bitmap(), GreyRow({9}));
    EXPECT_EQ(image.AlphaBlendValue(), 33);
  }
}

// The fixture provides Path(), which gives names inside a temporary folder.
class TPngImageFileTest : public TTempFolderTest {};

TEST_F(TPngImageFileTest, FilesKeepPixelsAndAttributes) {
  TPngImage image;
  image.SetBitmap(GreyRow({10, 20}));
  image.SetAlphaBlendValue(5);
  image.SetSmoothFilter(psfSmooth);
  std::string error;
  ASSERT_TRUE(image.SaveToFile(Path("a.png"), &error)) << error;
  TPngImage back;
  ASSERT_TRUE(back.LoadFromFile(Path("a.png"), &error)) << error;
  EXPECT_EQ(back.Bitmap(), image.Bitmap());
  // Grey mode was never set, so it comes back as its default, false.
  EXPECT_EQ(AttributesOf(back), (TAttributes{5, false, psfSmooth}));
  EXPECT_FALSE(back.LoadFromFile(Path("missing.png"), &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
}

}  // namespace

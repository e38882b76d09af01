/*
 * Checks that icon files built in memory decode into bitmaps of the expected size and pixels,
 * across each supported bit depth, the transparency mask, PNG-encoded pictures, the choice among
 * several pictures, and damaged input. Two helpers flatten a bitmap into top-to-bottom pixels and
 * build raw byte strings. Each case goes through TIconImage::Decode and compares either the pixels
 * or the error text.
 */
#include <gtest/gtest.h>

#include "public/rdcontrol/graphics/IconImage.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "tests/unit/common/IconBuilder.h"

namespace {

// Flattens the bitmap row by row from the top, so a 2 x 1 bitmap yields its left pixel then its
// right one; every expected vector below is written in this order.
std::vector<TPixel> Pixels(const TBitmap& b) {
  std::vector<TPixel> all;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) all.push_back(b.Pixel(x, y));
  return all;
}

// Builds a raw byte string from small integers; each value is narrowed to a char, so 255 and 128
// keep their low eight bits.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(char(v));
  return s;
}

const TPixel Red = MakePixel(255, 0, 0, 255), Green = MakePixel(0, 255, 0, 255),
             Blue = MakePixel(0, 0, 255, 255);

TEST(IconImageTest, DecodesEveryBitmapDepthAndTheMask) {
  const std::string noMask = "";
  struct TCase {
    const char* Name;
    std::string File;
    int Width, Height;
    std::vector<TPixel> Expected;
  };
  const TCase cases[] = {
      // 32 bits: its own alpha (half-transparent green, premultiplied when decoded).
      {"32-bit with alpha",
       TIconBuilder()
           .Add(2, 1, 32,
                TIconBuilder::Dib(2, 1, 32, {}, {Bytes({0, 0, 255, 255, 0, 255, 0, 128})},
                                  {Bytes({0, 0, 0, 0})}))
           .File(),
       2,
       1,
       {Red, MakePixel(0, 128, 0, 128)}},
      // 24 bits: the mask's set bit makes the second pixel transparent.
      {"24-bit with mask",
       TIconBuilder()
           .Add(2, 1, 24,
                TIconBuilder::Dib(2, 1, 24, {}, {Bytes({255, 0, 0, 0, 255, 0, 0, 0})},
                                  {Bytes({0x40, 0, 0, 0})}))
           .File(),
       2,
       1,
       {Blue, 0}},
      // Rows are stored bottom up: the first row given is the top one.
      {"8-bit palette, two rows",
       TIconBuilder()
           .Add(1, 2, 8,
                TIconBuilder::Dib(1, 2, 8, {0x00FF0000, 0x0000FF00},
                                  {Bytes({1, 0, 0, 0}), Bytes({0, 0, 0, 0})},
                                  {Bytes({0, 0, 0, 0}), Bytes({0, 0, 0, 0})}))
           .File(),
       1,
       2,
       {Green, Red}},
      {"4-bit palette",
       TIconBuilder()
           .Add(3, 1, 4,
                TIconBuilder::Dib(3, 1, 4, {0x00FF0000, 0x000000FF}, {Bytes({0x01, 0x10, 0, 0})}, {}))
           .File(),
       3,
       1,
       {Red, Blue, Blue}},
      {"1-bit palette with mask",
       TIconBuilder()
           .Add(3, 1, 1,
                TIconBuilder::Dib(3, 1, 1, {0x00000000, 0x00FFFFFF}, {Bytes({0xA0, 0, 0, 0})},
                                  {Bytes({0x20, 0, 0, 0})}))
           .File(),
       3,
       1,
       {MakePixel(255, 255, 255, 255), MakePixel(0, 0, 0, 255), 0}},
  };
  // Every case must decode; if one fails, the decoder's error text is printed with the failed
  // assertion.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap b;
    std::string error;
    ASSERT_TRUE(TIconImage::Decode(c.File, b, &error)) << error;
    EXPECT_EQ(b.Width(), c.Width);
    EXPECT_EQ(b.Height(), c.Height);
    EXPECT_EQ(Pixels(b), c.Expected);
  }
}

TEST(IconImageTest, TakesTheLargestPictureAndReadsPngPictures) {
  TBitmap big(3, 2, Green);
  std::string png;
  ASSERT_TRUE(TPngCodec::Encode(big, png));
  const std::string small = TIconBuilder::Dib(1, 1, 32, {}, {Bytes({0, 0, 255, 255})}, {});
  const std::string deep = TIconBuilder::Dib(1, 1, 32, {}, {Bytes({255, 0, 0, 255})}, {});
  const std::string shallow = TIconBuilder::Dib(1, 1, 8, {0x00FF0000}, {Bytes({0, 0, 0, 0})}, {});
  TBitmap b;
  std::string error;
  // The 3 x 2 PNG picture beats the 1 x 1 one, so the result must equal the whole encoded bitmap,
  // which also shows that a PNG picture inside an icon decodes to the same pixels.
  ASSERT_TRUE(TIconImage::Decode(TIconBuilder().Add(1, 1, 32, small).Add(3, 2, 32, png).File(), b, &error))
      << error;
  EXPECT_EQ(b, big);
  // Both pictures here are 1 x 1, so the choice falls to bit depth: the 32-bit picture wins over
  // the 8-bit one even though it is added second.
  ASSERT_TRUE(TIconImage::Decode(TIconBuilder().Add(1, 1, 8, shallow).Add(1, 1, 32, deep).File(), b, &error))
      << error;
  EXPECT_EQ(Pixels(b), (std::vector<TPixel>{Blue}));
}

TEST(IconImageTest, DamagedOrHostileFilesFail) {
  const std::string good =
      TIconBuilder().Add(1, 1, 32, TIconBuilder::Dib(1, 1, 32, {}, {Bytes({1, 2, 3, 255})}, {})).File();
  std::string farOffset = good;
  // Index 6 + 12 is the lowest byte of the first 16-byte directory entry's offset field, which
  // follows the 6-byte icon header; 6 + 11 below is the top byte of its size field, making the
  // size at least 0x7F000000.
  farOffset[6 + 12] = char(0x7F);  // picture offset beyond the file
  std::string hugeSize = good;
  hugeSize[6 + 11] = char(0x7F);  // picture size beyond the file
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Error;
  };
  // For the cut directory: the header plus one 16-byte entry needs 22 bytes, and only 15 are
  // given.
  const TCase cases[] = {
      {"empty", "", "not an icon"},
      {"cursor file", Bytes({0, 0, 2, 0, 1, 0}), "not an icon"},
      {"no pictures", Bytes({0, 0, 1, 0, 0, 0}), "not an icon"},
      {"directory cut short", good.substr(0, 15), "directory"},
      {"offset beyond the file", farOffset, "no picture"},
      {"size beyond the file", hugeSize, "no picture"},
      {"pixels cut short",
       TIconBuilder()
           .Add(2, 2, 32, TIconBuilder::Dib(2, 2, 32, {}, {Bytes({1, 2, 3, 255, 1, 2, 3, 255})}, {}))
           .File(),
       "cut short"},
      {"too wide", TIconBuilder().Add(0, 0, 32, TIconBuilder::Dib(5000, 1, 32, {}, {}, {})).File(), "size"},
      {"zero height", TIconBuilder().Add(1, 0, 32, TIconBuilder::Dib(1, 0, 32, {}, {}, {})).File(), "size"},
      {"16 bits",
       TIconBuilder().Add(1, 1, 16, TIconBuilder::Dib(1, 1, 16, {}, {Bytes({0, 0, 0, 0})}, {})).File(),
       "bit depth"},
      {"broken PNG picture",
       TIconBuilder().Add(1, 1, 32, std::string("\x89PNG\r\n\x1A\n", 8) + "junk").File(), "PNG"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The bitmap starts non-empty so that the Empty check proves a failed decode clears its output
    // instead of leaving it as it was.
    TBitmap b(1, 1, Red);
    std::string error;
    EXPECT_FALSE(TIconImage::Decode(c.Bytes, b, &error));
    EXPECT_TRUE(b.Empty());
    // Errors are matched by substring, so the decoder may add detail around the expected word.
    EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
}

}  // namespace

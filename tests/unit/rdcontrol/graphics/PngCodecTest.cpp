/*
 * Checks that TPngCodec turns premultiplied bitmaps and their text chunks into PNG bytes and back.
 * Round trips compare pixels and texts exactly, and TPngBuilder supplies hand-made files for
 * colour types the encoder does not write. Damaged input must fail, empty the target bitmap and
 * give a message that starts with "PNG". The encoder must refuse what PNG cannot store, and saving
 * and loading go through a real file in the temporary directory.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "public/rdcontrol/graphics/PngCodec.h"
#include "tests/unit/common/PngBuilder.h"

namespace {

// The alphas run from fully opaque down to 1, so premultiplied values have to survive the round
// trip without rounding drift; pixels not set keep TBitmap's initial value.
TBitmap Sample() {
  TBitmap b(3, 2);
  b.SetPixel(0, 0, PremultipliedPixel(RGB(255, 0, 0), 255));
  b.SetPixel(1, 0, PremultipliedPixel(RGB(10, 200, 30), 128));
  b.SetPixel(2, 0, PremultipliedPixel(RGB(255, 255, 255), 1));
  b.SetPixel(0, 1, PremultipliedPixel(RGB(1, 2, 3), 77));
  return b;
}

TEST(PngCodecTest, RoundTripKeepsPixelsAndTexts) {
  const TBitmap original = Sample();
  // The first text carries CRLF-separated key lines that must come back byte for byte, and with
  // two entries the test also checks that their order is kept.
  const std::vector<TPngText> texts = {{"RDPNG", "AlphaBlendValue=128\r\nGrayMode=1"}, {"Comment", "second"}};
  std::string bytes, error;
  ASSERT_TRUE(TPngCodec::Encode(original, bytes, texts, &error)) << error;
  EXPECT_TRUE(TPngCodec::HasSignature(bytes));
  TBitmap decoded;
  std::vector<TPngText> read;
  ASSERT_TRUE(TPngCodec::Decode(bytes, decoded, &read, &error)) << error;
  EXPECT_EQ(decoded, original);
  EXPECT_EQ(read, texts);
  EXPECT_EQ(TPngCodec::FindText(read, "RDPNG"), "AlphaBlendValue=128\r\nGrayMode=1");
  // FindText matches the keyword with letter case, and a keyword that is not found gives an empty
  // string.
  EXPECT_EQ(TPngCodec::FindText(read, "rdpng"), "");
}

TEST(PngCodecTest, DecodesOtherColourTypesToPremultipliedPixels) {
  // 8-bit grey, two pixels.
  const std::string gray = TPngBuilder().Header(2, 1, 8, 0).Data(std::string("\0\x10\xF0", 3)).End();
  TBitmap b;
  std::string error;
  ASSERT_TRUE(TPngCodec::Decode(gray, b, nullptr, &error)) << error;
  EXPECT_EQ(b.Pixel(0, 0), MakePixel(0x10, 0x10, 0x10, 255));
  EXPECT_EQ(b.Pixel(1, 0), MakePixel(0xF0, 0xF0, 0xF0, 255));
  // Palette with transparency: entry 1 is half-transparent white.
  const std::string palette = TPngBuilder()
                                  .Header(2, 1, 8, 3)
                                  .Chunk("PLTE", std::string("\xFF\0\0\xFF\xFF\xFF", 6))
                                  .Chunk("tRNS", std::string("\xFF\x80", 2))
                                  .Data(std::string("\0\0\1", 3))
                                  .End();
  // Colour type 3 indexes the PLTE entries, and tRNS gives entry 0 alpha 255 and entry 1 alpha
  // 0x80; premultiplying white by 128 gives 255*128/255 = 128 in every channel.
  ASSERT_TRUE(TPngCodec::Decode(palette, b, nullptr, &error)) << error;
  EXPECT_EQ(b.Pixel(0, 0), MakePixel(255, 0, 0, 255));
  EXPECT_EQ(b.Pixel(1, 0), MakePixel(128, 128, 128, 128));
  // Texts written after the image data are read too.
  std::string late = TPngBuilder().Header(1, 1, 8, 0).Data(std::string("\0\x7F", 2)).Bytes;
  TPngBuilder tail;
  tail.Bytes = late;
  // The tEXt data is the keyword, a zero byte and then the text: 5 + 1 + 14 = 20 bytes.
  late = tail.Chunk("tEXt", std::string("RDPNG\0SmoothFilter=2", 20)).End();
  std::vector<TPngText> texts;
  ASSERT_TRUE(TPngCodec::Decode(late, b, &texts, &error)) << error;
  EXPECT_EQ(TPngCodec::FindText(texts, "RDPNG"), "SmoothFilter=2");
}

TEST(PngCodecTest, DamagedInputFailsWithAMessage) {
  std::string good;
  ASSERT_TRUE(TPngCodec::Encode(Sample(), good));
  // Flipping a byte near the start of the header chunk makes the chunk's stored checksum disagree
  // with its contents.
  std::string badCrc = good;
  badCrc[30] ^= 0x55;  // inside IHDR's data
  std::string random(300, '\0');
  std::mt19937 rng(7);
  for (char& c : random) c = char(rng());
  // The random bytes keep a valid signature, so the decoder must reject the chunk stream itself
  // and not just the first eight bytes.
  random.replace(0, 8, good.substr(0, 8));
  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  // The last three cases are structurally valid but break PNG's rules or the codec's limits:
  // 100000 by 100000 RGBA pixels, bit depth 7 for truecolour, and a width of zero.
  const TCase cases[] = {
      {"empty", ""},
      {"not a PNG", "GIF89a and more bytes"},
      {"signature only", good.substr(0, 8)},
      {"cut in the image data", good.substr(0, good.size() - 20)},
      {"header checksum wrong", badCrc},
      {"random chunks", random},
      {"too large", TPngBuilder().Header(100000, 100000, 8, 6).Data(std::string(1, '\0')).End()},
      {"bad bit depth", TPngBuilder().Header(1, 1, 7, 2).Data(std::string(4, '\0')).End()},
      {"zero width", TPngBuilder().Header(0, 1, 8, 6).Data(std::string(1, '\0')).End()},
  };
  for (const TCase& c : cases) {
    // The target starts as an opaque white 2x2 picture, so a failed decode is shown to empty it
    // rather than leave the old pixels behind.
    TBitmap b(2, 2, 0xFFFFFFFF);
    std::string error;
    EXPECT_FALSE(TPngCodec::Decode(c.Bytes, b, nullptr, &error)) << c.Name;
    EXPECT_TRUE(b.Empty()) << c.Name;
    // rfind with position 0 returns 0 only when the message begins with "PNG".
    EXPECT_EQ(error.rfind("PNG", 0), 0u) << c.Name << ": " << error;
  }
}

TEST(PngCodecTest, EncodeRefusesWhatPngCannotHold) {
  std::string bytes, error;
  // An empty bitmap has no pixels to encode and must be refused with a message.
  EXPECT_FALSE(TPngCodec::Encode(TBitmap(), bytes, {}, &error));
  EXPECT_FALSE(error.empty());
  // These keywords are empty, start with a space, contain a line break, or are 82 characters long,
  // and PNG keywords must be 1 to 79 characters with no leading space.
  for (const char* keyword :
       {"", " lead", "a\nb",
        "0123456789012345678901234567890123456789012345678901234567890123456789012345678901"}) {
    EXPECT_FALSE(TPngCodec::Encode(Sample(), bytes, {{keyword, "x"}}, &error)) << keyword;
  }
  // A zero byte cannot appear in tEXt text, because a zero byte is what separates the keyword from
  // the text.
  EXPECT_FALSE(TPngCodec::Encode(Sample(), bytes, {{"RDPNG", std::string("a\0b", 3)}}, &error));
}

TEST(PngCodecTest, FilesGoThroughThePlatform) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qvb-png-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "a.png").string();
  std::string error;
  ASSERT_TRUE(TPngCodec::SaveToFile(Sample(), path, {{"RDPNG", "GrayMode=1"}}, &error)) << error;
  TBitmap b;
  std::vector<TPngText> texts;
  ASSERT_TRUE(TPngCodec::LoadFromFile(path, b, &texts, &error)) << error;
  EXPECT_EQ(b, Sample());
  EXPECT_EQ(TPngCodec::FindText(texts, "RDPNG"), "GrayMode=1");
  EXPECT_FALSE(TPngCodec::LoadFromFile((dir / "missing.png").string(), b, nullptr, &error));
  // The load error names the file it could not open.
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace

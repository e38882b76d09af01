#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/ExecutableImage.h"
#include "tests/unit/common/PeImageBuilder.h"

namespace {

uint32_t NtHeaderAt(const std::string& image) {
  return uint32_t(uint8_t(image[0x3C])) | uint32_t(uint8_t(image[0x3D])) << 8 |
         uint32_t(uint8_t(image[0x3E])) << 16 | uint32_t(uint8_t(image[0x3F])) << 24;
}

// A PE image is one only once its whole 32-bit NT header block is there; the DLL bit makes it
// a library. Every prefix and random damage stay inside the bytes (the sanitizers watch).
TEST(ExecutableImage, PeImagesNeedTheirWholeNtHeaderBlock) {
  for (const bool dll : {false, true}) {
    std::string image = BuildPeImage(TPeFixture{});
    const uint32_t nt = NtHeaderAt(image);
    ASSERT_GT(image.size(), nt + 248);
    if (dll) image[nt + 23] = char(uint8_t(image[nt + 23]) | 0x20);  // characteristics 0x2000
    for (size_t n = 0; n <= nt + 260; ++n) {
      const std::string prefix = image.substr(0, n);
      EXPECT_EQ(TExecutableImage(MemoryImageReader(prefix)).Kind(), n < nt + 248 ? 0 : (dll ? 2 : 1)) << n;
    }
  }
  const std::string image = BuildPeImage(TPeFixture{});
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = image;
    for (int k = 0; k < 4; ++k) damaged[random() % 512] = char(random());
    const int kind = TExecutableImage(MemoryImageReader(damaged)).Kind();
    EXPECT_TRUE(kind >= 0 && kind <= 2);
  }
}

}  // namespace

// The pure parts of the X11 window system: which rectangles of a frame are sent again, the DPI
// decision's input and the key codes of keysyms.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/FrameDiff.h"
#include "platform/ScreenDpi.h"
#include "platform/WindowSystem.h"
#include "platform/x11/VirtualKeys.h"

namespace {

// One pixel to flip in the test frame, in pixel coordinates.
struct TPixelChange {
  int X, Y;
};

struct TDiffCase {
  const char* Name;
  std::vector<TPixelChange> Changes;
  std::vector<TWindowRect> Expected;
};

// Lets gtest name a failing parameter by its Name field instead of dumping its bytes.
void PrintTo(const TDiffCase& c, std::ostream* os) {
  *os << c.Name;
}

class TChangedRectsTest : public ::testing::TestWithParam<TDiffCase> {};

TEST_P(TChangedRectsTest, SendsOnlyTheChangedParts) {
  const int width = 40, height = 64;
  // Both frames are 40 by 64 pixels of four bytes each, all 0x20; each change XORs byte 3 of one
  // pixel, so exactly the listed pixels differ.
  std::vector<uint8_t> before(size_t(width) * height * 4, 0x20), after = before;
  for (const TPixelChange& c : GetParam().Changes) after[(size_t(c.Y) * width + size_t(c.X)) * 4 + 3] ^= 0xFF;
  // With the band size of 16 that the cases assume, rows 15 and 16 fall in neighbouring bands and
  // rows 2 and 35 in bands two apart.
  EXPECT_EQ(ChangedRects(before.data(), after.data(), width, height, 16), GetParam().Expected);
}

// Expected rects are X, Y, width, height: in SpanInOneBand the changes at (3,1) and (30,9) give
// columns 3 to 30 and rows 1 to 9, so 28 by 9; in the joined case columns 3-5 and 4-8 overlap
// across rows 15-16, giving 6 by 2, while columns 0 and 10 do not overlap and stay two rects.
INSTANTIATE_TEST_SUITE_P(Frames, TChangedRectsTest,
                         ::testing::Values(TDiffCase{"Unchanged", {}, {}},
                                           TDiffCase{"OnePixel", {{5, 7}}, {{5, 7, 1, 1}}},
                                           TDiffCase{"SpanInOneBand", {{3, 1}, {30, 9}}, {{3, 1, 28, 9}}},
                                           TDiffCase{"FarApartBandsStaySeparate",
                                                     {{2, 2}, {2, 35}},
                                                     {{2, 2, 1, 1}, {2, 35, 1, 1}}},
                                           TDiffCase{"NeighbourBandsWithOverlappingColumnsJoin",
                                                     {{3, 15}, {5, 15}, {4, 16}, {8, 16}},
                                                     {{3, 15, 6, 2}}},
                                           TDiffCase{"NeighbourBandsSideBySideStaySeparate",
                                                     {{0, 15}, {10, 16}},
                                                     {{0, 15, 1, 1}, {10, 16, 1, 1}}},
                                           TDiffCase{"LastPartialBand", {{39, 63}}, {{39, 63, 1, 1}}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Without a previous frame the whole frame is one rect; a zero width gives no rect at all, so
// nothing is sent.
TEST(ChangedRectsTest, AFirstFrameIsSentWhole) {
  std::vector<uint8_t> frame(8 * 4 * 4, 1);
  EXPECT_EQ(ChangedRects(nullptr, frame.data(), 8, 4), (std::vector<TWindowRect>{{0, 0, 8, 4}}));
  EXPECT_TRUE(ChangedRects(nullptr, frame.data(), 0, 4).empty());
}

struct TDpiCase {
  const char* Resources;
  int Pixels, Millimetres;
  int Expected;
};

TEST(ScreenDpiTest, XftDpiFirstThenThePhysicalSize) {
  // Where no usable Xft.dpi entry exists, the physical size decides: 1920 pixels over 508 mm (20
  // inches) is 96, over 406 mm (16 inches) 120, and 2560 over 338 mm (about 13.3 inches) rounds to
  // 192.
  const TDpiCase cases[] = {
      {"Xft.dpi:\t144\n", 1920, 508, 144},
      {"Xft.antialias:\t1\nXft.dpi: 120.0\nXft.hinting:\t1\n", 1920, 508, 120},
      {"Xft.dpi: 96\nXft.dpi: 192\n", 1920, 508, 192},  // the last entry wins
      {"", 1920, 508, 96},
      {"Xft.antialias: 1\n", 2560, 338, 192},
      {"Xft.dpi: big\n", 1920, 406, 120},  // not a number: the physical size decides
      {"Xft.dpi: 0\n", 1920, 508, 96},
      {"Xft.dpix: 200\n*dpi: 200\n", 1920, 508, 96},  // other names are not Xft.dpi
      {"", 1920, 0, 96},                              // no physical size known
  };
  // The failure message prints the resource text and the millimetres, which together name the
  // failing case.
  for (const TDpiCase& c : cases)
    EXPECT_EQ(ScreenDpi(c.Resources, c.Pixels, c.Millimetres), c.Expected)
        << c.Resources << " " << c.Millimetres;
}

TEST(VirtualKeysTest, KeysymsGiveTheVirtualKeyCodes) {
  // Keysym values as X defines them.
  const std::pair<uint32_t, uint16_t> cases[] = {
      {0x61, 'A'},         {0x7A, 'Z'},         {0x5A, 'Z'},          {0x35, '5'},
      {0xFFB3, 0x63},      {0xFFBE, VK_F1},     {0xFFC1, VK_F4},      {0xFFC9, 0x7B},
      {0xFF08, VK_BACK},   {0xFF09, VK_TAB},    {0xFE20, VK_TAB},     {0xFF0D, VK_RETURN},
      {0xFF8D, VK_RETURN}, {0xFF1B, VK_ESCAPE}, {0x20, VK_SPACE},     {0xFF51, VK_LEFT},
      {0xFF54, VK_DOWN},   {0xFF55, VK_PRIOR},  {0xFF57, VK_END},     {0xFFFF, VK_DELETE},
      {0xFF63, VK_INSERT}, {0xFFE2, VK_SHIFT},  {0xFFE3, VK_CONTROL}, {0xFFE9, VK_MENU},
      {0xFE51, 0},         {0xE9, 0},  // a dead key and a non-ASCII letter have no code
  };
  // Lower- and upper-case letter keysyms give the same code, and the keypad Return and the
  // left-tab keysyms share the codes of Return and Tab; printed in hex to match the table.
  for (const auto& [keysym, vk] : cases) EXPECT_EQ(VirtualKeyOfKeysym(keysym), vk) << std::hex << keysym;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "public/rdcontrol/graphics/ColorIdMap.h"

namespace {

TEST(ColorIdMapTest, IdsAreTheCrcOfTheLowerCasedUtf16Name) {
  const struct {
    const char* Name;
    TColor Id;
  } cases[] = {
      {"Main.Text", 0xFFD51DFE},   {"MAIN.TEXT", 0xFFD51DFE}, {"main.bg", 0xFFCD9D4F},
      {"color.title", 0xFF4C0F8D}, {"clBtnFace", 0xFFD1F330},
  };
  TColorIdMap map;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ColorIdOfName(c.Name), c.Id);
    EXPECT_EQ(map.NameToColor(c.Name), c.Id);
  }
}

TEST(ColorIdMapTest, DecimalNamesAreTheColourItself) {
  TColorIdMap map;
  const size_t before = map.Count();
  EXPECT_EQ(map.NameToColor("16757760"), 16757760u);
  EXPECT_EQ(map.NameToColor("-16777201"), clBtnFace);
  EXPECT_EQ(map.Count(), before);
}

TEST(ColorIdMapTest, UnknownNameIsAPlaceholderUntilDefined) {
  TColorIdMap map;
  const TColor id = map.NameToColor("Skin.Title");
  TColor value = 0;
  EXPECT_FALSE(map.Resolve(id, value));
  std::string name;
  ASSERT_TRUE(map.ColorToName(id, name));
  EXPECT_EQ(name, "Skin.Title");

  map.Define("skin.TITLE", 3, 0x123456);  // any letter case names the same colour
  ASSERT_TRUE(map.Resolve(id, value));
  EXPECT_EQ(value, 0x123456u);

  map.Reset();  // a new skin without it: a placeholder again, the name still known
  EXPECT_FALSE(map.Resolve(id, value));
  ASSERT_TRUE(map.ColorToName(id, name));
  EXPECT_EQ(name, "Skin.Title");
}

TEST(ColorIdMapTest, StandardColoursAreKnownByNameIdAndByValue) {
  TColorIdMap map;
  TColor value = 0;
  ASSERT_TRUE(map.Resolve(ColorIdOfName("clred"), value));
  EXPECT_EQ(value, clRed);
  ASSERT_TRUE(map.Resolve(ColorIdOfName("CLBTNFACE"), value));
  EXPECT_EQ(value, clBtnFace);
  std::string name;
  ASSERT_TRUE(map.ColorToName(clBtnFace, name));
  EXPECT_EQ(name, "clBtnFace");
  ASSERT_TRUE(map.ColorToName(ColorIdOfName("clwindowtext"), name));
  EXPECT_EQ(name, "clWindowText");
  EXPECT_FALSE(map.ColorToName(0x123456, name));
}

// "c.k9" and "c.k10" have different ids in the same one of the 512 buckets.
TEST(ColorIdMapTest, NamesSharingABucketKeepTheirOwnValues) {
  ASSERT_NE(ColorIdOfName("c.k9"), ColorIdOfName("c.k10"));
  ASSERT_EQ(ColorIdOfName("c.k9") % 512, ColorIdOfName("c.k10") % 512);
  TColorIdMap map;
  map.Define("c.k9", 0, 0x0000AA);
  map.Define("c.k10", 1, 0x00BB00);
  TColor a = 0, b = 0;
  ASSERT_TRUE(map.Resolve(ColorIdOfName("c.k9"), a));
  ASSERT_TRUE(map.Resolve(ColorIdOfName("c.k10"), b));
  EXPECT_EQ(a, 0x0000AAu);
  EXPECT_EQ(b, 0x00BB00u);
}

// Thousands of colours still resolve each to its own value after the buckets grow, and the
// buckets keep up with the entries (what keeps a lookup flat).
TEST(ColorIdMapTest, ManyColoursGrowTheBuckets) {
  TColorIdMap map;
  EXPECT_EQ(map.BucketCount(), TColorIdMap::InitialBuckets);
  for (uint32_t i = 0; i < 5000; ++i) map.Define("c.k" + std::to_string(i), i, i * 7);
  EXPECT_GE(map.BucketCount(), 2 * map.Count());
  for (uint32_t i = 0; i < 5000; ++i) {
    TColor value = 0;
    ASSERT_TRUE(map.Resolve(ColorIdOfName("C.K" + std::to_string(i)), value)) << i;
    ASSERT_EQ(value, i * 7) << i;
  }
}

// The process map resolves ids for painting; a skin colour that names a system colour paints
// as that system colour.
TEST(ColorIdMapTest, ProcessMapResolvesPaintedColours) {
  TColorIdMap& map = TColorIdMap::Process();
  const TColor id = map.NameToColor("test.process");
  EXPECT_EQ(ColorToRGB(id), clUnresolvedColor);
  map.Define("test.process", 0, 0x00ABCDEF);
  EXPECT_EQ(ColorToRGB(id), 0xABCDEFu);
  map.Define("test.process", 0, clWindow);
  EXPECT_EQ(ColorToRGB(id), ColorToRGB(clWindow));
  map.Reset();
  EXPECT_EQ(ColorToRGB(id), clUnresolvedColor);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "public/rdcontrol/skin/SkinColorTable.h"

namespace {

// A table over its own id map, so that tests do not share colours.
class SkinColorTableTest : public ::testing::Test {
 protected:
  TColor Color(const char* name) const {
    TColor value = 0;
    EXPECT_TRUE(Table.Find(name, value)) << name;
    return value;
  }
  // What a control storing the colour's id paints with, through this table's map.
  TColor Painted(const char* name) const {
    TColor value = clUnresolvedColor;
    return Ids.Resolve(ColorIdOfName(name), value) ? value : clUnresolvedColor;
  }

  TColorIdMap Ids;
  TSkinColorTable Table{Ids};
};

// The definition's colour sections read RGB; color_setting.ini reads as its "validate" section
// says, and a section's own "type" key overrides the reading for that section.
TEST_F(SkinColorTableTest, ReadingsOfDefinitionAndSettings) {
  Table.Load(
      "[main]\nclass=color\ntext=10,20,30\nhex=FF0000\n"
      "[legacy]\nclass=color\ntype=BGR\ntext=10,20,30\n"
      "[pics]\nclass=image\nbg=FF0000\n",
      "[validate]\ntype=bgr\n"
      "[set]\ntext=10,20,30\nhex=FF0000\n"
      "[rgbset]\ntype=RGB\nhex=FF0000\n");
  const struct {
    const char* Name;
    TColor Value;
  } cases[] = {
      {"main.text", 0x1E140A}, {"Main.HEX", 0x0000FF}, {"legacy.text", 0x0A141E},
      {"set.text", 0x0A141E},  {"set.hex", 0xFF0000},  {"rgbset.hex", 0x0000FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Color(c.Name), c.Value);
    EXPECT_EQ(Painted(c.Name), c.Value);
  }
  TColor ignored;
  for (const char* notColour : {"main.class", "legacy.type", "pics.bg", "validate.type", "rgbset.type"}) {
    EXPECT_FALSE(Table.Find(notColour, ignored)) << notColour;
  }
  EXPECT_EQ(Table.Count(), 6u);
}

TEST_F(SkinColorTableTest, ReferencesResolveToColoursDefinedLater) {
  Table.Load(
      "[a]\nclass=color\ntitle=[a.base]\nbase=[b.base]\nlink=[set.accent]\n"
      "[b]\nclass=color\nbase=#102030\n",
      "[set]\naccent=[a.title]\n");
  for (const char* name : {"a.title", "a.base", "b.base", "a.link", "set.accent"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Color(name), 0x302010u);
    EXPECT_EQ(Painted(name), 0x302010u);
  }
}

// Cycles and missing names end without a value: they paint as the placeholder, and the colours
// around them are unaffected.
TEST_F(SkinColorTableTest, ReferencesThatReachNoColourStayUnresolved) {
  Table.Load(
      "[c]\nclass=color\nself=[c.self]\nping=[c.pong]\npong=[c.ping]\n"
      "tail=[c.ping]\nlost=[no.such]\nok=$123456\n",
      "");
  TColor ignored;
  for (const char* name : {"c.self", "c.ping", "c.pong", "c.tail", "c.lost"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Table.Find(name, ignored));
    EXPECT_EQ(Painted(name), clUnresolvedColor);
    std::string known;
    EXPECT_TRUE(Ids.ColorToName(ColorIdOfName(name), known));
  }
  EXPECT_EQ(Color("c.ok"), 0x123456u);
}

// A later definition of a name replaces an earlier one, whichever file or section it is in.
TEST_F(SkinColorTableTest, LaterDefinitionsWin) {
  Table.Load("[x]\nclass=color\na=FF0000\nb=[x.a]\n[x]\nclass=color\na=00FF00\n", "[X]\nB=$0000AA\n");
  EXPECT_EQ(Color("x.a"), 0x00FF00u);
  EXPECT_EQ(Color("x.b"), 0x0000AAu);
}

TEST_F(SkinColorTableTest, NamesListTableColoursThenStandardIdentifiers) {
  Table.Load("[m]\nclass=color\none=1,2,3\nbroken=[m.none]\ntwo=#010203\n", "");
  std::vector<std::string> names = Table.ColorNames();
  ASSERT_EQ(names.size(), 2u + 52u);
  EXPECT_EQ(names[0], "m.one");
  EXPECT_EQ(names[1], "m.two");
  EXPECT_EQ(names[2], "clBlack");
  EXPECT_EQ(names.back(), "clWindowText");
}

// A new skin replaces the colours of the old one: a colour it does not define paints as the
// placeholder again.
TEST_F(SkinColorTableTest, RebuildDropsTheOldSkinsColours) {
  Table.Load("[old]\nclass=color\nonly=$0000AA\nboth=$0000BB\n", "");
  EXPECT_EQ(Painted("old.only"), 0x0000AAu);
  Table.Load("[old]\nclass=color\nboth=$0000CC\n", "");
  EXPECT_EQ(Painted("old.only"), clUnresolvedColor);
  EXPECT_EQ(Painted("old.both"), 0x0000CCu);
  Table.Clear();
  EXPECT_EQ(Painted("old.both"), clUnresolvedColor);
  EXPECT_EQ(Table.Count(), 0u);
}

// A control stores a colour name no skin defines: it paints as 230 (red 230); once a skin
// defines that name, the same stored colour paints with the skin's value.
TEST(SkinColorPaintTest, UnknownColourPaintsAsPlaceholderThenAsTheSkinDefinesIt) {
  TRdForm form;
  auto* button = new TRdImageButton(&form);
  button->SetParent(&form);
  ASSERT_TRUE(SetPropertyValue(*button, "Font.Color", TFormValue::Ident("later.caption")));
  const TColor stored = button->Font().Color();
  ASSERT_EQ(stored, ColorIdOfName("later.caption"));

  auto paint = [stored] {
    TBitmap bitmap(2, 2);
    TPainter(bitmap).FillRect(TRect{0, 0, 2, 2}, stored);
    return bitmap.Pixel(1, 1);
  };
  EXPECT_EQ(paint(), MakePixel(230, 0, 0, 255));

  TSkinColorTable table;  // the process's table: painting resolves through it
  table.Load("[later]\nclass=color\ncaption=#336699\n", "");
  EXPECT_EQ(button->Font().Color(), stored);
  EXPECT_EQ(paint(), MakePixel(0x33, 0x66, 0x99, 255));

  table.Clear();
  EXPECT_EQ(paint(), MakePixel(230, 0, 0, 255));
}

// Hostile texts: a long chain of references resolves in one walk, and a value far too long is
// refused rather than read.
TEST_F(SkinColorTableTest, LongReferenceChainsResolve) {
  std::string text = "[r]\nclass=color\n";
  for (int i = 0; i < 20000; ++i) text += "k" + std::to_string(i) + "=[r.k" + std::to_string(i + 1) + "]\n";
  text += "k20000=#010203\nwide=" + std::string(100000, 'F') + "\n";
  Table.Load(text, "");
  EXPECT_EQ(Color("r.k0"), 0x030201u);
  TColor ignored;
  EXPECT_FALSE(Table.Find("r.wide", ignored));
}

}  // namespace

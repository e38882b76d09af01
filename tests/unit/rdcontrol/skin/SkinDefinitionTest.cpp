#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "public/rdcontrol/graphics/ColorIdMap.h"
#include "public/rdcontrol/skin/SkinDefinition.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "tests/unit/rdcontrol/skin/SkinFixture.h"

namespace {

using Lines = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

// Packages are laid out as folders and packed with qvbtool into the folder "skin", as an
// administrator makes them. The definition paints through the process's colour id map, as
// controls do.
class SkinDefinitionTest : public TSkinFixture {
 protected:
  void SetUp() override {
    TSkinFixture::SetUp();
    FRegistry.SetSkinFolder(Path("skin") + "/");
  }
  void TearDown() override {
    FRegistry.Unload(true);
    TSkinFixture::TearDown();
  }
  void MakePackage(const std::string& file, const Files& files) {
    const std::string source = "src-" + file;
    std::filesystem::remove_all(Path(source));
    MakeFolder(source, files);
    std::filesystem::create_directories(Path("skin"));
    Pack(source, "skin/" + file);
  }
  std::string Value(const std::string& className, const std::string& section, const std::string& key) {
    const TRdValueStrings* values = FDefinition.Classes().Find(className, section);
    std::string value;
    return values && values->FindValue(key, value) ? value : "<missing>";
  }
  std::string Color(const std::string& name) {
    TColor value = 0;
    return FDefinition.Colors().Find(name, value) ? std::to_string(value) : "<missing>";
  }
  // The names ColorNames lists after the skin's own: the standard identifiers.
  static Lines StandardNames() {
    Lines names;
    ForEachColorIdent([&names](const char* ident, TColor) { names.emplace_back(ident); });
    return names;
  }

  TSkinRegistry FRegistry;
  TSkinDefinition FDefinition{FRegistry};
};

// The order files are merged in: public main.ini, the public package's other ".ini" files in
// name order, the skin's main.ini, the skin's other ".ini" files; the last file that defines a
// key gives its value. Each row is one key, defined in the files marked.
TEST_F(SkinDefinitionTest, LaterFilesOverrideKeysInTheirOrder) {
  const std::string files[] = {"public main.ini", "public a.ini", "public b.ini", "skin main.ini",
                               "skin c.ini"};
  const struct {
    std::string Key;
    std::string DefinedIn;  // one mark per file above
    std::string Winner;
  } rows[] = {
      {"only_public_main", "x....", "public main.ini"},
      {"public_other", "xx...", "public a.ini"},
      {"public_others_by_name", "xxx..", "public b.ini"},
      {"skin_main_over_public", "xxxx.", "skin main.ini"},
      {"skin_other_over_all", "xxxxx", "skin c.ini"},
      {"skin_other_over_public_main", "x...x", "skin c.ini"},
      {"skin_main_over_public_other", ".x.x.", "skin main.ini"},
      {"only_skin_other", "....x", "skin c.ini"},
  };
  std::string text[5];
  for (std::string& t : text) t = "[btn_ok]\nclass=TRdImageButton\n";
  for (const auto& row : rows)
    for (size_t f = 0; f < 5; ++f)
      if (row.DefinedIn[f] == 'x') text[f] += row.Key + "=" + files[f] + "\n";
  // Files that are no ".ini" files, and a second main.ini under another case, are left out.
  MakePackage("public.rcc", {{"main.ini", text[0]},
                             {"a.ini", text[1]},
                             {"b.ini", text[2]},
                             {"notes.txt", "[btn_ok]\nclass=TRdImageButton\nonly_public_main=notes\n"},
                             {"images/x.ini", "[btn_ok]\nclass=TRdImageButton\nonly_public_main=sub\n"}});
  MakePackage("black.rcc", {{"main.ini", text[3]}, {"c.ini", text[4]}});
  FRegistry.RegisterPackage("public.rcc", true);
  FRegistry.RegisterPackage("black.rcc", false);  // a new skin reloads the definition

  for (const auto& row : rows) EXPECT_EQ(Value("TRdImageButton", "btn_ok", row.Key), row.Winner) << row.Key;
  // Keys keep the place they were first given.
  EXPECT_EQ(FDefinition.Classes().Find("TRdImageButton", "btn_ok")->Lines(),
            (Lines{"class=TRdImageButton", "only_public_main=public main.ini", "public_other=public a.ini",
                   "public_others_by_name=public b.ini", "skin_main_over_public=skin main.ini",
                   "skin_other_over_all=skin c.ini", "skin_other_over_public_main=skin c.ini",
                   "skin_main_over_public_other=skin main.ini", "only_skin_other=skin c.ini"}));
}

// A section is filed under the class it names in each file: the same name without a class is
// another section; names of classes and sections compare without letter case.
TEST_F(SkinDefinitionTest, SectionsAreFiledUnderTheirClassPerFile) {
  MakePackage("public.rcc", {{"main.ini", "[btn_ok]\nclass=TRdImageButton\nHint=public\n[plain]\nKey=1\n"}});
  MakePackage("black.rcc",
              {{"main.ini", "[BTN_OK]\nclass=trdimagebutton\nHint=skin\n[btn_ok]\nHint=classless\n"}});
  FRegistry.RegisterPackage("public.rcc", true);
  FRegistry.RegisterPackage("black.rcc", false);
  EXPECT_EQ(Value("TRdImageButton", "btn_ok", "Hint"), "skin");
  EXPECT_EQ(Value("", "btn_ok", "Hint"), "classless");
  EXPECT_EQ(Value("", "plain", "Key"), "1");

  // Walking the sections by class, in the order they were first filed.
  const struct {
    std::string ClassName;
    Lines Sections;  // "class/section" as first filed
  } walks[] = {
      {"trdimagebutton", {"TRdImageButton/btn_ok"}},
      {"", {"TRdImageButton/btn_ok", "/plain", "/btn_ok"}},
      {"font", {}},
  };
  for (const auto& walk : walks) {
    Lines found;
    size_t cursor = 0;
    TSkinDefinition::TFoundSection section;
    while (FDefinition.FindSectionByClass(walk.ClassName, cursor, section))
      found.push_back(section.ClassName + "/" + section.Name);
    EXPECT_EQ(found, walk.Sections) << walk.ClassName;
  }
  size_t cursor = 0;
  TSkinDefinition::TFoundSection section;
  ASSERT_TRUE(FDefinition.FindSectionByClass("TRdImageButton", cursor, section));
  EXPECT_EQ(section.Values, (Lines{"class=trdimagebutton", "Hint=skin"}));  // the later file wrote over it
}

// Parents link within a class across files; a section naming itself as parent gets none and
// lookups end.
TEST_F(SkinDefinitionTest, ParentsLinkAcrossFilesAndASelfParentGetsNone) {
  MakePackage("public.rcc", {{"main.ini", "[base]\nclass=font\nColor=1\nSize=9\n"}});
  MakePackage("black.rcc", {{"main.ini",
                             "[title]\nclass=font\nparent=base\nSize=12\n"
                             "[self]\nclass=font\nparent=Self\nSize=7\n"}});
  FRegistry.RegisterPackage("public.rcc", true);
  FRegistry.RegisterPackage("black.rcc", false);
  Lines lines;
  ASSERT_TRUE(FDefinition.Classes().MergedLines("font", "title", lines));
  EXPECT_EQ(lines, (Lines{"class=font", "parent=base", "Size=12", "Color=1"}));
  const TRdValueStrings* self = FDefinition.Classes().Find("font", "self");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->Parent(), nullptr);
  EXPECT_EQ(Value("font", "self", "Color"), "<missing>");
  ASSERT_TRUE(FDefinition.Classes().MergedLines("font", "self", lines));
  EXPECT_EQ(lines, (Lines{"class=font", "parent=Self", "Size=7"}));
}

// Colours from the class "color" in every file and from the skin's color_setting.ini, in its
// own reading; a colour may name one defined later in a later file or section.
TEST_F(SkinDefinitionTest, ColoursComeFromTheColorClassAndTheSkinsColorSettings) {
  MakePackage("public.rcc", {{"main.ini", "[palette]\nclass=color\ntext=[theme.base]\nlink=#00FF00\n"},
                             // only the skin's color_setting.ini counts
                             {"color_setting.ini", "[public]\nignored=123456\n"}});
  MakePackage("black.rcc", {{"main.ini", "[theme]\nclass=color\nbase=FF0000\nrgb=10,20,30\n"},
                            {"color_setting.ini",
                             "[validate]\ntype=bgr\n[extra]\nfirst=[palette.text]\nbgr=10,20,30\n"
                             "[own]\ntype=RGB\nrgb=10,20,30\n"}});
  FRegistry.RegisterPackage("public.rcc", true);
  FRegistry.RegisterPackage("black.rcc", false);

  const struct {
    std::string Name;
    TColor Value;
  } colors[] = {
      {"palette.text", 0x0000FF},  // through a reference to a colour of a later file
      {"palette.link", 0x00FF00}, {"theme.base", 0x0000FF},
      {"theme.rgb", 0x1E140A},    // red 10, green 20, blue 30
      {"extra.first", 0x0000FF},  // a reference to a reference
      {"extra.bgr", 0x0A141E},    // the BGR reading: blue 10, red 30
      {"own.rgb", 0x1E140A},      // the section's own "type" wins
  };
  for (const auto& c : colors) {
    EXPECT_EQ(Color(c.Name), std::to_string(c.Value)) << c.Name;
    EXPECT_EQ(ColorToRGB(ColorIdOfName(c.Name)), c.Value) << c.Name;
  }
  EXPECT_EQ(Color("public.ignored"), "<missing>");
  Lines names{"palette.text", "palette.link", "theme.base", "theme.rgb",
              "extra.first",  "extra.bgr",    "own.rgb"};
  for (const std::string& standard : StandardNames()) names.push_back(standard);
  EXPECT_EQ(FDefinition.Colors().ColorNames(), names);
}

// A control stores a colour's id once; it paints as the placeholder 230 while no skin defines
// the colour and as the skin's value once one does, and as 230 again under a skin without it.
TEST_F(SkinDefinitionTest, AStoredColourIdPaintsWhateverTheCurrentSkinDefines) {
  MakePackage("plain.rcc", {{"main.ini", "[theme]\nclass=color\nother=00FF00\n"}});
  MakePackage("accent.rcc", {{"main.ini", "[theme]\nclass=color\naccent=#102030\n"}});
  const TColor stored = TColorIdMap::Process().NameToColor("Theme.Accent");
  const struct {
    std::string Skin;
    TColor Paints;
  } steps[] = {{"", clUnresolvedColor},
               {"plain.rcc", clUnresolvedColor},
               {"accent.rcc", 0x302010},
               {"plain.rcc", clUnresolvedColor},
               {"accent.rcc", 0x302010}};
  for (const auto& step : steps) {
    if (step.Skin.empty())
      FDefinition.Reload();
    else
      FRegistry.RegisterPackage(step.Skin, false);
    EXPECT_EQ(ColorToRGB(stored), step.Paints) << step.Skin;
  }
}

// Switching skins leaves nothing of the old skin: sections, colours and images all come from
// the public package and the new skin alone.
TEST_F(SkinDefinitionTest, SwitchingSkinsReplacesEverythingOfTheOldSkin) {
  MakePackage("public.rcc", {{"main.ini", "[shared]\nclass=TRdLabel\nKey=public\n"}});
  const auto skin = [](const std::string& name) {
    return Files{{"main.ini", "[" + name + "_btn]\nclass=TRdImageButton\nKey=" + name +
                                  "\n[shared]\nclass=TRdLabel\nKey=" + name + "\n[" + name +
                                  "]\nclass=color\nc=112233\n"},
                 {"images.ini", "[" + name + "_bg]\nclass=image\nimgname=images/" + name + ".png\n"}};
  };
  MakePackage("black.rcc", skin("black"));
  MakePackage("white.rcc", skin("white"));
  FRegistry.RegisterPackage("public.rcc", true);
  FRegistry.RegisterPackage("black.rcc", false);
  FRegistry.RegisterPackage("white.rcc", false);

  EXPECT_EQ(FDefinition.Classes().Find("TRdImageButton", "black_btn"), nullptr);
  EXPECT_EQ(Value("TRdImageButton", "white_btn", "Key"), "white");
  EXPECT_EQ(Value("TRdLabel", "shared", "Key"), "white");
  EXPECT_EQ(Color("black.c"), "<missing>");
  EXPECT_EQ(Color("white.c"), std::to_string(0x332211));
  EXPECT_EQ(ColorToRGB(ColorIdOfName("black.c")), clUnresolvedColor);
  Lines lines;
  EXPECT_FALSE(FDefinition.Images().Find("[black_bg]", lines));
  ASSERT_TRUE(FDefinition.Images().Find("[white_bg]", lines));
  EXPECT_EQ(lines, (Lines{"class=image", "imgname=images/white.png"}));
  EXPECT_EQ(FDefinition.Images().Count(), 1u);
  EXPECT_EQ(FDefinition.Classes().SectionCount(), 4u);  // shared, white_btn, white, white_bg
}

// Unloading with the reset flag empties every table and the colour ids; without it the tables
// stay as they are until the next reload.
TEST_F(SkinDefinitionTest, UnloadWithResetEmptiesEverything) {
  MakePackage("public.rcc", {{"main.ini", "[p]\nclass=TRdLabel\nKey=1\n"}});
  MakePackage("black.rcc",
              {{"main.ini", "[theme]\nclass=color\nc=FF0000\n[bg]\nclass=image\nimgname=a.png\n"}});
  for (const bool reset : {false, true}) {
    FRegistry.RegisterPackage("public.rcc", true);
    FRegistry.RegisterPackage("black.rcc", false);
    ASSERT_EQ(FDefinition.Classes().SectionCount(), 3u) << reset;
    FRegistry.Unload(reset);
    EXPECT_EQ(FDefinition.Classes().SectionCount(), reset ? 0u : 3u) << reset;
    EXPECT_EQ(FDefinition.Classes().ClassCount(), reset ? 0u : 3u) << reset;
    EXPECT_EQ(FDefinition.Colors().Count(), reset ? 0u : 1u) << reset;
    EXPECT_EQ(FDefinition.Images().Count(), reset ? 0u : 1u) << reset;
    EXPECT_EQ(ColorToRGB(ColorIdOfName("theme.c")), reset ? clUnresolvedColor : 0x0000FF) << reset;
    FRegistry.SetSkinFolder(Path("skin") + "/");
  }
}

// A skin package that is not there falls back to "classic" in the same folder.
TEST_F(SkinDefinitionTest, MissingSkinFallsBackToClassic) {
  MakePackage("classic.rcc", {{"main.ini", "[btn_ok]\nclass=TRdImageButton\nFrom=classic\n"}});
  FRegistry.RegisterPackage("blue.rcc", false);
  EXPECT_EQ(FRegistry.SkinName(), "classic");
  EXPECT_EQ(Value("TRdImageButton", "btn_ok", "From"), "classic");
}

// No package at all (or only files that are not there) leaves every table empty.
TEST_F(SkinDefinitionTest, NoPackageLeavesEveryTableEmpty) {
  for (const bool withMissingSkin : {false, true}) {
    if (withMissingSkin) FRegistry.RegisterPackage("blue.rcc", false);  // neither it nor classic exists
    FDefinition.Reload();
    EXPECT_EQ(FDefinition.Classes().SectionCount(), 0u) << withMissingSkin;
    EXPECT_EQ(FDefinition.Classes().ClassCount(), 0u) << withMissingSkin;
    EXPECT_EQ(FDefinition.Colors().Count(), 0u) << withMissingSkin;
    EXPECT_EQ(FDefinition.Images().Count(), 0u) << withMissingSkin;
    EXPECT_EQ(FDefinition.Colors().ColorNames(), StandardNames()) << withMissingSkin;
  }
}

// A public package registered after the skin does not reload the definition; the next reload
// takes it in.
TEST_F(SkinDefinitionTest, PublicPackageAloneDoesNotReload) {
  MakePackage("public.rcc", {{"main.ini", "[p]\nclass=TRdLabel\nKey=public\n"}});
  MakePackage("black.rcc", {{"main.ini", "[b]\nclass=TRdLabel\nKey=black\n"}});
  FRegistry.RegisterPackage("black.rcc", false);
  FRegistry.RegisterPackage("public.rcc", true);
  EXPECT_EQ(Value("TRdLabel", "p", "Key"), "<missing>");
  EXPECT_EQ(Value("TRdLabel", "b", "Key"), "black");
  FDefinition.Reload();
  EXPECT_EQ(Value("TRdLabel", "p", "Key"), "public");
}

// What a hostile package can make the definition hold is bounded; the rest of it still loads.
TEST_F(SkinDefinitionTest, OversizedFilesAndLinesAreLeftOut) {
  const std::string longValue(TSkinDefinition::MaxLineLength, 'x');
  std::string manySections;
  for (size_t i = 0; i <= TSkinDefinition::MaxSections; ++i) manySections += "[s" + std::to_string(i) + "]\n";
  manySections += "[s0]\nlate=kept\n";  // a section already there still takes keys
  MakePackage(
      "black.rcc",
      {{"main.ini", "[btn]\nclass=TRdLabel\nlong=" + longValue + "\nshort=1\n"},
       {"big.ini", "[big]\nclass=TRdLabel\nKey=1\n" + std::string(TSkinDefinition::MaxIniBytes, ';')},
       {"breaks.ini", "[breaks]\nclass=TRdLabel\nKey=1\n" + std::string(2 * TSkinDefinition::MaxKeys, '\n')},
       {"many.ini", manySections}});
  FRegistry.RegisterPackage("black.rcc", false);
  EXPECT_EQ(FDefinition.Classes().Find("TRdLabel", "btn")->Lines(), (Lines{"class=TRdLabel", "short=1"}));
  EXPECT_EQ(FDefinition.Classes().Find("TRdLabel", "big"), nullptr);
  EXPECT_EQ(FDefinition.Classes().Find("TRdLabel", "breaks"), nullptr);
  EXPECT_EQ(FDefinition.Classes().SectionCount(), TSkinDefinition::MaxSections);
  EXPECT_NE(FDefinition.Classes().Find("", "s65533"), nullptr);  // btn, then s0 ... s65534
  EXPECT_EQ(FDefinition.Classes().Find("", "s65535"), nullptr);
  EXPECT_EQ(Value("", "s0", "late"), "kept");
}

// The process's registry and definition come together: a skin registered through the global
// registry reloads the global definition, an unload with reset clears it.
TEST_F(SkinDefinitionTest, GlobalRegistryDrivesTheGlobalDefinition) {
  MakePackage("black.rcc", {{"main.ini", "[btn]\nclass=TRdLabel\nKey=global\n"}});
  TSkinRegistry& registry = TSkinRegistry::Global();
  TSkinDefinition& definition = TSkinDefinition::Global();
  EXPECT_EQ(&definition.Registry(), &registry);
  registry.SetSkinFolder(Path("skin") + "/");
  registry.RegisterPackage("black.rcc", false);
  ASSERT_NE(definition.Classes().Find("TRdLabel", "btn"), nullptr);
  EXPECT_EQ(definition.Classes().Find("TRdLabel", "btn")->Values("Key"), "global");
  registry.Unload(true);
  EXPECT_EQ(definition.Classes().SectionCount(), 0u);
}

// qvbtool skin colors: the colours of a public package and a skin, as painted.
TEST_F(SkinDefinitionTest, QvbtoolPrintsTheResolvedColours) {
  MakePackage("public.rcc", {{"main.ini", "[palette]\nclass=color\ntext=[theme.base]\n"}});
  MakePackage("black.rcc", {{"main.ini", "[theme]\nclass=color\nbase=FF0000\n"},
                            {"color_setting.ini", "[validate]\ntype=BGR\n[extra]\nb=10,20,30\n"}});
  std::string standard;
  for (const std::string& name : StandardNames()) standard += name + "=";
  const struct {
    std::string Args;
    int Exit;
    std::string Head;  // the skin's colours, before the standard identifiers
    std::string Error;
  } cases[] = {
      {"'" + Path("skin/public.rcc") + "' '" + Path("skin/black.rcc") + "'", 0,
       "palette.text=0x0000FF\ntheme.base=0x0000FF\nextra.b=0x0A141E\n", ""},
      // the skin first: the order given does not matter
      {"'" + Path("skin/black.rcc") + "' '" + Path("skin/public.rcc") + "'", 0,
       "palette.text=0x0000FF\ntheme.base=0x0000FF\nextra.b=0x0A141E\n", ""},
      // without the skin the reference stays unresolved and is not listed
      {"'" + Path("skin/public.rcc") + "'", 0, "", ""},
      {"'" + Path("skin/black.rcc") + "'", 0, "theme.base=0x0000FF\nextra.b=0x0A141E\n", ""},
      {"'" + Path("skin/none.rcc") + "'", 1, "",
       "qvbtool: skin: colors: no package '" + Path("skin/none.rcc") + "'\n"},
      {"'" + Path("skin/black.rcc") + "' '" + Path("skin/black.rcc") + "'", 2, "", ""},
      {"", 2, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Qvbtool("colors " + c.Args), c.Exit) << c.Args;
    const std::string out = ReadBytes(Path("out"));
    if (c.Exit != 0) {
      EXPECT_EQ(out, "") << c.Args;
      if (!c.Error.empty()) EXPECT_EQ(ReadBytes(Path("err")), c.Error) << c.Args;
      continue;
    }
    ASSERT_EQ(out.substr(0, c.Head.size()), c.Head) << c.Args;
    // Then every standard identifier in table order, each with a value.
    std::string names;
    for (size_t at = c.Head.size(); at < out.size();) {
      const size_t eq = out.find('=', at), end = out.find('\n', at);
      ASSERT_NE(eq, std::string::npos);
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(end - eq, 9u) << out.substr(at, end - at);  // "=0xBBGGRR"
      names += out.substr(at, eq - at + 1);
      at = end + 1;
    }
    EXPECT_EQ(names, standard) << c.Args;
  }
}

}  // namespace

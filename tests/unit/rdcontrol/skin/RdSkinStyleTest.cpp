#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "public/rdcontrol/persistence/PropertyResolver.h"
#include "public/rdcontrol/skin/RdSkinStyle.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "tests/unit/rdcontrol/skin/RawZip.h"

namespace {

constexpr const char* kExe = "C:\\Users\\TestUser\\Downloads\\";  // the fake program folder

// Styles on the fake platform, whose program folder is kExe. Each package's main.ini names the
// file it came from, so a read tells which one is mounted. Every test frees its styles, which
// unloads the process registry again.
class RdSkinStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TRdSkinStyle::LiveStyles(), 0);
    FSavedReset = Registry().OnReset;
    Registry().OnReset = [this] { ++FResets; };
  }
  void TearDown() override {
    FStyles.clear();
    FOwner.reset();
    Registry().OnReset = FSavedReset;
  }

  static TSkinRegistry& Registry() { return TSkinRegistry::Global(); }
  // The current fake platform's files (a case may install a fresh platform of its own).
  static TFakeFileSystem& Files() { return static_cast<TFakeFileSystem&>(TPlatform::Current().Files()); }
  // A package file (a zip archive) or, for a name without extension, a package folder.
  void AddPackage(const std::string& path) {
    const std::string tag = "from=" + path.substr(path.rfind('\\') + 1) + "\n";
    if (path.find('.', path.rfind('\\')) == std::string::npos)
      Files().AddFile(path + "\\main.ini", tag);
    else
      Files().AddFile(path, RawZip({{"main.ini", tag}}));
  }
  std::string Read(const std::string& path) {
    std::string bytes;
    return Registry().ReadResource(path, bytes) ? bytes : "<missing>";
  }
  // A style read as a description reads it: its properties while loading, then Loaded. The
  // owner frees a style it owns; the test frees the others.
  TRdSkinStyle& Load(const std::map<std::string, std::string>& properties, TComponent* owner = nullptr) {
    auto* made = new TRdSkinStyle(owner);
    if (!owner) FStyles.emplace_back(made);
    TRdSkinStyle& style = *made;
    style.BeginLoading();
    for (const auto& [name, value] : properties) EXPECT_TRUE(SetPropertyText(style, name, value)) << name;
    style.Loaded();
    return style;
  }

  TFakePlatformScope FFake;
  std::unique_ptr<TComponent> FOwner;
  std::vector<std::unique_ptr<TRdSkinStyle>> FStyles;
  int FResets{0};
  std::function<void()> FSavedReset;
};

// What the window's style ("skin", "public.rcc", "black.rcc") registers, by what lies beside
// the program.
TEST_F(RdSkinStyleTest, LoadedStyleRegistersThePackagesItFinds) {
  const std::string skin = std::string(kExe) + "skin\\";
  const struct {
    std::string Label;
    std::vector<std::string> Present;
    std::string Folder, Public, Skin, Name, PublicMain, SkinMain;
  } cases[] = {
      {"both packages",
       {skin + "public.rcc", skin + "black.rcc"},
       skin,
       skin + "public.rcc",
       skin + "black.rcc",
       "black",
       "from=public.rcc\n",
       "from=black.rcc\n"},
      {"dll and folder",
       {skin + "public.dll", skin + "black"},
       skin,
       skin + "public.rcc",
       skin + "black.rcc",
       "black",
       "from=public.dll\n",
       "from=black\n"},
      // No fall-back to "classic": a style registers only a skin that is there.
      {"no skin package",
       {skin + "public.rcc", skin + "classic.rcc"},
       skin,
       skin + "public.rcc",
       "",
       "",
       "from=public.rcc\n",
       "<missing>"},
      // No folder beside the program: still that folder, never the working folder's "skin"
      // (packages planted there are not read); the public path is recorded all the same.
      {"no skin folder",
       {"skin\\public.rcc", "skin\\black.rcc"},
       skin,
       skin + "public.rcc",
       "",
       "",
       "<missing>",
       "<missing>"},
  };
  for (const auto& c : cases) {
    TFakePlatformScope fake;
    for (const std::string& path : c.Present) AddPackage(path);
    {
      TRdSkinStyle style;
      style.BeginLoading();
      style.SetSkinRccFile("black.rcc");
      style.SetRuntimePath("skin");
      style.Loaded();
      EXPECT_EQ(style.CurSkinPath(), c.Folder) << c.Label;
      EXPECT_EQ(Registry().PublicPackagePath(), c.Public) << c.Label;
      EXPECT_EQ(Registry().RegisteredPackages(), std::vector<std::string>{c.Public}) << c.Label;
      EXPECT_EQ(style.CurSkinRccFile(), c.Skin) << c.Label;
      EXPECT_EQ(Registry().SkinName(), c.Name) << c.Label;
      EXPECT_EQ(Read(":/public/main.ini"), c.PublicMain) << c.Label;
      EXPECT_EQ(Read("main.ini"), c.SkinMain) << c.Label;
    }
    EXPECT_EQ(Registry().PublicPackagePath(), "") << c.Label << ": unloaded with the last style";
    EXPECT_EQ(Registry().SkinFolder(), kExe) << c.Label;
  }
}

TEST_F(RdSkinStyleTest, MainStylesChainAndTheNextTakesOver) {
  FOwner = std::make_unique<TComponent>();
  FOwner->SetName("Form1");
  TRdSkinStyle& first = Load({{"Name", "First"}, {"MainSkin", "True"}}, FOwner.get());
  TRdSkinStyle& plain = Load({{"Name", "Plain"}});
  TRdSkinStyle& second = Load({{"Name", "Second"}, {"MainSkin", "True"}});
  TRdSkinStyle& third = Load({{"Name", "Third"}, {"MainSkin", "True"}}, FOwner.get());
  EXPECT_EQ(TRdSkinStyle::MainStyle(), &first);
  // The owner's unit (its class's file name), ".", the style's name; any style tells it.
  EXPECT_EQ(plain.CurMainStyle(), "Component.First");

  second.SetMainSkin(false);  // leaves the middle of the chain
  first.SetMainSkin(false);
  EXPECT_EQ(TRdSkinStyle::MainStyle(), &third);
  EXPECT_EQ(first.CurMainStyle(), "Component.Third");

  second.SetMainSkin(true);  // joins behind the main one
  delete &third;
  EXPECT_EQ(TRdSkinStyle::MainStyle(), &second);
  EXPECT_EQ(plain.CurMainStyle(), "Second") << "a style without owner: its name alone";
  second.SetMainSkin(false);
  EXPECT_EQ(TRdSkinStyle::MainStyle(), nullptr);
  EXPECT_EQ(plain.CurMainStyle(), "");
}

// While a main style exists, only it changes the registry; the others keep their settings.
TEST_F(RdSkinStyleTest, OnlyTheMainStyleChangesTheRegistry) {
  const std::string skin = std::string(kExe) + "skin\\", other = std::string(kExe) + "other\\";
  for (const std::string& path :
       {skin + "public.rcc", skin + "black.rcc", skin + "blue.rcc", other + "public.rcc", other + "red.rcc"})
    AddPackage(path);
  TRdSkinStyle& main = Load({{"MainSkin", "True"}, {"SkinRccFile", "black.rcc"}});
  TRdSkinStyle& window =
      Load({{"SkinRccFile", "red.rcc"}, {"RuntimePath", "other"}, {"PublicRccFiles.Strings", "('x.rcc')"}});
  EXPECT_EQ(Registry().SkinFolder(), skin);
  EXPECT_EQ(Registry().SkinPackagePath(), skin + "black.rcc");
  EXPECT_EQ(Registry().RegisteredPackages(), std::vector<std::string>{skin + "public.rcc"});
  window.SetSkinRccFile("blue.rcc");
  EXPECT_EQ(window.SkinRccFile(), "blue.rcc");
  EXPECT_EQ(Registry().SkinPackagePath(), skin + "black.rcc");

  main.SetSkinRccFile("blue.rcc");
  EXPECT_EQ(Registry().SkinPackagePath(), skin + "blue.rcc");
  EXPECT_EQ(Read("main.ini"), "from=blue.rcc\n");

  // Without a main style, any style acts.
  main.SetMainSkin(false);
  window.SetRuntimePath("other");
  window.SetSkinRccFile("red.rcc");
  EXPECT_EQ(Registry().SkinFolder(), other);
  EXPECT_EQ(Registry().SkinPackagePath(), other + "red.rcc");
  EXPECT_EQ(Read("main.ini"), "from=red.rcc\n");
}

TEST_F(RdSkinStyleTest, SettingTheSkinOutsideLoading) {
  const std::string skin = std::string(kExe) + "skin\\";
  AddPackage(skin + "public.rcc");
  AddPackage(skin + "black.rcc");
  Files().AddDrive("D:");
  AddPackage("D:\\themes\\green.dll");
  TRdSkinStyle& style = Load({{"SkinRccFile", "black.rcc"}});
  ASSERT_EQ(Registry().SkinPackagePath(), skin + "black.rcc");

  // A name that is not there registers nothing: the skin stays.
  style.SetSkinRccFile("white.rcc");
  EXPECT_EQ(Registry().SkinPackagePath(), skin + "black.rcc");
  EXPECT_EQ(Read("main.ini"), "from=black.rcc\n");

  // A folder in the name becomes the run-time path and the skin folder.
  style.SetSkinRccFile("D:\\themes\\green.rcc");
  EXPECT_EQ(style.RuntimePath(), "D:\\themes");
  EXPECT_EQ(style.CurSkinPath(), "D:\\themes\\");
  EXPECT_EQ(style.CurSkinRccFile(), "D:\\themes\\green.rcc");
  EXPECT_EQ(Read("main.ini"), "from=green.dll\n");
  EXPECT_EQ(Read(":/public/main.ini"), "from=public.rcc\n") << "the public package stays";
}

// A second window's style without a skin of its own leaves the registered skin alone; the
// registry is unloaded only with the last style.
TEST_F(RdSkinStyleTest, RegisteredSkinStaysUntilTheLastStyleGoes) {
  const std::string skin = std::string(kExe) + "skin\\";
  AddPackage(skin + "public.rcc");
  AddPackage(skin + "black.rcc");
  AddPackage(skin + "blue.rcc");
  Load({{"SkinRccFile", "black.rcc"}});
  Load({});
  EXPECT_EQ(Registry().SkinPackagePath(), skin + "black.rcc");
  Load({{"SkinRccFile", "blue.rcc"}});
  EXPECT_EQ(Registry().SkinPackagePath(), skin + "blue.rcc");

  FStyles.erase(FStyles.begin(), FStyles.begin() + 2);
  EXPECT_EQ(TRdSkinStyle::LiveStyles(), 1);
  EXPECT_EQ(FResets, 0);
  EXPECT_EQ(Read("main.ini"), "from=blue.rcc\n");
  FStyles.clear();
  EXPECT_EQ(TRdSkinStyle::LiveStyles(), 0);
  EXPECT_EQ(FResets, 1);
  EXPECT_EQ(Registry().SkinPackagePath(), "");
  EXPECT_EQ(Registry().RegisteredPackages(), std::vector<std::string>{});
  EXPECT_EQ(Read(":/public/main.ini"), "<missing>");
}

TEST_F(RdSkinStyleTest, ChangingPublicFilesReplacesTheStylesPackages) {
  const std::string skin = std::string(kExe) + "skin\\";
  for (const char* name : {"public.rcc", "fonts.rcc", "icons.rcc", "extra.rcc"}) AddPackage(skin + name);
  TRdSkinStyle& style = Load({{"PublicRccFiles.Strings", "('icons.rcc' 'fonts.rcc')"}});
  EXPECT_EQ(Registry().RegisteredPackages(),
            (std::vector<std::string>{skin + "fonts.rcc", skin + "icons.rcc"}));
  EXPECT_EQ(Read(":/icons/main.ini"), "from=icons.rcc\n");

  style.PublicRccFiles().SetLines({"extra.rcc", "public.rcc"});
  EXPECT_EQ(Registry().RegisteredPackages(),
            (std::vector<std::string>{skin + "extra.rcc", skin + "public.rcc"}));
  EXPECT_EQ(Registry().PublicPackagePath(), skin + "public.rcc");
  EXPECT_EQ(Read(":/icons/main.ini"), "<missing>");
  EXPECT_EQ(Read(":/extra/main.ini"), "from=extra.rcc\n");
}

}  // namespace

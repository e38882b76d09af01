/*
 * Tests the skin registry against package files that the fixture builds in a skin folder. The
 * tests check which package a registration lands on, how resources are read and listed through
 * ':/<name>/' paths, and how packages are withdrawn. MakePackage writes each package with a
 * main.ini that names its source file, and Read turns a failed lookup into '<missing>', so each
 * expectation shows which package actually served the bytes. Skin registrations pass false to
 * RegisterPackage and public ones pass true. LoadStamp, OnSkinChanged and OnReset show when the
 * registry counted a change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/MemoryStream.h"
#include "platform/Platform.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
#include "tests/unit/rdcontrol/skin/SkinFixture.h"

namespace {

// Each package's main.ini names the package it came from, so a read tells which one is mounted.
class SkinRegistryTest : public TSkinFixture {
 protected:
  // Packs a small skin into file (".rcc", ".dll", or no extension for a folder).
  void MakePackage(const std::string& file, const std::string& folder = "skin") {
    // The source folder is named after the file, so packages that share a base name, such as
    // public.rcc and public.dll, do not collide while being built.
    const std::string source = "src-" + file;
    MakeFolder(
        source,
        {{"main.ini", "from=" + file + "\n"}, {"a.ini", "[a]\n"}, {"images/close.png", "png of " + file}});
    std::filesystem::create_directories(Path(folder));
    // A name without a dot becomes a plain folder, moved into place whole. Every other name is
    // packed by the fixture's Pack, whatever its extension.
    if (file.find('.') == std::string::npos)
      std::filesystem::rename(Path(source), Path(folder + "/" + file));
    else
      Pack(source, folder + "/" + file);
  }
  // Returns the resource bytes, or '<missing>' when ReadResource fails, so a failed lookup
  // compares as a string in a single expectation.
  std::string Read(const std::string& path) {
    std::string bytes;
    return FRegistry.ReadResource(path, bytes) ? bytes : "<missing>";
  }
  void SetUp() override {
    TSkinFixture::SetUp();
    // The trailing slash is part of the value; the Unload test compares SkinFolder against the
    // same form.
    FRegistry.SetSkinFolder(Path("skin") + "/");
    // Counts skin change notifications; public registrations must leave this at zero.
    FRegistry.OnSkinChanged = [this] { ++FSkinChanges; };
  }

  TSkinRegistry FRegistry;
  int FSkinChanges{0};
};

// Which package a skin registration ends with, from what the skin folder holds.
TEST_F(SkinRegistryTest, SkinRegistrationPicksThePackageByTheRules) {
  // Each case lists what exists on disk, the name passed to RegisterPackage, and the package path,
  // lower-case skin name and main.ini text expected afterwards. In 'dll for rcc', asking for
  // black.rcc with only black.dll present reports black.rcc as the path while the bytes come from
  // the dll. With nothing present, the registration still lands on classic.rcc, but nothing can be
  // read.
  const struct {
    std::string Label;
    std::vector<std::string> Present;  // package files or folders in the skin folder
    std::string Register;
    std::string Path, Name, Main;  // expected skin package path, skin name, ":/<name>/main.ini"
  } cases[] = {
      {"rcc", {"black.rcc", "classic.rcc"}, "black.rcc", "black.rcc", "black", "from=black.rcc\n"},
      {"dll for rcc", {"black.dll", "classic.rcc"}, "black.rcc", "black.rcc", "black", "from=black.dll\n"},
      {"rcc for dll", {"black.rcc"}, "black.dll", "black.dll", "black", "from=black.rcc\n"},
      {"folder", {"black", "classic.rcc"}, "black.rcc", "black.rcc", "black", "from=black\n"},
      {"rcc before folder", {"black", "black.rcc"}, "black.rcc", "black.rcc", "black", "from=black.rcc\n"},
      {"upper-case name", {"Black.rcc"}, "Black.rcc", "Black.rcc", "black", "from=Black.rcc\n"},
      {"fallback to classic", {"classic.rcc"}, "blue.rcc", "classic.rcc", "classic", "from=classic.rcc\n"},
      {"fallback to classic dll",
       {"classic.dll"},
       "blue.rcc",
       "classic.rcc",
       "classic",
       "from=classic.dll\n"},
      {"nothing at all", {}, "blue.rcc", "classic.rcc", "classic", "<missing>"},
  };
  for (const auto& c : cases) {
    // Clearing the folder first means each case sees only its own Present list.
    std::filesystem::remove_all(Path("skin"));
    for (const std::string& file : c.Present) MakePackage(file);
    // A fresh registry per case, so the previous case's current skin cannot make this registration
    // count as unchanged.
    TSkinRegistry registry;
    registry.SetSkinFolder(Path("skin") + "/");
    int changes = 0;
    registry.OnSkinChanged = [&] { ++changes; };
    registry.RegisterPackage(c.Register, false);
    EXPECT_EQ(registry.SkinPackagePath(), Path("skin/" + c.Path)) << c.Label;
    EXPECT_EQ(registry.SkinName(), c.Name) << c.Label;
    // Exactly one notification, even when the registration fell back to classic or nothing exists.
    EXPECT_EQ(changes, 1) << c.Label;
    std::string bytes;
    EXPECT_EQ(registry.ReadResource(":/" + c.Name + "/main.ini", bytes) ? bytes : "<missing>", c.Main)
        << c.Label;
    // A path without ':' is taken in the current skin.
    EXPECT_EQ(registry.ReadResource("main.ini", bytes) ? bytes : "<missing>", c.Main) << c.Label;
    // A skin registration is not a public one, so neither the public path nor the registered list
    // grows.
    EXPECT_TRUE(registry.PublicPackagePath().empty()) << c.Label;
    EXPECT_TRUE(registry.RegisteredPackages().empty()) << c.Label;
  }
}

// Registering the skin already in place is a no-op, even when it is named by its full path instead
// of its bare name: no notification and no new stamp.
TEST_F(SkinRegistryTest, UnchangedSkinIsNotRegisteredAgainAndStampsOnlyGrow) {
  MakePackage("black.rcc");
  MakePackage("white.rcc");
  const int64_t start = FRegistry.LoadStamp();
  FRegistry.RegisterPackage("black.rcc", false);
  const int64_t first = FRegistry.LoadStamp();
  EXPECT_GT(first, start);
  FRegistry.RegisterPackage(Path("skin/black.rcc"), false);  // the same package by its full path
  EXPECT_EQ(FRegistry.LoadStamp(), first);
  EXPECT_EQ(FSkinChanges, 1);
  FRegistry.RegisterPackage("white.rcc", false);
  const int64_t second = FRegistry.LoadStamp();
  EXPECT_GT(second, first);  // also within the same millisecond
  EXPECT_EQ(FSkinChanges, 2);
  EXPECT_EQ(Read(":/white/main.ini"), "from=white.rcc\n");
  EXPECT_EQ(Read(":/black/main.ini"), "<missing>");  // the old skin is withdrawn
  // Unregistering the current skin clears the skin name, and the stamp still grows.
  FRegistry.UnregisterPackage("white.rcc");
  EXPECT_GT(FRegistry.LoadStamp(), second);
  EXPECT_EQ(Read(":/white/main.ini"), "<missing>");
  EXPECT_EQ(FRegistry.SkinName(), "");
}

TEST_F(SkinRegistryTest, PublicPackagesAreListedAndThePublicOneReplaced) {
  MakePackage("public.rcc", "one");
  MakePackage("public.dll", "two");
  MakePackage("extra.rcc");
  FRegistry.RegisterPackage(Path("one/public.rcc"), true);
  FRegistry.RegisterPackage("extra.rcc", true);
  EXPECT_EQ(FRegistry.RegisteredPackages(),
            (std::vector<std::string>{Path("one/public.rcc"), Path("skin/extra.rcc")}));
  EXPECT_EQ(Read(":/public/main.ini"), "from=public.rcc\n");
  EXPECT_EQ(Read(":/extra/images/close.png"), "png of extra.rcc");
  // A second "public" replaces the first, whichever flag it comes with.
  FRegistry.RegisterPackage(Path("two/public.rcc"), false);
  // The path is reported as .rcc although only public.dll exists in two, the same rule as for skin
  // registrations.
  EXPECT_EQ(FRegistry.PublicPackagePath(), Path("two/public.rcc"));
  // The first public package's path is gone from the list.
  EXPECT_EQ(FRegistry.RegisteredPackages(),
            (std::vector<std::string>{Path("skin/extra.rcc"), Path("two/public.rcc")}));
  EXPECT_EQ(Read(":/public/main.ini"), "from=public.dll\n");
  EXPECT_EQ(FSkinChanges, 0);  // public packages leave the skin definition alone
  EXPECT_EQ(FRegistry.SkinPackagePath(), "");
  // Without a skin, a path without ':' names nothing.
  EXPECT_EQ(Read("main.ini"), "<missing>");
}

TEST_F(SkinRegistryTest, ReadsIntoStreamsAndEnumeratesFolders) {
  MakePackage("public.rcc");
  MakePackage("black");
  FRegistry.RegisterPackage("public.rcc", true);
  FRegistry.RegisterPackage("black.rcc", false);

  // Seeking to the end makes the read append, so 'keep:' must survive in front of the resource
  // bytes.
  TMemoryStream stream("keep:");
  stream.Seek(0, TSeekOrigin::End);
  EXPECT_TRUE(FRegistry.ReadResource("images/close.png", stream));
  EXPECT_EQ(stream.Bytes(), "keep:png of black");
  // Each path fails for its own reason: a missing file, an unknown package, a '..' step out of the
  // package, a bare path taken in the current skin black rather than in public, and a colon
  // without the slash. A failed read must leave the stream as it was and set LastError.
  for (const std::string missing : {":/black/images/none.png", ":/nopackage/main.ini",
                                    ":/black/../public/main.ini", "public/main.ini", ":public/main.ini"}) {
    TMemoryStream untouched("keep");
    EXPECT_FALSE(FRegistry.ReadResource(missing, untouched)) << missing;
    EXPECT_EQ(untouched.Bytes(), "keep") << missing;
    EXPECT_FALSE(FRegistry.LastError().empty()) << missing;
  }

  // Listings come back as names joined by '|'. ':/' lists the registered packages by lower-case
  // name, package names match regardless of case, and a path without ':' is taken in the current
  // skin.
  const struct {
    std::string Path;
    bool Found;
    std::string Folders, Files;
  } folders[] = {
      {":/", true, "black|public", ""},
      {":/black/", true, "images", "a.ini|main.ini"},
      {":/PUBLIC/images/", true, "", "close.png"},
      {"images/", true, "", "close.png"},
      {":/black/none/", false, "", ""},
      {":/none/", false, "", ""},
  };
  for (const auto& f : folders) {
    // Starting from 'stale' shows that a failed listing also clears both outputs.
    std::string dirs = "stale", files = "stale";
    EXPECT_EQ(FRegistry.EnumFolder(f.Path, dirs, files), f.Found) << f.Path;
    EXPECT_EQ(dirs, f.Folders) << f.Path;
    EXPECT_EQ(files, f.Files) << f.Path;
  }
}

// In both passes, Unload withdraws every package and returns the skin folder to the executable's
// folder; only Unload(true) fires OnReset.
TEST_F(SkinRegistryTest, UnloadWithdrawsEverythingAndResetsOnlyWhenAsked) {
  MakePackage("public.rcc");
  MakePackage("black.rcc");
  for (const bool reset : {false, true}) {
    // Unload reset the skin folder in the previous pass, so it is set again before bare names are
    // resolved.
    FRegistry.SetSkinFolder(Path("skin") + "/");
    FRegistry.RegisterPackage("public.rcc", true);
    FRegistry.RegisterPackage("black.rcc", false);
    int resets = 0;
    // Hooked after the registrations, so only Unload can fire it.
    FRegistry.OnReset = [&] { ++resets; };
    const int64_t before = FRegistry.LoadStamp();
    FRegistry.Unload(reset);
    EXPECT_EQ(resets, reset ? 1 : 0);
    EXPECT_GT(FRegistry.LoadStamp(), before);
    EXPECT_EQ(Read(":/public/main.ini"), "<missing>");
    EXPECT_EQ(Read(":/black/main.ini"), "<missing>");
    EXPECT_EQ(FRegistry.SkinPackagePath(), "");
    EXPECT_EQ(FRegistry.PublicPackagePath(), "");
    EXPECT_TRUE(FRegistry.RegisteredPackages().empty());
    EXPECT_EQ(FRegistry.SkinFolder(), TPlatform::Current().Folders().Folder(TFolderKind::ExeFolder));
    EXPECT_NE(FRegistry.SkinFolder(), Path("skin") + "/");
    // The same skin registers again afterwards (it is no longer the current one).
    FRegistry.SetSkinFolder(Path("skin") + "/");
    FRegistry.RegisterPackage("black.rcc", false);
    EXPECT_EQ(Read("main.ini"), "from=black.rcc\n");
    // Leaves the registry empty for the next pass.
    FRegistry.Unload(false);
  }
}

// A hostile package is refused whole: nothing of it is served and the error says why.
TEST_F(SkinRegistryTest, HostileSkinPackageServesNothing) {
  // classic.rcc is present, so a fallback would show if the registry took one.
  MakePackage("classic.rcc");
  std::filesystem::create_directories(Path("skin"));
  WriteBytes(Path("skin/evil.rcc"), "PK\x03\x04 but nothing more");
  FRegistry.RegisterPackage("evil.rcc", false);
  EXPECT_EQ(FRegistry.SkinName(), "evil");  // it exists, so there is no fall-back
  EXPECT_NE(FRegistry.LastError().find("not a zip archive"), std::string::npos) << FRegistry.LastError();
  EXPECT_EQ(Read("main.ini"), "<missing>");
  std::string folders, files;
  // Listing the root still succeeds, but no package folder appears.
  EXPECT_TRUE(FRegistry.EnumFolder(":/", folders, files));
  EXPECT_EQ(folders, "");
}

}  // namespace

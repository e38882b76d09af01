/*
 * Tests TAppFrame folder queries under TFakePlatformScope, which supplies the special folders,
 * registry, drives, files and Windows version. The fixture clears the system query caches before
 * and after each test, so no cached answer decides a later case. The first test checks how
 * separators are trimmed on the platform's answers. The parameterized suite covers the fall-back
 * search when the platform names no application-data folder. It looks first at the registry's
 * Shell Folders value, then at version-dependent default folders, each taken only if it exists.
 * The remaining tests cover FallbackAppDataFolder, NativeProgramFilesFolder and that queries never
 * create folders.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/RegistryStore.h"
#include "platform/fake/FakeDrives.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeSpecialFolders.h"
#include "platform/fake/FakeSystemInfo.h"
#include "support/AppFrame.h"
#include "support/SystemQueries.h"

namespace {

// Read under LocalMachine for "Common AppData" and under CurrentUser for "AppData" in the
// fall-back tests.
const char* const kShellFolders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

struct TAppFrameFixture : ::testing::Test {
  TFakePlatformScope Fake;
  void SetUp() override { ResetSystemQueryCaches(); }
  void TearDown() override { ResetSystemQueryCaches(); }
  // ForceFolders creates the path with any missing parents in the fake file system and returns 0
  // on success.
  void MakeFolder(const std::string& path) { ASSERT_EQ(Fake->Files().ForceFolders(path), 0); }
  void WriteShellFolder(TRootKey root, const std::string& name, const TRegValue& value) {
    ASSERT_TRUE(Fake->Registry().WriteValue(root, kShellFolders, name, value));
  }
};

TRegValue Text(const std::string& text) {
  TRegValue value;
  value.Type = TRegType::Sz;
  value.Text = text;
  return value;
}
TRegValue Dword(uint32_t number) {
  // Used to give the Shell Folders value a non-text type, which the fall-back must ignore.
  TRegValue value;
  value.Type = TRegType::Dword;
  value.Dword = number;
  return value;
}

TEST_F(TAppFrameFixture, TakesPlatformFoldersWithoutTrailingSeparatorAndExeFolderWithOne) {
  Fake->FakeFolders().SetFolder(TFolderKind::CommonAppData, "C:\\ProgramData\\");
  Fake->FakeFolders().SetFolder(TFolderKind::ExeFolder, "C:\\Setup");
  const TAppFrame frame;
  // The platform's answer is taken as it is, whether or not the folder exists yet.
  EXPECT_EQ(frame.CommonAppDataPath(), "C:\\ProgramData");
  // No AppData folder is set here, so this is the fake's default for the test user.
  EXPECT_EQ(frame.AppDataPath(), "C:\\Users\\TestUser\\AppData\\Roaming");
  // AppPath keeps a trailing separator even though the platform gave none.
  EXPECT_EQ(frame.AppPath(), "C:\\Setup\\");
}

// The fall-back search when the platform names no application-data folder.
struct TFallbackCase {
  const char* Name;
  // True tests CommonAppDataPath with the LocalMachine "Common AppData" value; false tests
  // AppDataPath with the CurrentUser "AppData" value.
  bool MachineWide;
  // Chooses which default folders the fall-back tries, for example the All Users folder on XP.
  TWindowsVersion Version;
  std::optional<TRegValue> ShellFolder;  // the "Shell Folders" value
  std::vector<std::string> Existing;     // folders that exist
  std::string Expected;
  friend void PrintTo(const TFallbackCase& c, std::ostream* os) { *os << c.Name; }
};

class TAppFrameFallback : public TAppFrameFixture, public ::testing::WithParamInterface<TFallbackCase> {};

TEST_P(TAppFrameFallback, FindsTheFirstFolderThatExists) {
  const TFallbackCase& c = GetParam();
  // An empty platform answer is what sends TAppFrame into the fall-back search.
  Fake->FakeFolders().SetFolder(c.MachineWide ? TFolderKind::CommonAppData : TFolderKind::AppData, "");
  Fake->FakeSystem().SetVersion(c.Version);
  // Drive D: is added so the registry values pointing at D: can name folders that exist.
  Fake->FakeDrives().AddDrive("D:");
  if (c.ShellFolder)
    WriteShellFolder(c.MachineWide ? TRootKey::LocalMachine : TRootKey::CurrentUser,
                     c.MachineWide ? "Common AppData" : "AppData", *c.ShellFolder);
  // Existing folders are made before the frame is built, so they are already in place when the
  // frame looks them up.
  for (const auto& folder : c.Existing) MakeFolder(folder);
  const TAppFrame frame;
  EXPECT_EQ(c.MachineWide ? frame.CommonAppDataPath() : frame.AppDataPath(), c.Expected);
}

// NOTE: the registry hives live in the fake's C:\ProgramData and the user's Roaming folder, so
// a case that writes a value also has that folder.
const TWindowsVersion kWin7{6, 1, 7601}, kXp{5, 1, 2600}, kWin10{10, 0, 19045};
// In RegistryFolderThatExists the value "D:\Shared\" gives "D:\Shared", with the trailing
// separator dropped. When the registry folder is missing or the value is a DWORD, C:\ProgramData
// wins, since the hive's own folder exists. Windows 7 with nothing present gives "". XpAllUsers
// creates both folders and still gets the All Users one, so on XP ProgramData is not tried first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TAppFrameFallback,
    ::testing::Values(
        TFallbackCase{
            "RegistryFolderThatExists", true, kWin7, Text("D:\\Shared\\"), {"D:\\Shared"}, "D:\\Shared"},
        TFallbackCase{
            "RegistryFolderMissingGivesDriveFolder", true, kWin7, Text("D:\\Gone"), {}, "C:\\ProgramData"},
        TFallbackCase{"RegistryValueNotTextGivesDriveFolder", true, kWin7, Dword(1), {}, "C:\\ProgramData"},
        TFallbackCase{"Windows7WithoutProgramDataIsEmpty", true, kWin7, std::nullopt, {}, ""},
        TFallbackCase{
            "Windows7ProgramData", true, kWin7, std::nullopt, {"C:\\ProgramData"}, "C:\\ProgramData"},
        TFallbackCase{"XpAllUsers",
                      true,
                      kXp,
                      std::nullopt,
                      {"C:\\ProgramData", "C:\\Documents and Settings\\All Users\\Application Data"},
                      "C:\\Documents and Settings\\All Users\\Application Data"},
        TFallbackCase{
            "UserRegistryFolder", false, kWin10, Text("D:\\Roaming"), {"D:\\Roaming"}, "D:\\Roaming"},
        TFallbackCase{"UserWindows10",
                      false,
                      kWin10,
                      std::nullopt,
                      {"C:\\Users\\TestUser\\AppData\\Roaming"},
                      "C:\\Users\\TestUser\\AppData\\Roaming"},
        TFallbackCase{"UserXp",
                      false,
                      kXp,
                      std::nullopt,
                      {"C:\\Documents and Settings\\TestUser\\Application Data"},
                      "C:\\Documents and Settings\\TestUser\\Application Data"},
        TFallbackCase{"UserNothingExists", false, kWin10, std::nullopt, {}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// With the platform naming C:\Elsewhere before it exists, the registry folder is returned. Once
// C:\Elsewhere is created, the platform's folder wins.
TEST_F(TAppFrameFixture, FallbackPrefersThePlatformFolderOnlyWhenItExists) {
  WriteShellFolder(TRootKey::LocalMachine, "Common AppData", Text("C:\\ProgramData"));
  Fake->FakeFolders().SetFolder(TFolderKind::CommonAppData, "C:\\Elsewhere");
  EXPECT_EQ(TAppFrame::FallbackAppDataFolder(true), "C:\\ProgramData");
  MakeFolder("C:\\Elsewhere");
  EXPECT_EQ(TAppFrame::FallbackAppDataFolder(true), "C:\\Elsewhere");
}

TEST_F(TAppFrameFixture, NativeProgramFilesDropsX86SuffixInAnyLetterCase) {
  // The suffix is dropped only when it ends the path, in either letter case. A trailing separator
  // after it keeps the path unchanged, and an empty answer stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Program Files (x86)", "C:\\Program Files"},  // 32-bit installer on 64-bit Windows
      {"D:\\APPS (X86)", "D:\\APPS"},
      {"C:\\Program Files", "C:\\Program Files"},  // 32-bit Windows
      {"C:\\Program Files (x86)\\", "C:\\Program Files (x86)\\"},
      {"", ""},
  };
  for (const auto& [folder, expected] : cases) {
    Fake->FakeFolders().SetFolder(TFolderKind::ProgramFiles, folder);
    EXPECT_EQ(TAppFrame().NativeProgramFilesFolder(), expected) << folder;
  }
}

TEST_F(TAppFrameFixture, FolderQueriesDoNotCreateFolders) {
  const TAppFrame frame;
  EXPECT_EQ(frame.CommonAppDataFolder(), "C:\\ProgramData");
  EXPECT_EQ(frame.DesktopFolder(), "C:\\Users\\TestUser\\Desktop");
  // The Desktop path comes from the fake's default and was never created, so answering the query
  // must not create it either.
  EXPECT_FALSE(Fake->Files().FolderExists("C:\\Users\\TestUser\\Desktop"));
  Fake->FakeFolders().SetFolder(TFolderKind::Desktop, "");
  // An empty platform answer is passed through as empty, with no fall-back.
  EXPECT_EQ(frame.DesktopFolder(), "");
}

}  // namespace

/*
 * Tests the system queries and ShellOpen against the Fake platform scope that each fixture owns,
 * so registry keys, environment variables, folders, files, Windows version and shell results are
 * set per test. Several queries keep their first answer, so caches are reset around every test,
 * and tests that change inputs mid-way call ResetSystemQueryCaches themselves. Two parameterised
 * suites drive GetSpecialFolder's fall-back chain and ShellOpen's retry. Plain tests cover text
 * limits, GUID strings, folder sizes, the blocking product check, the browser path and the
 * flagship folders and beta flag.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/RegistryStore.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/fake/FakeSpecialFolders.h"
#include "platform/fake/FakeSystemInfo.h"
#include "support/Flagship.h"
#include "support/ShellOpen.h"
#include "support/SystemQueries.h"

namespace {

// Gives each test its own Fake scope and clears the query caches on both sides, so a cached answer
// from one test cannot leak into the next.
struct TQueriesFixture : ::testing::Test {
  TFakePlatformScope Fake;
  void SetUp() override { ResetSystemQueryCaches(); }
  void TearDown() override { ResetSystemQueryCaches(); }
  // Creates a key under LocalMachine, in the 32-bit registry view when view32 is true; a failed
  // ASSERT_TRUE here returns only from this helper, not from the calling test.
  void AddKey(const std::string& path, bool view32 = false) {
    ASSERT_TRUE(Fake->Registry().CreateKey(TRootKey::LocalMachine, path, view32));
  }
  void SetText(const std::string& path, const std::string& name, const std::string& text,
               bool view32 = false) {
    // Writes a plain string value; an empty name writes the key's default value.
    TRegValue value;
    value.Type = TRegType::Sz;
    value.Text = text;
    ASSERT_TRUE(Fake->Registry().WriteValue(TRootKey::LocalMachine, path, name, value, view32));
  }
};

// ---- GetSpecialFolder and its fall-backs ----------------------------------------------------

struct TFolderCase {
  const char* Name;
  TFolderKind Kind;
  // An answer of two characters such as "C:" still counts as no answer and goes to the fall-backs.
  std::string Shell;  // the platform's answer
  std::optional<std::pair<std::string, std::string>>
      Variable;  // set; the kind's variables are unset otherwise
  // Picks the ProgramFiles(x86) variable and the "(x86)" folder when true, and the ProgramFiles
  // variable and plain folder when false.
  bool Is64;
  // Major version 5 builds the user folders under Documents and Settings, but not the program
  // folder.
  TWindowsVersion Version;
  std::string Expected;
  // The built fall-back paths take their drive from this folder: D:\WINNT\system32 gives a
  // D:\Users profile.
  std::string SystemFolder{"C:\\Windows\\system32"};
  // Lets gtest print a failing case by its name instead of its raw bytes.
  friend void PrintTo(const TFolderCase& c, std::ostream* os) { *os << c.Name; }
};

class TSpecialFolderTest : public TQueriesFixture, public ::testing::WithParamInterface<TFolderCase> {};

// Sets the shell answer for the case's kind, then unsets all four variables the fall-backs may
// read before setting at most one, so each case sees only its own variable.
TEST_P(TSpecialFolderTest, FallsBackByKind) {
  const TFolderCase& c = GetParam();
  Fake->FakeFolders().SetFolder(c.Kind, c.Shell);
  Fake->FakeFolders().SetFolder(TFolderKind::System, c.SystemFolder);
  for (const char* name : {"APPDATA", "ProgramFiles", "ProgramFiles(x86)", "USERPROFILE"})
    Fake->Env().Unset(name);
  if (c.Variable) Fake->Env().Set(c.Variable->first, c.Variable->second);
  Fake->FakeSystem().Set64BitSystem(c.Is64);
  Fake->FakeSystem().SetVersion(c.Version);
  EXPECT_EQ(GetSpecialFolder(c.Kind), c.Expected);
}

using TVar = std::pair<std::string, std::string>;
// Windows 7 SP1, XP and a Windows 10 build, as major, minor, build.
const TWindowsVersion kWin7{6, 1, 7601}, kXp{5, 1, 2600}, kWin10{10, 0, 19045};
// Read together, the cases give this order: a real shell answer wins; otherwise the trimmed,
// non-blank variable for the kind; otherwise a path built on the system drive. For example, "C:"
// falls back and "  D:\PF86 \t" trims to D:\PF86; on 64-bit a ProgramFiles variable is ignored and
// C:\Program Files (x86) is built. Desktop has no fall-back at all and gives "". The last argument
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, TSpecialFolderTest,
    ::testing::Values(TFolderCase{"ShellAnswerWins", TFolderKind::ProgramFiles, "C:\\PF",
                                  TVar{"ProgramFiles(x86)", "D:\\X"}, true, kWin10, "C:\\PF"},
                      TFolderCase{"ProgramFiles64BitDriveFallback", TFolderKind::ProgramFiles, "",
                                  std::nullopt, true, kWin10, "C:\\Program Files (x86)"},
                      TFolderCase{"ProgramFiles32BitDriveFallback", TFolderKind::ProgramFiles, "",
                                  std::nullopt, false, kWin7, "C:\\Program Files"},
                      TFolderCase{"ProgramFilesXpSameAsNewer", TFolderKind::ProgramFiles, "", std::nullopt,
                                  true, kXp, "C:\\Program Files (x86)"},
                      TFolderCase{"TwoCharacterAnswerFallsBackToTrimmedVariable", TFolderKind::ProgramFiles,
                                  "C:", TVar{"ProgramFiles(x86)", "  D:\\PF86 \t"}, true, kWin10, "D:\\PF86"},
                      TFolderCase{"On64BitOnlyTheX86VariableCounts", TFolderKind::ProgramFiles, "",
                                  TVar{"ProgramFiles", "E:\\PF"}, true, kWin10, "C:\\Program Files (x86)"},
                      TFolderCase{"On32BitTheProgramFilesVariable", TFolderKind::ProgramFiles, "",
                                  TVar{"ProgramFiles", "E:\\PF"}, false, kWin10, "E:\\PF"},
                      TFolderCase{"BlankVariableCountsAsUnset", TFolderKind::AppData, "",
                                  TVar{"APPDATA", "   "}, true, kWin7,
                                  "C:\\Users\\TestUser\\AppData\\Roaming"},
                      TFolderCase{"AppDataXp", TFolderKind::AppData, "", std::nullopt, true, kXp,
                                  "C:\\Documents and Settings\\TestUser\\Application Data"},
                      TFolderCase{"AppDataVariable", TFolderKind::AppData, "", TVar{"APPDATA", "F:\\Roam"},
                                  true, kWin10, "F:\\Roam"},
                      TFolderCase{"ProfileWindows10", TFolderKind::Profile, "", std::nullopt, true, kWin10,
                                  "C:\\Users\\TestUser"},
                      TFolderCase{"ProfileXp", TFolderKind::Profile, "", std::nullopt, true, kXp,
                                  "C:\\Documents and Settings\\TestUser"},
                      TFolderCase{"DriveOfTheSystemFolder", TFolderKind::Profile, "", std::nullopt, true,
                                  kWin10, "D:\\Users\\TestUser", "D:\\WINNT\\system32"},
                      TFolderCase{"OtherKindsHaveNoFallback", TFolderKind::Desktop, "",
                                  TVar{"USERPROFILE", "C:\\U"}, true, kWin10, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- small queries ----------------------------------------------------------------------------

TEST_F(TQueriesFixture, TextQueriesAreCutTo254CharactersAndTempEndsWithSeparator) {
  // A 300-character logon name comes back cut to its first 254 characters.
  Fake->FakeSystem().SetUserLogonName(std::string(300, 'u'));
  EXPECT_EQ(GetUserLogonName(), std::string(254, 'u'));
  // The temp folder gets one trailing backslash, added only when it lacks one.
  Fake->FakeFolders().SetFolder(TFolderKind::Temp, "C:\\Temp");
  EXPECT_EQ(GetTempFolder(), "C:\\Temp\\");
  Fake->FakeFolders().SetFolder(TFolderKind::Temp, "C:\\Temp\\");
  EXPECT_EQ(GetTempFolder(), "C:\\Temp\\");
  // Nothing sets the system folder here, so this is the Fake's default.
  EXPECT_EQ(GetSystemFolder(), "C:\\Windows\\system32");
}

// The GUID comes back braced, dashed and in upper-case hex. The Fake's first GUID is a fixed
// value, and a failing generator gives an empty string.
TEST_F(TQueriesFixture, NewGuidStringIsRegistryFormInByteOrder) {
  EXPECT_EQ(NewGuidString(), "{00000000-0000-4000-8000-000000000001}");
  EXPECT_THAT(NewGuidString(),
              ::testing::MatchesRegex("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12}\\}"));
  Fake->FakeSystem().SetGuidFails(true);
  EXPECT_EQ(NewGuidString(), "");
}

// IsWindows64 and GetTrueWindowsVersion keep their first answer. Switching the Fake to 32-bit and
// build 7601 changes nothing until ResetSystemQueryCaches clears them.
TEST_F(TQueriesFixture, CachedAnswersStayUntilReset) {
  Fake->FakeSystem().Set64BitSystem(true);
  Fake->FakeSystem().SetTrueVersion({10, 0, 19045});
  EXPECT_TRUE(IsWindows64());
  EXPECT_EQ(GetTrueWindowsVersion().Build, 19045);
  Fake->FakeSystem().Set64BitSystem(false);
  Fake->FakeSystem().SetTrueVersion({6, 1, 7601});
  EXPECT_TRUE(IsWindows64());
  EXPECT_EQ(GetTrueWindowsVersion().Build, 19045);
  ResetSystemQueryCaches();
  EXPECT_FALSE(IsWindows64());
  EXPECT_EQ(GetTrueWindowsVersion().Major, 6);
}

// Sums the sizes of the matching files in the pattern's folder and in plain subfolders at any
// depth: 10 + 20 at the top plus 5 from sub\deeper gives 35. ".git" is skipped for its leading
// dot, and "hidden" for attributes beyond faDirectory. "*.txt" gives only a.txt's 10, and a
// missing folder gives 0.
TEST_F(TQueriesFixture, FilesSizeDescendsOnlyIntoPlainFolders) {
  TFakeFileSystem& files = Fake->FakeFiles();
  files.AddFile("C:\\d\\a.txt", std::string(10, 'a'));
  files.AddFile("C:\\d\\b.bin", std::string(20, 'b'));
  files.AddFile("C:\\d\\sub\\deeper\\c.txt", std::string(5, 'c'));
  files.AddFile("C:\\d\\.git\\x", std::string(7, 'x'));    // a name starting with '.'
  files.AddFile("C:\\d\\hidden\\y", std::string(9, 'y'));  // a folder with more than the directory bit
  files.SetRawAttributes("C:\\d\\hidden", faDirectory | faHidden);
  const std::pair<std::string, int64_t> cases[] = {
      {"C:\\d\\*.*", 35},   {"C:\\d\\*", 35},       {"C:\\d\\a.txt", 10},
      {"C:\\d\\*.txt", 10}, {"C:\\d\\sub\\*.*", 5}, {"C:\\missing\\*.*", 0},
  };
  for (const auto& [pattern, size] : cases) EXPECT_EQ(GetFilesSize(pattern), size) << pattern;
}

// Runs on the real file system under /tmp. Directory links are skipped, so "loop" cannot recurse
// back to the root and "again" does not count sub twice. A link to a file adds its target's size:
// f 5 + sub/g 7 + f-link 5 = 17.
TEST(FilesSizeOnLinux, FolderLinksAreNotFollowed) {
  char pattern[] = "/tmp/qvb-size-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  auto write = [](const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(bytes.c_str(), f);
    std::fclose(f);
  };
  std::filesystem::create_directories(root + "/sub");
  write(root + "/f", "12345");
  write(root + "/sub/g", "1234567");
  ASSERT_EQ(symlink(root.c_str(), (root + "/loop").c_str()), 0);              // back to the top
  ASSERT_EQ(symlink((root + "/sub").c_str(), (root + "/again").c_str()), 0);  // a second way in
  ASSERT_EQ(symlink((root + "/f").c_str(), (root + "/f-link").c_str()), 0);   // a file link counts as a file
  EXPECT_EQ(GetFilesSize(root + "/*.*"), 5 + 7 + 5);
  EXPECT_EQ(GetFilesSize(root + "/again/*.*"), 7);  // a link named in the pattern itself is listed through
  // remove_all deletes the links themselves rather than following them, so the loop link does not
  // trouble the cleanup.
  std::filesystem::remove_all(root);
}

// ---- ShellOpen --------------------------------------------------------------------------------

const std::string kUrl = "https://example.test/support";
// The browser path built from the Program Files (x86) folder; tests add a file here to make it
// exist.
const std::string kIePath = "C:\\Program Files (x86)\\Internet Explorer\\iexplore.exe";
// Prefix of the LocalMachine uninstall entries; the product checks look for subkeys under it.
const std::string kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

struct TShellCase {
  const char* Name;
  // Return codes queued for the shell requests, used one per request in order.
  std::vector<int> ShellResults;
  std::vector<std::string> Opened;  // Executable of each shell request
  // What ShellOpen returns, which the cases show is the last request's result.
  int Result;
  friend void PrintTo(const TShellCase& c, std::ostream* os) { *os << c.Name; }
};

class TShellOpenTest : public TQueriesFixture, public ::testing::WithParamInterface<TShellCase> {};

// Reading the cases: a first result of 42 or 33 ends after one request. NoAssociation,
// FileNotFound and BothFail retry once with the browser at kIePath and return the retry's result,
// even when that retry also fails. The DDE failure code is returned without a retry.
TEST_P(TShellOpenTest, RetriesWithInternetExplorerOnFailureExceptDde) {
  const TShellCase& c = GetParam();
  // Makes kIePath exist, so GetInternetExplorerPath hands that path to the retry.
  Fake->FakeFiles().AddFile(kIePath, "MZ");
  Fake->FakeProcesses().QueueShellResults(c.ShellResults);
  // Arguments are the URL, show command 1, no parent, an empty folder, empty parameters and the
  // verb "open".
  EXPECT_EQ(ShellOpen(kUrl, 1, nullptr, "", "", "open"), c.Result);
  const auto& opens = Fake->FakeProcesses().ShellOpens();
  ASSERT_EQ(opens.size(), c.Opened.size());
  for (size_t i = 0; i < opens.size(); ++i) {
    EXPECT_EQ(opens[i].Executable, c.Opened[i]);
    EXPECT_EQ(opens[i].Verb, "open");
    EXPECT_EQ(opens[i].ShowCommand, 1);
  }
  // On the retry the URL moves from Executable into Parameters.
  if (opens.size() == 2) {
    EXPECT_EQ(opens[1].Parameters, kUrl);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TShellOpenTest,
                         ::testing::Values(TShellCase{"Success", {42}, {kUrl}, 42},
                                           TShellCase{"NoAssociation", {31, 42}, {kUrl, kIePath}, 42},
                                           TShellCase{"FileNotFound", {2, 33}, {kUrl, kIePath}, 33},
                                           TShellCase{"BothFail", {31, 2}, {kUrl, kIePath}, 2},
                                           TShellCase{"DdeFailureIsNotRetried", {29}, {kUrl}, 29},
                                           TShellCase{"ThirtyThreeIsSuccess", {33}, {kUrl}, 33}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The check needs major version 10 at build 10586 or later, with 10240 and 6.3 both failing. It
// also needs an uninstall subkey with one of the listed names; "Other" or no subkey gives false.
// The reported version 6.2 never matters. Each case uses its own scope and clears the caches,
// because GetTrueWindowsVersion keeps its first answer.
TEST_F(TQueriesFixture, BlockingSecurityProductNeedsWindows10Build10586AndOneOfItsKeys) {
  struct {
    TWindowsVersion Version;
    const char* Product;
    bool Blocking;
  } cases[] = {
      {{10, 0, 10586}, "MPC", true},
      {{10, 0, 19045}, "iSafe", true},
      {{10, 0, 19045}, "360TotalSecurity", true},
      {{10, 0, 19045}, "MPC AdCleaner", true},
      {{10, 0, 10240}, "MPC", false},
      {{6, 3, 10586}, "MPC", false},
      {{10, 0, 19045}, nullptr, false},
      {{10, 0, 19045}, "Other", false},
  };
  for (const auto& c : cases) {
    TFakePlatformScope fresh;
    ResetSystemQueryCaches();
    fresh->FakeSystem().SetTrueVersion(c.Version);
    fresh->FakeSystem().SetReportedVersion({6, 2, 9200});  // the true version decides, not this one
    if (c.Product) {
      ASSERT_TRUE(fresh->Registry().CreateKey(TRootKey::LocalMachine, kUninstall + c.Product));
    }
    EXPECT_EQ(IsBlockingSecurityProduct(), c.Blocking)
        << (c.Product ? c.Product : "none") << " " << c.Version.Build;
  }
}

// With a blocking product installed, ShellOpen makes one request straight to IExplore.EXE by bare
// name. It passes the URL as parameters, keeps the caller's folder, and returns that request's
// result, which is 42 when nothing is queued.
TEST_F(TQueriesFixture, BlockingSecurityProductSendsTheLinkStraightToInternetExplorer) {
  AddKey(kUninstall + "360TotalSecurity");
  EXPECT_EQ(ShellOpen(kUrl, 1, nullptr, "C:\\Work", "", "open"), 42);
  const auto& opens = Fake->FakeProcesses().ShellOpens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].Executable, "IExplore.EXE");
  EXPECT_EQ(opens[0].Parameters, kUrl);
  EXPECT_EQ(opens[0].Folder, "C:\\Work");
}

// Order of lookup: the built path if that file exists; otherwise the App Paths key's default value
// whenever the key exists, even when the value is missing and gives ""; otherwise the built path,
// even though no file is there.
TEST_F(TQueriesFixture, InternetExplorerPathFallsBackToAppPathsThenToTheBuiltPath) {
  EXPECT_EQ(GetInternetExplorerPath(), kIePath);  // neither exists
  const std::string appPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE";
  AddKey(appPaths);
  EXPECT_EQ(GetInternetExplorerPath(), "");  // the key opens, its default value is absent
  SetText(appPaths, "", "D:\\IE\\iexplore.exe");
  EXPECT_EQ(GetInternetExplorerPath(), "D:\\IE\\iexplore.exe");
  Fake->FakeFiles().AddFile(kIePath, "MZ");
  EXPECT_EQ(GetInternetExplorerPath(), kIePath);
}

// ---- flagship product -------------------------------------------------------------------------

const std::string kFlagshipKey = kUninstall + "Quillmark Care_is1";

// InstallLocation is read from the 32-bit view only, with one trailing backslash ensured. A
// missing or empty value gives the default folder under Program Files (x86).
TEST_F(TQueriesFixture, FlagshipInstallFolderComesFromThe32BitUninstallEntry) {
  EXPECT_EQ(GetFlagshipInstallFolder(), "C:\\Program Files (x86)\\Kelvra\\Quillmark Care\\");
  SetText(kFlagshipKey, "InstallLocation", "D:\\Native");  // the 64-bit view is not read
  EXPECT_EQ(GetFlagshipInstallFolder(), "C:\\Program Files (x86)\\Kelvra\\Quillmark Care\\");
  SetText(kFlagshipKey, "InstallLocation", "", true);
  EXPECT_EQ(GetFlagshipInstallFolder(), "C:\\Program Files (x86)\\Kelvra\\Quillmark Care\\");
  SetText(kFlagshipKey, "InstallLocation", "D:\\QC", true);
  EXPECT_EQ(GetFlagshipInstallFolder(), "D:\\QC\\");
  SetText(kFlagshipKey, "InstallLocation", "D:\\QC\\", true);
  EXPECT_EQ(GetFlagshipInstallFolder(), "D:\\QC\\");
  Fake->FakeSystem().SetVersion({5, 0, 2195});  // Windows 2000 has one view only
  EXPECT_EQ(GetFlagshipInstallFolder(), "D:\\Native\\");
}

// Until Update.ini exists, each call looks for it again. Once read, the flag stays cached until
// reset, and the file's read-only bit is left as it was. While the flag is set,
// GetFlagshipDataFolder adds a Beta suffix to the folder name.
TEST_F(TQueriesFixture, FlagshipBetaIsReadOnceButLookedForUntilTheFileExists) {
  const std::string ini = "C:\\Program Files (x86)\\Kelvra\\Quillmark Care\\Update\\Update.ini";
  const std::string regular = "C:\\Users\\TestUser\\AppData\\Roaming\\Kelvra\\Quillmark Care\\";
  EXPECT_FALSE(IsFlagshipBeta());
  EXPECT_EQ(GetFlagshipDataFolder(), regular);
  Fake->FakeFiles().AddFile(ini, "[Beta]\r\nver14=1\r\n", faReadOnly);
  EXPECT_TRUE(IsFlagshipBeta());
  EXPECT_EQ(GetFlagshipDataFolder(), "C:\\Users\\TestUser\\AppData\\Roaming\\Kelvra\\Quillmark Care Beta\\");
  EXPECT_EQ(Fake->Files().GetAttributes(ini) & faReadOnly, uint32_t(faReadOnly));  // only looked at
  // Drops the read-only bit before WriteAtomic replaces the file.
  Fake->FakeFiles().SetRawAttributes(ini, faArchive);
  ASSERT_EQ(Fake->Files().WriteAtomic(ini, "[Beta]\r\nver14=0\r\n"), 0);
  EXPECT_TRUE(IsFlagshipBeta());  // cached
  ResetSystemQueryCaches();
  // After the reset the file exists, so its ver14=0 is read and cached, and the later rewrite to 1
  // goes unseen.
  EXPECT_FALSE(IsFlagshipBeta());
  ASSERT_EQ(Fake->Files().WriteAtomic(ini, "[Beta]\r\nver14=1\r\n"), 0);
  EXPECT_FALSE(IsFlagshipBeta());  // the 0 read before is cached
}

// Only the value 1 counts. Section and key match whatever their case, and blanks around '=' are
// allowed. The value 2, a non-number, another section or an empty file all give false.
TEST_F(TQueriesFixture, FlagshipBetaNeedsExactlyOne) {
  const std::string ini = "C:\\Program Files (x86)\\Kelvra\\Quillmark Care\\Update\\Update.ini";
  for (const auto& [text, beta] : std::vector<std::pair<std::string, bool>>{{"[Beta]\r\nver14=2\r\n", false},
                                                                            {"[Beta]\r\nver14=x\r\n", false},
                                                                            {"[Other]\r\nver14=1\r\n", false},
                                                                            {"[beta]\r\nVER14 = 1\r\n", true},
                                                                            {"", false}}) {
    // Cleared on each pass, because a cached flag would hide the new file text.
    ResetSystemQueryCaches();
    Fake->FakeFiles().AddFile(ini, text);
    EXPECT_EQ(IsFlagshipBeta(), beta) << text;
  }
}

}  // namespace

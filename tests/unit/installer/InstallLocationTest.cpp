#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Installer/Downloader/InstallLocation.h"
#include "Installer/Downloader/UserConfig.h"
#include "platform/HeadlessWindowSystem.h"
#include "platform/Paths.h"
#include "platform/fake/FakeDebugOutput.h"
#include "platform/fake/FakeDrives.h"
#include "platform/fake/FakeFolderPicker.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeSpecialFolders.h"
#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/controls/RdEdit.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "support/InstallerLog.h"
#include "support/SafeIniFile.h"
#include "tests/unit/common/TempFolderTest.h"
#include "tests/unit/installer/DownloaderWindowFixture.h"

namespace {

// Sizes are binary, so 500 * kMB is 524288000 bytes. The cases below compare free space to exact
// multiples of these.
constexpr int64_t kMB = 1024 * 1024;
constexpr int64_t kGB = 1024 * kMB;
// The exact texts that OnNotice must receive. Tests compare them whole, so any change to the
// wording must be made here too.
const std::string kPathInvalid = "The installation directory you entered is incorrect, please re-enter.";
const std::string kNoSpace =
    "This partition doesn't have enough free space (500MB). Please choose another partition to continue the "
    "installation.";
// The uninstall key that the default install folder is read from. The tests write it with
// KEY_WOW64_32KEY or KEY_WOW64_64KEY to show which registry view counts.
const char* const kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenvo VPN Browser_is1";

// The main window on the fake platform with notices, the folder picker and the download start
// recorded instead of shown or run.
class InstallLocationTest : public TDownloaderWindowTest {
 protected:
  // The base fixture must be set up first, because Loc() and Edit() reach into the window it
  // builds. Each hook replaces a real side effect with a record in a fixture field.
  void SetUp() override {
    TDownloaderWindowTest::SetUp();
    // Each notice is stored instead of shown, so a test can check both the text and how many
    // notices came.
    Loc().OnNotice = [this](const std::string& text) { Notices.push_back(text); };
    Loc().OnBeginInstall = [this] { ++Begun; };
    // Browse gets back whatever a test put into Chosen. An empty Chosen plays the part of a
    // cancelled picker.
    Loc().OnBrowseForFolder = [this](const std::string& title) {
      Titles.push_back(title);
      return Chosen;
    };
    // The path field's filter, wired as the window wires it.
    Edit().OnChange = [this](TComponent*) { Loc().edtPathChange(); };
    // Clearing the key throws the keystroke away. That is how a refused character never reaches
    // the field when typed.
    Edit().OnKeyPress = [this](TComponent*, std::string& key) {
      if (!Loc().edtPathKeyPress(key)) key.clear();
    };
  }

  // Each accessor returns a reference into the running controller or fake platform, so changes
  // made through it show up in later checks.
  TInstallLocation& Loc() { return Controller().Location(); }
  TRdEdit& Edit() { return Ctl<TRdEdit>("edtPath"); }
  TFakeDrives& Drives() { return FFake->FakeDrives(); }
  // Reads the downloader log from the installer log folder. Refusals are checked by searching this
  // text for their step line.
  std::string Log() { return Read(InstallerLogFolder() + "QMRInstaller_Downloader.log"); }
  // Looks for an exact whole line in the fake debug output, not a substring.
  bool HasDebugLine(const std::string& line) const {
    const auto& lines = FFake->FakeDebug().Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Notice texts in the order OnNotice received them.
  std::vector<std::string> Notices;
  std::vector<std::string> Titles;
  // The answer the fake picker returns on the next Browse.
  std::string Chosen;
  // Counts OnBeginInstall calls. Tests compare it before and after a button to tell whether an
  // install started.
  int Begun{0};
};

// ---- free space ----

TEST_F(InstallLocationTest, CheckDiskSpaceAnswersWhetherTheDriveLacksTheSpace) {
  // One free-space case: Arrange sets up the fresh fake drives and files, and Lacks is what
  // CheckDiskSpace must answer for Drive and Needed.
  struct TCase {
    const char* Name;
    std::function<void(TFakeDrives&, TFakeFileSystem&)> Arrange;
    const char* Drive;
    int64_t Needed;
    bool Lacks;
  };
  // The boundary pairs fix the space constants. kInstallSpace lacks at 500 * kMB - 1 but not at
  // 500 * kMB, and kDownloadSpace lacks at 120 * kMB - 1 but not at 120 * kMB. Removable, unknown
  // and UNC targets lack space even when only 1 byte is asked for.
  const TCase cases[] = {
      {"1 GB free", [](auto& d, auto&) { d.AddDrive("D:", TDriveType::Fixed, kGB); },
       "D:", TInstallLocation::kInstallSpace, false},
      {"exactly 500 MB", [](auto& d, auto&) { d.AddDrive("D:", TDriveType::Fixed, 500 * kMB); },
       "D:", TInstallLocation::kInstallSpace, false},
      {"one byte short of 500 MB", [](auto& d, auto&) { d.AddDrive("D:", TDriveType::Fixed, 500 * kMB - 1); },
       "D:", TInstallLocation::kInstallSpace, true},
      {"exactly 120 MiB", [](auto& d, auto&) { d.AddDrive("D:", TDriveType::Fixed, 120 * kMB); },
       "D:", TInstallLocation::kDownloadSpace, false},
      {"one byte short of 120 MiB",
       [](auto& d, auto&) { d.AddDrive("D:", TDriveType::Fixed, 120 * kMB - 1); },
       "D:", TInstallLocation::kDownloadSpace, true},
      {"removable drive", [](auto& d, auto&) { d.AddDrive("E:", TDriveType::Removable, 100 * kGB); }, "E:", 1,
       true},
      {"no such drive", [](auto&, auto&) {}, "Z:", 1, true},
      {"network share", [](auto&, auto&) {}, "\\\\server\\share", 1, true},
      {"read-only root is not measured",
       [](auto& d, auto& f) {
         // With 0 bytes free, the answer "does not lack" shows that a root that is read-only but
         // not a folder is skipped, not measured.
         d.AddDrive("D:", TDriveType::Fixed, 0);
         f.SetRawAttributes("D:\\", faReadOnly);
       },
       "D:", TInstallLocation::kInstallSpace, false},
      {"read-only root that is also a folder is measured",
       [](auto& d, auto& f) {
         // The same 0-byte drive, but with faDirectory also set, is measured and so lacks space.
         d.AddDrive("D:", TDriveType::Fixed, 0);
         f.SetRawAttributes("D:\\", faReadOnly | faDirectory);
       },
       "D:", TInstallLocation::kInstallSpace, true},
      {"measurement fails",
       [](auto& d, auto&) {
         // A drive whose measurement fails counts as having room, so a failed query does not block
         // the install.
         d.AddDrive("D:", TDriveType::Fixed, 0);
         d.SetUnmeasurable("D:");
       },
       "D:", TInstallLocation::kInstallSpace, false},
  };
  // Every case gets a fresh fake platform, so drives and debug lines from one case cannot leak
  // into the next.
  for (const TCase& c : cases) {
    TFakePlatformScope fresh;
    c.Arrange(fresh->FakeDrives(), fresh->FakeFiles());
    EXPECT_EQ(Loc().CheckDiskSpace(c.Drive, c.Needed), c.Lacks) << c.Name;
    const auto& lines = fresh->FakeDebug().Lines();
    // Each path, including the early ones for missing or removable drives, must write debug lines.
    // The first and last must be the two marker lines below.
    ASSERT_FALSE(lines.empty()) << c.Name;
    EXPECT_EQ(lines.front(), "CheckDiskSpace: 2") << c.Name;
    EXPECT_EQ(lines.back(), "CheckDiskSpace: 5") << c.Name;
  }
}

// Download: C has 100 MB, which is less than 120 MiB; D is removable and skipped; E has 200 MB,
// which is enough, so E wins. Install: C and E are below 500 MB, so F wins and G is never reached.
TEST_F(InstallLocationTest, RelocationTakesTheFirstFixedDriveWithTheSpaceAndKeepsThePath) {
  Drives().AddDrive("C:", TDriveType::Fixed, 100 * kMB);
  Drives().AddDrive("D:", TDriveType::Removable, 10 * kGB);
  Drives().AddDrive("E:", TDriveType::Fixed, 200 * kMB);
  Drives().AddDrive("F:", TDriveType::Fixed, 10 * kGB);
  Drives().AddDrive("G:", TDriveType::Fixed, 10 * kGB);
  // Only the drive letter changes, and a lowercase "c:" in the input is replaced too. The rest of
  // the path is kept exactly.
  EXPECT_EQ(TInstallLocation::RelocateToFixedDrive("c:\\ProgramData\\X\\", TInstallLocation::kDownloadSpace),
            "E:\\ProgramData\\X\\");
  EXPECT_EQ(TInstallLocation::RelocateToFixedDrive("C:\\Program Files\\X\\", TInstallLocation::kInstallSpace),
            "F:\\Program Files\\X\\");
  // When no fixed drive has 100 GB, the input comes back unchanged instead of as an empty string.
  EXPECT_EQ(TInstallLocation::RelocateToFixedDrive("C:\\X\\", 100 * kGB), "C:\\X\\");  // nothing fits
}

// C has 100 MB, less than the 120 MiB download need and the 500 MB install need, so both defaults
// move to D. Getting the download path also creates its folder.
TEST_F(InstallLocationTest, BothFoldersMoveToDWhenCHasOnly100MB) {
  Drives().AddDrive("C:", TDriveType::Fixed, 100 * kMB);
  Drives().AddDrive("D:", TDriveType::Fixed, kGB);
  EXPECT_EQ(Loc().GetDownloadPath(), "D:\\ProgramData\\Quenvo VPN Browser\\Downloader\\");
  EXPECT_TRUE(Files().FolderExists("D:\\ProgramData\\Quenvo VPN Browser\\Downloader"));
  EXPECT_EQ(Loc().GetQMRSetupPath(), "D:\\Program Files\\Quenvo VPN Browser\\");
  // The exact debug line for the relocation branch of GetQMRSetupPath.
  EXPECT_TRUE(HasDebugLine("GetQMRSetupPath: 2_3"));
  EXPECT_TRUE(Notices.empty());
}

// C has 130 MB. That covers 120 MiB (about 125.8 MB) for the download but not 500 MB for the
// install, so only the install folder moves.
TEST_F(InstallLocationTest, OnlyTheInstallFolderMovesWhenCHasRoomForTheDownloadOnly) {
  Drives().AddDrive("C:", TDriveType::Fixed, 130 * kMB);
  Drives().AddDrive("D:", TDriveType::Fixed, kGB);
  EXPECT_EQ(Loc().GetDownloadPath(), "C:\\ProgramData\\Quenvo VPN Browser\\Downloader\\");
  EXPECT_EQ(Loc().GetQMRSetupPath(), "D:\\Program Files\\Quenvo VPN Browser\\");
}

// No drive has room for either folder. Each getter shows the no-space notice and then ends the
// process, which the fake turns into a TFakeExitNow exception.
TEST_F(InstallLocationTest, NoDriveWithTheSpaceShowsTheNoticeAndEndsTheProcess) {
  Drives().AddDrive("C:", TDriveType::Fixed, 100 * kMB);
  Drives().AddDrive("D:", TDriveType::Fixed, 100 * kMB);
  EXPECT_THROW(Loc().GetDownloadPath(), TFakeExitNow);
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0], kNoSpace);
  // The download folder is not created before the space check refuses it.
  EXPECT_FALSE(Files().FolderExists("C:\\ProgramData\\Quenvo VPN Browser"));
  EXPECT_THROW(Loc().GetQMRSetupPath(), TFakeExitNow);
  EXPECT_EQ(Notices.size(), 2u);
}

// Each case starts from a fresh registry. Folder is the expected result, and Installed is what the
// output flag must be set to.
TEST_F(InstallLocationTest, DefaultInstallFolderComesFromTheUninstallKeyOfThe32BitView) {
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    const char* Folder;
    bool Installed;
  };
  const TCase cases[] = {
      {"no key", [] {}, "C:\\Program Files\\Quenvo VPN Browser\\", false},
      {"key with an empty InstallLocation",
       [] {
         // A key whose InstallLocation is empty still counts as installed, but the default folder
         // is used.
         SetRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", "",
                           KEY_ALL_ACCESS | KEY_WOW64_32KEY);
       },
       "C:\\Program Files\\Quenvo VPN Browser\\", true},
      {"key with a folder",
       [] {
         SetRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", "E:\\Apps\\QVB",
                           KEY_ALL_ACCESS | KEY_WOW64_32KEY);
       },
       "E:\\Apps\\QVB\\", true},
      {"key only in the 64-bit view",
       [] {
         // The same value written only in the 64-bit view is not seen, so the lookup reads the
         // 32-bit view only.
         SetRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", "E:\\Apps\\QVB",
                           KEY_ALL_ACCESS | KEY_WOW64_64KEY);
       },
       "C:\\Program Files\\Quenvo VPN Browser\\", false},
  };
  for (const TCase& c : cases) {
    TFakePlatformScope fresh;
    c.Arrange();
    // The flag starts opposite to the expected value, so the check proves GetDefaultInstallPath
    // writes it in every case.
    bool installed = !c.Installed;
    EXPECT_EQ(Loc().GetDefaultInstallPath(installed), c.Folder) << c.Name;
    EXPECT_EQ(installed, c.Installed) << c.Name;
  }
}

// ---- folder texts ----

TEST_F(InstallLocationTest, AppendProductFolderAddsItOnceWhateverTheCase) {
  // The product folder is added after a trailing separator, or after one added for the drive. If
  // the last component already matches the product name, ignoring case, the text is returned as it
  // is, without a separator added.
  const std::pair<const char*, const char*> cases[] = {
      {"D:\\Games", "D:\\Games\\Quenvo VPN Browser\\"},
      {"D:\\Games\\", "D:\\Games\\Quenvo VPN Browser\\"},
      {"D:\\games\\quenvo vpn browser", "D:\\games\\quenvo vpn browser"},
      {"D:\\Quenvo VPN Browser\\", "D:\\Quenvo VPN Browser\\"},
      {"C:", "C:\\Quenvo VPN Browser\\"},
      {"C:\\", "C:\\Quenvo VPN Browser\\"},
  };
  for (const auto& [text, folder] : cases)
    EXPECT_EQ(TInstallLocation::AppendProductFolder(text), folder) << text;
}

// One folder text per case, with a shared set of drives: D is fixed and large, E is removable, F
// is fixed with 100 MB, and D has a file named Blocked. Step 0 means accepted.
TEST_F(InstallLocationTest, InstallChecksDecideInTheirOrder) {
  Drives().AddDrive("D:", TDriveType::Fixed, 10 * kGB);
  Drives().AddDrive("E:", TDriveType::Removable, 10 * kGB);
  Drives().AddDrive("F:", TDriveType::Fixed, 100 * kMB);
  // A plain file where a folder is needed makes creating anything below it fail.
  Files().AddFile("D:\\Blocked", "a file where a folder should go");
  struct TCase {
    const char* Text;
    int Step;
    const char* Result;  // InstallPath when accepted, else the log line
  };
  // Blanks around each component are trimmed, forward slashes and '|' fail step 1, and UNC,
  // removable, relative and empty texts fail step 2. "C:Apps" fails step 3, and a file blocking
  // the path fails step 5 after the product folder has been added. F's 100 MB fails step 7 with no
  // log line. The log numbers for steps 1 and 2 are 0 and 1.
  const TCase cases[] = {
      {"D:\\Games", 0, "D:\\Games\\Quenvo VPN Browser\\"},
      {"D:\\games\\quenvo vpn browser", 0, "D:\\games\\quenvo vpn browser\\"},
      {"C:", 0, "C:\\Quenvo VPN Browser\\"},
      {"C:\\ Apps \\ X ", 0, "C:\\Apps\\X\\Quenvo VPN Browser\\"},
      {"  D:\\Games  ", 0, "D:\\Games\\Quenvo VPN Browser\\"},
      {"C:/Apps", 1, "0 FInstallPath: C:/Apps"},
      {"D:\\A|B", 1, "0 FInstallPath: D:\\A|B"},
      {"\\\\server\\share\\x", 2, "1 FInstallPath: \\\\server\\share\\x"},
      {"E:\\Apps", 2, "1 FInstallPath: E:\\Apps"},
      {"Games", 2, "1 FInstallPath: Games"},
      {"", 2, "1 FInstallPath: "},
      {"C:Apps", 3, "3 FInstallPath: C:Apps"},
      {"D:\\Blocked\\X", 5, "5 FInstallPath: D:\\Blocked\\X\\Quenvo VPN Browser\\"},
      {"F:\\Apps", 7, ""},
  };
  // The true argument keeps folders that the checks create, which the FolderExists check after the
  // loop depends on.
  for (const TCase& c : cases) {
    // Here an existing product folder at the end gets a trailing separator, unlike
    // AppendProductFolder.
    const TInstallFolderCheck check = TInstallLocation::CheckInstallFolder(c.Text, true);
    EXPECT_EQ(check.FailedStep, c.Step) << c.Text;
    EXPECT_EQ(c.Step == 0 ? check.InstallPath : check.LogLine, c.Result) << c.Text;
  }
  // Only the accepted "D:\\Games" case leaves its folder behind, because the checks ran with keep
  // set to true.
  EXPECT_TRUE(Files().FolderExists("D:\\Games\\Quenvo VPN Browser"));
}

// With keep set to false, every folder the checks create is removed again, whether the check
// passes or fails. Folders that existed before, like D:\\Existing, stay.
TEST_F(InstallLocationTest, ACheckThatKeepsNothingLeavesNoNewFolderBehind) {
  Drives().AddDrive("D:", TDriveType::Fixed, 10 * kGB);
  Drives().AddDrive("F:", TDriveType::Fixed, 100 * kMB);
  Files().ForceFolders("D:\\Existing");
  Files().AddFile("D:\\Existing\\Blocked", "file");
  // A nested path whose parents do not exist still passes. Its creation is tried and then undone.
  EXPECT_EQ(TInstallLocation::CheckInstallFolder("D:\\Existing\\New\\Deeper", false).FailedStep, 0);
  EXPECT_EQ(TInstallLocation::CheckInstallFolder("D:\\Existing\\Blocked\\X", false).FailedStep, 5);
  EXPECT_EQ(TInstallLocation::CheckInstallFolder("F:\\Apps", false).FailedStep, 7);
  EXPECT_TRUE(Files().FolderExists("D:\\Existing"));
  EXPECT_FALSE(Files().FolderExists("D:\\Existing\\New"));
  EXPECT_FALSE(Files().FolderExists("F:\\Apps"));
}

// ---- the install buttons ----

TEST_F(InstallLocationTest, InstallWithOptionsAcceptsSavesAndBegins) {
  Drives().AddDrive("D:", TDriveType::Fixed, 10 * kGB);
  Edit().SetText("D:\\Games");
  // The button starts disabled, so the test can show it is left alone on success and enabled again
  // only on refusal.
  Ctl<TRdImageButton>("btnOptionInstall").SetEnabled(false);
  Loc().InstallWithOptions();
  EXPECT_EQ(Run().FInstallPath, "D:\\Games\\Quenvo VPN Browser\\");
  EXPECT_EQ(Edit().Text(), "D:\\Games\\Quenvo VPN Browser\\");
  EXPECT_EQ(Begun, 1);
  EXPECT_TRUE(Notices.empty());
  // On success the install folder is written to the user config under Option/InstallPath. A
  // refusal writes no config file at all.
  TSafeIniFile ini(Controller().UserConfig().FileName());
  EXPECT_EQ(ini.ReadString("Option", "InstallPath", "?"), "D:\\Games\\Quenvo VPN Browser\\");
}

// A removable drive fails step 2. The field goes back to the default folder, both install controls
// are enabled again, and the refusal is logged.
TEST_F(InstallLocationTest, InstallWithOptionsRefusesAFolderOffTheFixedDrives) {
  Drives().AddDrive("E:", TDriveType::Removable, 10 * kGB);
  Edit().SetText("E:\\Apps");
  Ctl<TRdImageButton>("btnOptionInstall").SetEnabled(false);
  Ctl<TRdImageButton>("lbl_AgreenInstall").SetEnabled(false);
  Loc().InstallWithOptions();
  EXPECT_EQ(Begun, 0);
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0], kPathInvalid);
  // The field is reset to the default install folder, not kept as typed.
  EXPECT_EQ(Edit().Text(), "C:\\Program Files\\Quenvo VPN Browser\\");
  EXPECT_TRUE(Ctl<TRdImageButton>("btnOptionInstall").Enabled());
  EXPECT_TRUE(Ctl<TRdImageButton>("lbl_AgreenInstall").Enabled());
  EXPECT_NE(Log().find("1 FInstallPath: E:\\Apps"), std::string::npos);
  // Nothing is saved to the user config when the folder is refused.
  EXPECT_FALSE(Files().FileExists(Controller().UserConfig().FileName()));
}

// A file named Blocked on D makes step 5 fail. The test then expects the empty default folder
// under C, made earlier, to be removed.
TEST_F(InstallLocationTest, AFolderThatCannotBeCreatedRemovesTheEmptyDefaultFolder) {
  Drives().AddDrive("D:", TDriveType::Fixed, 10 * kGB);
  Files().AddFile("D:\\Blocked", "file");
  Files().ForceFolders("C:\\Program Files\\Quenvo VPN Browser");
  Edit().SetText("D:\\Blocked");
  Loc().InstallWithOptions();
  EXPECT_EQ(Begun, 0);
  EXPECT_EQ(Notices, std::vector<std::string>{kPathInvalid});
  EXPECT_NE(Log().find("5 FInstallPath: D:\\Blocked\\Quenvo VPN Browser\\"), std::string::npos);
  EXPECT_FALSE(Files().FolderExists("C:\\Program Files\\Quenvo VPN Browser"));
  EXPECT_EQ(Edit().Text(), "C:\\Program Files\\Quenvo VPN Browser\\");
}

// The folder passes every check except free space. The install does not start, and the field is
// reset and fully selected so the user can type over it.
TEST_F(InstallLocationTest, APartitionWithoutTheSpaceResetsTheFieldAndStays) {
  Drives().AddDrive("D:", TDriveType::Fixed, 100 * kMB);
  Edit().SetText("D:\\Games");
  Ctl<TRdImageButton>("btnOptionInstall").SetEnabled(false);
  Loc().InstallWithOptions();
  EXPECT_EQ(Begun, 0);
  EXPECT_EQ(Notices, std::vector<std::string>{kNoSpace});
  EXPECT_EQ(Edit().Text(), "C:\\Program Files\\Quenvo VPN Browser\\");
  // Select all makes the selected text equal to the whole field.
  EXPECT_EQ(Edit().SelText(), Edit().Text()) << "all of it selected, to be typed over";
  EXPECT_TRUE(Ctl<TRdImageButton>("btnOptionInstall").Enabled());
}

// InstallNow adds only a trailing separator, not the product folder, to a folder that already ends
// in it. Unlike InstallWithOptions, it does not create the folder.
TEST_F(InstallLocationTest, InstallNowAddsTheTrailingSeparatorOrRefuses) {
  Drives().AddDrive("D:", TDriveType::Fixed, 10 * kGB);
  Drives().AddDrive("E:", TDriveType::Removable, 10 * kGB);
  Edit().SetText("D:\\Quenvo VPN Browser");
  Loc().InstallNow();
  EXPECT_EQ(Run().FInstallPath, "D:\\Quenvo VPN Browser\\");
  EXPECT_EQ(Begun, 1);
  // The folder is left to be created later, when the download starts.
  EXPECT_FALSE(Files().FolderExists("D:\\Quenvo VPN Browser"));  // created when the download starts

  // Begun stays at 1, which shows the refused second attempt did not start an install.
  Edit().SetText("E:\\Apps ");
  Loc().InstallNow();
  EXPECT_EQ(Begun, 1);
  EXPECT_EQ(Notices, std::vector<std::string>{kPathInvalid});
  // A refusal here leaves the field's text alone, trailing blank included, while the options
  // button resets it.
  EXPECT_EQ(Edit().Text(), "E:\\Apps ");  // the text as it was
  EXPECT_NE(Log().find("1 FInstallPath: E:\\Apps"), std::string::npos);
}

// ---- the path field and Browse ----

TEST_F(InstallLocationTest, TypedAndPastedRefusedCharactersNeverReachTheField) {
  // Each key passes through the OnKeyPress filter set up in SetUp. '.', '/' and '?' are dropped
  // one at a time, so the field reads "D:\\My".
  Edit().SetText("");
  // Typed one by one, the full stop, slash and question mark are each refused and everything else
  // is kept.
  for (const char* key : {"D", ":", "\\", ".", "M", "/", "y", "?"}) {
    std::string typed = key;
    Edit().HandleKeyPress(typed);
  }
  EXPECT_EQ(Edit().Text(), "D:\\My");
  // SetText goes through OnChange, and so through edtPathChange, like a paste. Everything from the
  // first refused character on is cut: "D:\\My.Apps\\X" becomes "D:\\My".
  Edit().SetText("D:\\My.Apps\\X");
  EXPECT_EQ(Edit().Text(), "D:\\My");
  Edit().SetText("D:\\A;B");
  EXPECT_EQ(Edit().Text(), "D:\\A");
  Edit().SetText("D:\\Plain Folder\\X");
  EXPECT_EQ(Edit().Text(), "D:\\Plain Folder\\X");
}

// Only what the user types or pastes passes the filter; a folder the program puts into the
// field (default, relocated, the uninstall key's, picked) is kept whole, full stops included.
TEST_F(InstallLocationTest, OnlyTypedOrPastedTextIsCutAtARefusedCharacter) {
  // Act fills the field, either as the user would or through the program. Field is the text
  // expected after that, and Installed is FInstallPath after the options Install.
  struct TCase {
    const char* Name;
    std::function<void(TFakePlatform&)> Act;
    const char* Field;
    const char* Installed;  // FInstallPath after "Install" on the Options page
  };
  // Sends one key press per character, so a refused character drops only itself.
  auto type = [this](const std::string& keys) {
    for (char key : keys) {
      std::string typed(1, key);
      Edit().HandleKeyPress(typed);
    }
  };
  // Sends the whole text as one key press, so the filter cuts at the first refused character and
  // drops the rest.
  auto paste = [this](const std::string& text) {
    std::string pasted = text;  // one insertion, as a paste arrives
    Edit().HandleKeyPress(pasted);
  };
  // Typed "D:\\My.Apps 2" loses only the full stop. A paste is cut at its first refused character.
  // Text set by the program keeps its full stops. Text added after a program folder is filtered
  // only in its new part: typed "c.d" becomes "cd", and pasted "c.d\\e" becomes "c".
  const TCase cases[] = {
      {"typed", [&](auto&) { type("D:\\My.Apps 2"); }, "D:\\MyApps 2", "D:\\MyApps 2\\Quenvo VPN Browser\\"},
      {"pasted", [&](auto&) { paste("D:\\My.Apps\\X"); }, "D:\\My", "D:\\My\\Quenvo VPN Browser\\"},
      {"pasted with a quote", [&](auto&) { paste("D:\\A B\"C"); }, "D:\\A B",
       "D:\\A B\\Quenvo VPN Browser\\"},
      {"set by the program", [&](auto&) { Loc().SetPathText("D:\\Apps v1.5\\Quenvo VPN Browser\\"); },
       "D:\\Apps v1.5\\Quenvo VPN Browser\\", "D:\\Apps v1.5\\Quenvo VPN Browser\\"},
      {"typed after a folder set by the program",
       [&](auto&) {
         Loc().SetPathText("D:\\a.b\\");
         type("c.d");
       },
       "D:\\a.b\\cd", "D:\\a.b\\cd\\Quenvo VPN Browser\\"},
      {"pasted after a folder set by the program",
       [&](auto&) {
         Loc().SetPathText("D:\\a.b\\");
         paste("c.d\\e");
       },
       "D:\\a.b\\c", "D:\\a.b\\c\\Quenvo VPN Browser\\"},
      {"the uninstall key's folder",
       [&](auto&) {
         // The uninstall key's folder goes into the field through ShowInvalidPath and keeps its
         // full stop. The install then adds the product folder.
         SetRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", "D:\\Q.V B",
                           KEY_ALL_ACCESS | KEY_WOW64_32KEY);
         Loc().ShowInvalidPath(Loc().GetQMRSetupPath());
       },
       "D:\\Q.V B\\", "D:\\Q.V B\\Quenvo VPN Browser\\"},
      {"the relocated default folder",
       [&](TFakePlatform& fake) {
         // C has only 100 MB, so the default folder moves to D. The expected folder uses the
         // ProgramFilesNative folder's name, not the ProgramFiles one.
         fake.FakeFolders().SetFolder(TFolderKind::ProgramFiles, "C:\\Prog.Files v2 (x86)");
         fake.FakeFolders().SetFolder(TFolderKind::ProgramFilesNative, "C:\\Prog.Files v2");
         fake.FakeDrives().AddDrive("C:", TDriveType::Fixed, 100 * kMB);
         Loc().ShowInvalidPath(Loc().GetQMRSetupPath());
       },
       "D:\\Prog.Files v2\\Quenvo VPN Browser\\", "D:\\Prog.Files v2\\Quenvo VPN Browser\\"},
      {"picked",
       [&](auto&) {
         Chosen = "D:\\My.Games v2";
         Loc().btnBrosweClick();
       },
       "D:\\My.Games v2\\Quenvo VPN Browser\\", "D:\\My.Games v2\\Quenvo VPN Browser\\"},
  };
  // SCOPED_TRACE names the failing case. Each case gets a fresh fake platform with a large fixed D
  // and an empty field.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakePlatformScope fresh;
    fresh->FakeDrives().AddDrive("D:", TDriveType::Fixed, 10 * kGB);
    // Emptying the field through the program clears any text left by the previous case before Act
    // runs.
    Loc().SetPathText("");
    c.Act(fresh.Fake());
    EXPECT_EQ(Edit().Text(), c.Field);
    const int begun = Begun;
    Loc().InstallWithOptions();
    EXPECT_EQ(Begun, begun + 1);
    EXPECT_EQ(Run().FInstallPath, c.Installed);
  }
}

// The field's own edits (the clipboard's, those over a selection) pass the same filter: the
// first refused character of what came in and everything after it go.
TEST_F(InstallLocationTest, PastesCutsAndTypingOverASelectionPassTheFilter) {
  // Clipboard shortcuts need a window system. The headless one is installed here, and the previous
  // one is put back after the loop.
  auto previous = TWindowSystem::Install(std::make_unique<THeadlessWindowSystem>(TEventLoop::Main()));
  TClipboard& clipboard = TWindowSystem::Current().Clipboard();
  struct TCase {
    const char* Name;
    const char* Field;  // set by the program
    int Anchor, Caret;
    const char* ClipboardIn;
    std::vector<std::pair<uint16_t, uint32_t>> Keys;
    const char* Typed;
    const char* Result;
    const char* ClipboardOut;
  };
  // Anchor and Caret give the selection before the keys, ClipboardIn is the clipboard text before
  // them, and ClipboardOut is the clipboard text after. A paste at caret 3 of "D:\\" cuts at the
  // full stop. A paste at 4 of "D:\\AB" keeps only "x" and loses the "B" after it. Pasting over
  // characters 3 to 6 ("old") keeps "new" and drops "|er\\x".
  const TCase cases[] = {
      {"ctrl+v of a folder with a refused character",
       "D:\\",
       3,
       3,
       "Games\\New.Folder\\x",
       {{'V', ssCtrl}},
       "",
       "D:\\Games\\New",
       "Games\\New.Folder\\x"},
      {"a paste into the middle drops the rest",
       "D:\\AB",
       4,
       4,
       "x?y",
       {{VK_INSERT, ssShift}},
       "",
       "D:\\Ax",
       "x?y"},
      {"a paste over the selection", "D:\\old\\x", 3, 6, "new|er", {{'V', ssCtrl}}, "", "D:\\new", "new|er"},
      {"ctrl+a then typing replaces", "C:\\Program Files", 5, 5, "", {{'A', ssCtrl}}, "D", "D", ""},
      {"ctrl+a then a refused character changes nothing",
       "D:\\x",
       0,
       0,
       "",
       {{'A', ssCtrl}},
       "*",
       "D:\\x",
       ""},
      {"a cut keeps a program folder's full stop",
       "D:\\a.b\\cd",
       7,
       9,
       "",
       {{'X', ssCtrl}},
       "",
       "D:\\a.b\\",
       "cd"},
      {"backspace over a selection", "D:\\a.b\\cd", 3, 6, "", {{VK_BACK, 0}}, "", "D:\\\\cd", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Loc().SetPathText(c.Field);
    // Select counts from 0. In "D:\\a.b\\cd", positions 7 to 9 are "cd" and positions 3 to 6 are
    // "a.b".
    Edit().Select(c.Anchor, c.Caret);
    clipboard.SetText(c.ClipboardIn);
    // Keys go through HandleKeyDown, so Ctrl+V, Shift+Insert, Ctrl+A, Ctrl+X and Backspace act as
    // the edit's own commands.
    for (auto [key, shift] : c.Keys) Edit().HandleKeyDown(key, shift);
    // A typed character is sent only when the case has one. After Ctrl+A, "D" replaces the
    // selection, while a refused "*" leaves the selected text in place.
    if (*c.Typed) {
      std::string typed = c.Typed;
      Edit().HandleKeyPress(typed);
    }
    EXPECT_EQ(Edit().Text(), c.Result);
    EXPECT_EQ(clipboard.Text(), c.ClipboardOut);
  }
  // Puts the earlier window system back, so later tests do not run with this test's clipboard.
  TWindowSystem::Install(std::move(previous));
}

// A folder the program puts into the field with an invalid character is not cut either: both
// install buttons refuse it with the invalid-folder notice.
TEST_F(InstallLocationTest, AProgramFolderWithAnInvalidCharacterIsRefusedWhole) {
  Drives().AddDrive("D:", TDriveType::Fixed, 10 * kGB);
  // Runs once for each button. Both must refuse the whole text with the invalid-folder notice and
  // log it with number 0.
  for (bool options : {false, true}) {
    SCOPED_TRACE(options);
    Notices.clear();
    Loc().SetPathText("D:\\A|B.c\\");
    EXPECT_EQ(Edit().Text(), "D:\\A|B.c\\");
    // false selects InstallNow and true selects InstallWithOptions. Begun must stay 0 across both
    // passes.
    options ? Loc().InstallWithOptions() : Loc().InstallNow();
    EXPECT_EQ(Begun, 0);
    EXPECT_EQ(Notices, std::vector<std::string>{kPathInvalid});
    EXPECT_NE(Log().find("0 FInstallPath: D:\\A|B.c\\"), std::string::npos);
  }
}

// Browse asks with the installer title, adds the product folder to the picked folder, and sets
// both the field and FInstallPath. It also moves focus off the path field.
TEST_F(InstallLocationTest, BrowseTakesThePickedFolderWithTheProductFolder) {
  Drives().AddDrive("D:", TDriveType::Fixed, 10 * kGB);
  Edit().SetFocus();
  Chosen = "D:\\Games";
  Loc().btnBrosweClick();
  EXPECT_EQ(Titles, std::vector<std::string>{"Quenvo VPN Browser Installer"});
  EXPECT_EQ(Edit().Text(), "D:\\Games\\Quenvo VPN Browser\\");
  EXPECT_EQ(Run().FInstallPath, "D:\\Games\\Quenvo VPN Browser\\");
  // Focus must leave the edit after a pick.
  EXPECT_NE(Form().ActiveControl(), &Edit());

  // An empty answer from the picker changes nothing and shows no notice.
  Chosen = "";  // cancelled: the field stays as it is
  Loc().btnBrosweClick();
  EXPECT_EQ(Edit().Text(), "D:\\Games\\Quenvo VPN Browser\\");
  EXPECT_TRUE(Notices.empty());
}

// A picked removable folder fails step 2. The notice is shown, the field stays at the default, and
// the log gets "1 FInstallPath".
TEST_F(InstallLocationTest, BrowseRefusesAFolderOffTheFixedDrives) {
  Drives().AddDrive("E:", TDriveType::Removable, 10 * kGB);
  Chosen = "E:\\Stick";
  Loc().btnBrosweClick();
  EXPECT_EQ(Notices, std::vector<std::string>{kPathInvalid});
  EXPECT_EQ(Edit().Text(), "C:\\Program Files\\Quenvo VPN Browser\\");
  EXPECT_NE(Log().find("1 FInstallPath: E:\\Stick"), std::string::npos);
}

// ---- the Linux backend, on real folders ----

class InstallLocationLinuxTest : public TTempFolderTest {
 protected:
  // Tests are skipped when the temporary folder is not on a local fixed drive, because every check
  // here would fail step 2 there.
  void SetUp() override {
    TTempFolderTest::SetUp();
    // GTEST_SKIP returns from SetUp, and the test body then does not run.
    if (!TInstallLocation::IsLocalFixedDrive(FDir)) GTEST_SKIP() << FDir << " is not on a local fixed drive";
  }
};

// On Linux the separator is '/' and a backslash is an ordinary character. '*' and ';' fail step 1,
// a relative path fails step 3, and a path under a plain file fails step 5.
TEST_F(InstallLocationLinuxTest, ChecksWorkOnMountPointsAndSlashes) {
  WriteBytes(Path("file"), "x");
  struct TCase {
    std::string Text;
    int Step;
    std::string InstallPath;
  };
  // Blanks around each component are trimmed here as on Windows: "/ Apps / X " gives "/Apps/X/".
  const TCase cases[] = {
      {FDir + "/Games", 0, FDir + "/Games/Quenvo VPN Browser/"},
      {FDir + "/ Apps / X ", 0, FDir + "/Apps/X/Quenvo VPN Browser/"},
      {FDir + "/back\\slash", 0, FDir + "/back\\slash/Quenvo VPN Browser/"},
      {FDir + "/a*b", 1, ""},
      {FDir + "/a;b", 1, ""},
      {"relative/folder", 3, ""},
      {FDir + "/file/sub", 5, ""},
  };
  for (const TCase& c : cases) {
    const TInstallFolderCheck check = TInstallLocation::CheckInstallFolder(c.Text, false);
    EXPECT_EQ(check.FailedStep, c.Step) << c.Text;
    EXPECT_EQ(check.InstallPath, c.InstallPath) << c.Text;
  }
  // Nothing the checks created is left.
  EXPECT_FALSE(std::filesystem::exists(Path("Games")));
  // The checks ran with keep set to false, so neither accepted folder may still exist.
  EXPECT_FALSE(std::filesystem::exists(Path("Apps")));
}

TEST_F(InstallLocationLinuxTest, TheSeparatorIsNeverRefusedOnLinux) {
  // FilterRefusedChars cuts at the first full stop but lets the backslash through.
  EXPECT_EQ(TInstallLocation::FilterRefusedChars("/opt/a\\b/c.d"), "/opt/a\\b/c");
  EXPECT_FALSE(TInstallLocation::HasInvalidChars("/opt/a\\b"));
  EXPECT_TRUE(TInstallLocation::HasInvalidChars("/opt/a|b"));
  EXPECT_EQ(TInstallLocation::AppendProductFolder("/opt"), "/opt/Quenvo VPN Browser/");
}

// A full stop and a blank in a folder the program sets (here the default folder under a machine
// root such as a temporary folder "/tmp/a b.c/") survive into the install folder; typed or
// pasted text keeps the field's rule.
TEST_F(InstallLocationLinuxTest, AFolderWithAFullStopAndABlankIsKeptWhole) {
  // The folder's name has both a blank and a full stop, and it is made for real so that it can
  // serve as the system root below.
  const std::string odd = FDir + "/a b.c";
  std::filesystem::create_directories(odd);
  // FilterInput keeps only the part equal to the previous text as it is and filters the rest. With
  // an empty previous text the full stop in "a b.c" cuts the path to FDir + "/a b".
  EXPECT_EQ(TInstallLocation::FilterInput("", odd + "/x"), FDir + "/a b");
  // The prefix equal to the previous text keeps its full stop. Only the new "y.z" is cut, to "y".
  EXPECT_EQ(TInstallLocation::FilterInput(odd + "/", odd + "/y.z"), odd + "/y");
  // New text with a blank and a backslash but no refused character passes unchanged.
  EXPECT_EQ(TInstallLocation::FilterInput(odd + "/", odd + "/y z\\w"), odd + "/y z\\w");

  // QVB_SYSROOT is saved and restored by hand, because it outlives the fixture and would change
  // later tests.
  const char* old = getenv("QVB_SYSROOT");
  const std::string saved = old ? old : "";
  // With the root set to the odd folder, the default install folder becomes odd + "/opt/Quenvo VPN
  // Browser/".
  setenv("QVB_SYSROOT", odd.c_str(), 1);
  {
    // The braces end the controller's life before QVB_SYSROOT is restored.
    TInstallController run;
    TfrmQVBDownloader& form = run.Window();
    ASSERT_TRUE(form.LoadDescriptionResource("TfrmQVBDownloader"));
    TInstallLocation& location = run.Location();
    std::vector<std::string> notices;
    int begun = 0;
    location.OnNotice = [&](const std::string& text) { notices.push_back(text); };
    location.OnBeginInstall = [&] { ++begun; };
    // The default folder goes in through the program, so its blank and full stop stay, and
    // InstallNow accepts it with no notice.
    location.SetPathText(location.GetQMRSetupPath());
    const std::string folder = odd + "/opt/Quenvo VPN Browser/";
    EXPECT_EQ(form.Ctl<TRdEdit>("edtPath").Text(), folder);
    location.InstallNow();
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(run.Run().FInstallPath, folder);
    EXPECT_EQ(notices, std::vector<std::string>{});
  }
  // Restores the earlier value, or unsets the variable if there was none.
  old ? setenv("QVB_SYSROOT", saved.c_str(), 1) : unsetenv("QVB_SYSROOT");
}

// Free space is measured on the mount point that holds the temporary folder.
TEST_F(InstallLocationLinuxTest, FreeSpaceIsMeasuredOnTheMountPoint) {
  const std::string drive = TPlatform::Current().Drives().DriveOf(FDir);
  EXPECT_FALSE(TInstallLocation::DriveLacksSpace(drive, 1));
  // 2 to the power 62 bytes is about 4.6 exabytes, more than any real mount point can have free.
  EXPECT_TRUE(TInstallLocation::DriveLacksSpace(drive, int64_t(1) << 62));
  // /proc lacks space even for 1 byte because it is not a fixed drive.
  EXPECT_TRUE(TInstallLocation::DriveLacksSpace("/proc", 1));  // not a fixed drive
}

// The folder picker's chain with stand-in programs on PATH: the portal through gdbus when a
// session bus is named, else zenity.
class BrowseForFolderTest : public TTempFolderTest {
 protected:
  void SetUp() override {
    TTempFolderTest::SetUp();
    std::filesystem::create_directory(Path("bin"));
    FOldPath = getenv("PATH") ? getenv("PATH") : "";
    if (const char* bus = getenv("DBUS_SESSION_BUS_ADDRESS")) FOldBus = bus;
    setenv("PATH", (Path("bin") + ":/usr/bin:/bin").c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // Restores PATH and the bus address as they were before SetUp. The bus variable is unset again
  // if it was empty.
  void TearDown() override {
    setenv("PATH", FOldPath.c_str(), 1);
    if (FOldBus.empty())
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      setenv("DBUS_SESSION_BUS_ADDRESS", FOldBus.c_str(), 1);
    TTempFolderTest::TearDown();
  }
  // Writes a /bin/sh script under bin/ and makes it executable, so popen or exec can find it on
  // PATH.
  void Program(const std::string& name, const std::string& body) {
    WriteBytes(Path("bin/" + name), "#!/bin/sh\n" + body);
    chmod(Path("bin/" + name).c_str(), 0755);
  }
  // A stand-in gdbus: monitor runs monitorCommand and stays, call answers the request handle
  // "/req/qvb", introspect prints introspection.
  void Portal(const std::string& monitorCommand, const std::string& introspection) {
    Program("gdbus", "case \"$1\" in\n  monitor) " + monitorCommand + "; exec sleep 5 ;;\n" +
                         "  call) echo \"(objectpath '/req/qvb',)\" ;;\n" + "  introspect) echo '" +
                         introspection + "' ;;\nesac\n");
  }
  std::string FOldPath, FOldBus;
};

TEST_F(BrowseForFolderTest, ZenityAnswersWithoutASessionBus) {
  Program("zenity", "printf '%s\\n' \"$@\" > \"" + Path("args") + "\"\necho '/home/ann/Picked Folder'\n");
  Program("gdbus", "echo called > \"" + Path("gdbus-called") + "\"\nexit 1\n");
  EXPECT_EQ(BrowseForFolder("Quenvo VPN Browser Installer"), "/home/ann/Picked Folder");
  // One argument per line, exactly as zenity received them.
  EXPECT_EQ(ReadBytes(Path("args")), "--file-selection\n--directory\n--title=Quenvo VPN Browser Installer\n");
  // No marker file means gdbus was never run.
  EXPECT_FALSE(std::filesystem::exists(Path("gdbus-called")));
}

// The answer comes only through the picker's own output: answer files planted under the names
// the picker once used are not read, and the picker leaves no file in the temporary folder.
TEST_F(BrowseForFolderTest, APlantedAnswerFileIsNeverTheAnswer) {
  // TMPDIR points at a test folder so the names built from the process id below land where the
  // test can list them.
  std::filesystem::create_directory(Path("tmp"));
  const char* oldTmp = getenv("TMPDIR");
  const std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", Path("tmp").c_str(), 1);
  // The planted files use the process id, so they match the names the picker would have used for
  // this process.
  const std::string base = Path("tmp/qvb-browse-") + std::to_string(getpid());
  WriteBytes(base + ".txt", "path:/planted");
  WriteBytes(base + ".sh", "printf 'path:/planted'\n");
  // Another user writes an answer under the old name while the picker is open; it is cancelled.
  Program("zenity", "printf 'path:/planted' > '" + base + ".txt'\nexit 1\n");
  EXPECT_EQ(BrowseForFolder("t"), "");
  Program("zenity", "echo '/home/ann/Chosen.Folder v2'\n");
  // A folder with a full stop and a blank comes back as zenity printed it.
  EXPECT_EQ(BrowseForFolder("t"), "/home/ann/Chosen.Folder v2");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(Path("tmp")))
    left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  const std::string pid = std::to_string(getpid());
  // Only the two planted files remain, so the picker itself creates nothing in TMPDIR.
  EXPECT_EQ(left, (std::vector<std::string>{"qvb-browse-" + pid + ".sh", "qvb-browse-" + pid + ".txt"}));
  EXPECT_EQ(ReadBytes(base + ".txt"), "path:/planted");
  oldTmp ? setenv("TMPDIR", savedTmp.c_str(), 1) : unsetenv("TMPDIR");
}

TEST_F(BrowseForFolderTest, ZenityCancelledGivesNothing) {
  Program("zenity", "exit 1\n");
  EXPECT_EQ(BrowseForFolder("t"), "");
}

TEST_F(BrowseForFolderTest, ThePortalsAnswerIsDecodedFromItsFileUri) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  // The monitor's line is the portal's Response signal, and the introspection text names the
  // Request interface.
  Portal(
      "echo \"/req/qvb: org.freedesktop.portal.Request.Response (uint32 0, "
      "{'uris': <['file:///home/ann/My%20Games']>, 'choices': <@a(ss) []>})\"",
      "interface org.freedesktop.portal.Request {");
  Program("zenity", "echo /wrong\n");
  EXPECT_EQ(BrowseForFolder("t"), "/home/ann/My Games");
}

// The monitor command ":" prints nothing and the introspection lacks the Request interface, so the
// picker falls back to zenity.
TEST_F(BrowseForFolderTest, APortalRequestClosedWithoutAnAnswerFallsBackToZenity) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  Portal(":", "node {");  // the request object is gone and no answer came
  Program("zenity", "echo /home/ann/Zenity\n");
  EXPECT_EQ(BrowseForFolder("t"), "/home/ann/Zenity");
}

// Without zenity the picker asks kdialog; both open at the start folder when one is given.
TEST_F(BrowseForFolderTest, KdialogWithoutZenityAndTheStartFolder) {
  // PATH includes /usr/bin and /bin, so a real zenity there would answer before the kdialog case
  // could run.
  if (std::filesystem::exists("/usr/bin/zenity") || std::filesystem::exists("/bin/zenity"))
    GTEST_SKIP() << "a real zenity on this machine would answer first";
  struct TCase {
    const char* Program;
    const char* Start;
    const char* Args;
  };
  const TCase cases[] = {
      {"zenity", "/srv/data", "--file-selection\n--directory\n--title=Pick one\n--filename=/srv/data/\n"},
      {"kdialog", "/srv/data", "--title\nPick one\n--getexistingdirectory\n/srv/data\n"},
      {"kdialog", "", "--title\nPick one\n--getexistingdirectory\n/home/ann\n"},
  };
  // HOME is set to /home/ann, because kdialog is expected to start there when no start folder is
  // given.
  const char* oldHome = getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", "/home/ann", 1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " " + c.Start);
    std::filesystem::remove(Path("bin/zenity"));
    std::filesystem::remove(Path("bin/kdialog"));
    Program(c.Program,
            "printf '%s\\n' \"$@\" > \"" + Path("args") + "\"\necho '/home/ann/From " + c.Program + "'\n");
    EXPECT_EQ(TPlatform::Current().FolderPicker().PickFolder("Pick one", c.Start),
              std::string("/home/ann/From ") + c.Program);
    EXPECT_EQ(ReadBytes(Path("args")), c.Args);
  }
  oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

// What the platform's picker answers reaches the caller only up to the picker's path limit of
// 260 UTF-16 units; the title is the one asked for, the picker opens where it likes.
TEST(BrowseForFolderLimit, AnswersLongerThanThePathLimitAreDropped) {
  // A fake picker answers in place of the real one and records each request's title and start
  // folder.
  TFakePlatformScope fake;
  struct TCase {
    std::string Answer;
    std::string Expected;
  };
  std::string wide;
  // Each "é" is two UTF-8 bytes but one UTF-16 unit, so the cases test units, not bytes.
  for (int i = 0; i < 130; ++i) wide += "\xC3\xA9";  // 130 units in 260 bytes
  // "/" plus 259 'a' is 260 units and passes; 261 units are dropped. "/" plus 130 "é" is 131 units
  // and passes; adding 130 'b' makes 261 units, which is dropped.
  const TCase cases[] = {
      {"", ""},
      {"/" + std::string(259, 'a'), "/" + std::string(259, 'a')},
      {"/" + std::string(260, 'a'), ""},
      {"/" + wide, "/" + wide},
      {"/" + wide + std::string(130, 'b'), ""},
  };
  for (const TCase& c : cases) {
    fake->FakeFolderPicker().SetAnswer(c.Answer);
    EXPECT_EQ(BrowseForFolder("Quenvo VPN Browser Installer"), c.Expected) << c.Answer.size();
  }
  // One request per case, including the empty answer. The first request carries the asked title
  // and an empty start folder.
  ASSERT_EQ(fake->FakeFolderPicker().Requests().size(), std::size(cases));
  EXPECT_EQ(fake->FakeFolderPicker().Requests()[0].Title, "Quenvo VPN Browser Installer");
  EXPECT_EQ(fake->FakeFolderPicker().Requests()[0].StartFolder, "");
}

// ---- qvbtool installpath ----

struct TToolRun {
  // -1 stays when popen fails or the tool does not exit normally.
  int ExitCode{-1};
  std::string Output;
};

// Runs qvbtool installpath through the shell and returns its exit code and standard output.
// Standard error is thrown away.
TToolRun RunInstallpath(const std::string& text) {
  std::string quoted = "'";
  // Each single quote becomes '\'' inside a single-quoted word, so a'b becomes 'a'\''b' and
  // reaches the tool as one argument.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  const std::string command = std::string(QVBTOOL_PATH) + " installpath " + quoted + " 2>/dev/null";
  TToolRun run;
  // Reads the tool's standard output in chunks of up to 511 characters until end of file.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.Output += buffer;
  // pclose returns the wait status, and WEXITSTATUS turns it into the exit code.
  const int status = pclose(pipe);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The verb trims the blanks, prints the folder with the product folder added and a newline, exits
// 0, and creates nothing.
TEST_F(InstallLocationLinuxTest, InstallpathVerbPrintsTheFolderAndCreatesNothing) {
  const TToolRun run = RunInstallpath(FDir + "/ Games ");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, FDir + "/Games/Quenvo VPN Browser/\n");
  EXPECT_FALSE(std::filesystem::exists(Path("Games")));
}

// Each refusal exits 1 and starts its output with the step number and reason, followed by the
// invalid-folder notice.
TEST_F(InstallLocationLinuxTest, InstallpathVerbNamesTheRefusingStep) {
  WriteBytes(Path("file"), "x");
  struct TCase {
    std::string Text;
    const char* Expected;
  };
  // A relative path fails step 3, '|' fails step 1, a path under a plain file fails step 5, and
  // /proc fails step 2.
  const TCase cases[] = {
      {"relative", "refused at step 3 (not a folder of its own drive): "},
      {FDir + "/a|b", "refused at step 1 (invalid characters): "},
      {FDir + "/file/sub", "refused at step 5 (cannot be created): "},
      {"/proc/x", "refused at step 2 (not on a local fixed drive): "},
  };
  // rfind with position 0 finds a match only at the start, so a result of 0 means the output
  // begins with the expected text.
  for (const TCase& c : cases) {
    const TToolRun run = RunInstallpath(c.Text);
    EXPECT_EQ(run.ExitCode, 1) << c.Text;
    // The notice's text as the built-in English text words it.
    EXPECT_EQ(
        run.Output.rfind(std::string(c.Expected) + "The installation directory you entered is incorrect", 0),
        0u)
        << run.Output;
  }
  // A full stop is refused only while typing; the checks themselves accept it.
  const TToolRun dotted = RunInstallpath(FDir + "/My.Apps");
  // A full stop passes the checks themselves. It is refused only by the field's typing filter.
  EXPECT_EQ(dotted.ExitCode, 0);
  EXPECT_EQ(dotted.Output, FDir + "/My.Apps/Quenvo VPN Browser/\n");
  EXPECT_FALSE(std::filesystem::exists(Path("My.Apps")));
}

}  // namespace

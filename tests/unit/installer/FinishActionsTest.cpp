/*
 * Tests the actions of the installer's Finished page. It covers the start link handed to the
 * browser, where the browser is installed and keeps its data, and the success and failure forms of
 * the page. It also checks what FinishInstall writes, starts and logs before it ends the process.
 * The fixture clears two process-wide caches before and after each test, because values read once
 * are kept for the rest of the process. Ending the process throws TFakeExitNow on the fake
 * platform, so RunFinishInstall expects that throw and exactly one exit call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Installer/Downloader/Endpoints.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/FinishActions.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "service/ProductApi.h"
#include "service/QuenvoVPNConfig.h"
#include "support/InstallerLog.h"
#include "tests/unit/common/PeImageBuilder.h"
#include "tests/unit/installer/DownloaderWindowFixture.h"

namespace {

class FinishActionsTest : public TDownloaderWindowTest {
 protected:
  void SetUp() override {
    TDownloaderWindowTest::SetUp();
    TFinishActions::ResetBetaBrowserCache();
    TProductApi::ResetCaches();
    // The language support is started on the window and its language box before any captions are
    // compared with GetLangMsg.
    Form().Lang().StartUp(&Form(), Form().FindComponent("Cbx_Language"));
    ASSERT_FALSE(Form().GetDesktopFolder().empty());
    ASSERT_EQ(TPlatform::Current().Files().ForceFolders(Form().GetDesktopFolder()), 0);
  }
  void TearDown() override {
    TFinishActions::ResetBetaBrowserCache();
    TProductApi::ResetCaches();
    TDownloaderWindowTest::TearDown();
  }
  TFinishActions& Finish() { return Controller().FinishActions(); }
  std::string Browser() const { return std::string(kInstallPath) + "QuenvoVPNBrowser.exe"; }
  std::string ConfigFile() { return Finish().GetBrowserDataFolder() + "config.qvdt"; }
  std::string Config(const std::string& section, const std::string& key) {
    return TQuenvoVPNConfig(ConfigFile()).ReadString(section, key, "<none>");
  }
  std::string Log() { return Read(InstallerLogFolder() + "QMRInstaller_Downloader.log"); }
  // Runs FinishInstall, which ends the process (TFakeExitNow on the fake platform).
  void RunFinishInstall() {
    EXPECT_THROW(Finish().FinishInstall(), TFakeExitNow);
    EXPECT_EQ(Processes().ExitCalls(), 1);
  }
  // An installed browser is a PE image with the given major and minor version. The start link test
  // shows the last two version parts come out as 7.8.
  void InstallBrowser(uint16_t major = 3, uint16_t minor = 1) {
    TPeFixture pe;
    pe.Version[0] = major;
    pe.Version[1] = minor;
    Files().AddFile(Browser(), BuildPeImage(pe));
  }
};

// ---- start link

TEST_F(FinishActionsTest, StartLinkUsesTheRedirectBaseOfTheProductApi) {
  struct TCase {
    std::string PcDumpUrl;
    std::string Base;
  };
  const std::vector<TCase> cases = {
      {"", TEndpoints::RedirectUrl()},
      {"go.quenvo.test", "https://go.quenvo.test/appgoto?name=qvb"},
      {"go.quenvo.test/", "https://go.quenvo.test/appgoto?name=qvb"},
      {"https://go.quenvo.test", "https://go.quenvo.test/appgoto?name=qvb"},
      {"https://go.quenvo.test/r/", "https://go.quenvo.test/r/appgoto?name=qvb"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.PcDumpUrl);
    TProductApi::SetRedirectBase(c.PcDumpUrl);
    EXPECT_EQ(Finish().RedirectBase(), c.Base);
    EXPECT_EQ(Finish().StartLink(), c.Base + "&ver=1.0.0.0&lan=&to=install&ref=qvbInstall");
  }
  EXPECT_EQ(TEndpoints::RedirectUrl().find("https://"), 0u);
  EXPECT_NE(TEndpoints::RedirectUrl().find("/appgoto?name=qvb"), std::string::npos);
}

TEST_F(FinishActionsTest, StartLinkCarriesTheBrowserVersionAndItsCustomLanguage) {
  InstallBrowser(86, 2);
  // Lang.dat is read as UTF-16 LE, and its [CusLan] Name becomes the lan value.
  Files().AddFile(std::string(kInstallPath) + "Lang.dat", EncodeUtf16Le("[CusLan]\r\nName=Deutsch\r\n"));
  TProductApi::SetRedirectBase("go.quenvo.test");
  EXPECT_EQ(Finish().StartLink(),
            "https://go.quenvo.test/appgoto?name=qvb&ver=86.2.7.8&lan=Deutsch&to=install&ref=qvbInstall");
}

// ---- browser folders

TEST_F(FinishActionsTest, InstallLocationFromTheUninstallEntryElseProgramFiles) {
  EXPECT_EQ(Finish().GetBrowserInstallLocation(), "C:\\Program Files (x86)\\Quenvo VPN Browser\\");
  // The entry is written in the 32-bit registry view without a trailing backslash. The location
  // comes back with one added.
  SetRegistryString(HKEY_LOCAL_MACHINE,
                    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenvo VPN Browser_is1",
                    "InstallLocation", "D:\\Apps\\QVB", KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  EXPECT_EQ(Finish().GetBrowserInstallLocation(), "D:\\Apps\\QVB\\");
}

TEST_F(FinishActionsTest, BetaAnswerIsKeptOnceUpdateIniWasRead) {
  const std::string dataFolder =
      "C:\\Users\\TestUser\\AppData\\Local\\Quenvo VPN Browser\\User Data\\Default\\";
  const std::string updateIni = "C:\\Program Files (x86)\\Quenvo VPN Browser\\Update\\Update.ini";
  EXPECT_FALSE(Finish().IsBetaBrowser());
  EXPECT_EQ(Finish().GetBrowserDataFolder(), dataFolder);

  // While Update.ini is missing no answer is kept, so a file added later is noticed. Once it has
  // been read, the answer stays until the cache is reset.
  Files().AddFile(updateIni, "[Beta]\r\nver1=1\r\n");  // looked for again while it was missing
  EXPECT_TRUE(Finish().IsBetaBrowser());
  EXPECT_EQ(Finish().GetBrowserDataFolder(),
            "C:\\Users\\TestUser\\AppData\\Local\\Quenvo VPN Browser Beta\\User Data\\Default\\");

  Files().AddFile(updateIni, "[Beta]\r\nver1=0\r\n");
  EXPECT_TRUE(Finish().IsBetaBrowser()) << "kept for the rest of the process";
  TFinishActions::ResetBetaBrowserCache();
  EXPECT_FALSE(Finish().IsBetaBrowser());
  Files().AddFile(updateIni, "[Beta]\r\nver1=1\r\n");
  EXPECT_FALSE(Finish().IsBetaBrowser()) << "a value read once is kept, also when it said no";
}

// ---- the Finished page

TEST_F(FinishActionsTest, SuccessAndFailureFormsOfTheFinishedPage) {
  Finish().ShowSuccessPage();
  EXPECT_TRUE(Ctl<TControl>("btnFinished").Visible());
  EXPECT_TRUE(Ctl<TControl>("Rdbtn_FinishpgSetDefault").Visible()) << "another browser is the default";
  EXPECT_FALSE(Ctl<TControl>("Rdbtn_FinishpgClose").Visible());
  EXPECT_FALSE(Ctl<TControl>("Rdbtn_FinishpgFeedback").Visible());
  EXPECT_TRUE(Ctl<TControl>("btnClose").Enabled());
  EXPECT_EQ(Ctl<TControl>("lbl_FinishpgTitle").Caption(),
            Form().GetLangMsg("M_FinishpgSuccTitle", "Installation Completed!"));
  const std::string run = Ctl<TControl>("btnFinished").Caption();
  EXPECT_EQ(run, Form().GetLangMsg("M_FinishpgSuccRun", "Run Now"));
  // The description names the run button by its caption in double quotes.
  EXPECT_NE(Ctl<TControl>("lbl_FinishpgDes").Caption().find("\"" + run + "\""), std::string::npos);

  Finish().ShowFailurePage();
  EXPECT_FALSE(Ctl<TControl>("btnFinished").Visible());
  EXPECT_FALSE(Ctl<TControl>("Rdbtn_FinishpgSetDefault").Visible());
  EXPECT_TRUE(Ctl<TControl>("Rdbtn_FinishpgClose").Visible());
  EXPECT_TRUE(Ctl<TControl>("Rdbtn_FinishpgFeedback").Visible());
  // The failure form's close button takes its caption from the window close button's hint.
  EXPECT_EQ(Ctl<TControl>("Rdbtn_FinishpgClose").Caption(), Ctl<TControl>("btnClose").Hint());
  EXPECT_EQ(Ctl<TControl>("lbl_FinishpgTitle").Caption(),
            Form().GetLangMsg("M_FinishpgFailTitle", "Installation Failed!"));
}

TEST_F(FinishActionsTest, SetDefaultOfferIsHiddenWhenThisBrowserIsTheDefault) {
  InstallBrowser();
  // This browser counts as the default when the http UserChoice ProgID leads to an open command
  // that runs its exe.
  SetRegistryString(HKEY_CURRENT_USER,
                    "\\Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice",
                    "ProgID", "QVBHTML");
  SetRegistryString(HKEY_CURRENT_USER, "\\Software\\Classes\\QVBHTML\\shell\\open\\command", "",
                    "\"" + Browser() + "\" -- \"%1\"");
  Finish().ShowSuccessPage();
  EXPECT_FALSE(Ctl<TControl>("Rdbtn_FinishpgSetDefault").Visible());
}

TEST_F(FinishActionsTest, FeedbackOpensTheSupportPageAndKeepsTheInstallerOpen) {
  Finish().ShowFailurePage();
  Finish().Rdbtn_FinishpgFeedbackClick();
  ASSERT_EQ(Processes().ShellOpens().size(), 1u);
  EXPECT_EQ(Processes().ShellOpens()[0].Executable, TEndpoints::SupportUrl());
  EXPECT_EQ(Processes().ShellOpens()[0].Verb, "open");
  EXPECT_EQ(Processes().ShellOpens()[0].ShowCommand, 1);
  EXPECT_EQ(Processes().ExitCalls(), 0);
}

// ---- leaving the page

struct TFinishCase {
  const char* Name;
  bool BrowserInstalled;
  bool SetDefaultChecked;
  bool RunBrowser;
  int Status;                                                // 0: no "Status" value
  std::vector<std::pair<std::string, std::string>> Started;  // program, parameters
  // Whether SetDefaultBrowser=1 is expected in the browser config after the finish.
  bool DefaultWritten;
};

class FinishInstallTest : public FinishActionsTest, public ::testing::WithParamInterface<TFinishCase> {};

TEST_P(FinishInstallTest, SuccessFinishWritesTheLanguageStartsWhatWasAskedAndEnds) {
  const TFinishCase& c = GetParam();
  const std::string install = kInstallPath;
  if (c.BrowserInstalled) InstallBrowser();
  if (c.Status) SetRegistryInteger(HKEY_CURRENT_USER, "\\SOFTWARE\\Quenvo VPN Browser", "Status", c.Status);
  // A shortcut file from an earlier run must be removed by a successful finish.
  Files().AddFile(Finish().ShortcutFile(), "left by an earlier run");
  // A package downloader is put in place to show that the finish releases it.
  Run().FPackageDownloader = std::make_unique<TDownloader>();
  Finish().ShowSuccessPage();
  Ctl<TRdImageButton>("Rdbtn_FinishpgSetDefault").SetChecked(c.SetDefaultChecked);
  Run().FRunBrowser = c.RunBrowser;

  RunFinishInstall();

  // The window is hidden and shrunk to zero width before the process ends.
  EXPECT_FALSE(Form().Visible());
  EXPECT_EQ(Form().Width(), 0);
  EXPECT_FALSE(TPlatform::Current().Files().FileExists(Finish().ShortcutFile())) << "the shortcut is removed";
  EXPECT_FALSE(Run().FPackageDownloader);
  const auto& started = Processes().Started();
  ASSERT_EQ(started.size(), c.Started.size());
  for (size_t i = 0; i < started.size(); ++i) {
    EXPECT_EQ(started[i].Executable, install + c.Started[i].first);
    EXPECT_EQ(started[i].Parameters, c.Started[i].second);
    EXPECT_TRUE(started[i].ForUser) << "the browser must not run with the installer's rights";
    EXPECT_EQ(started[i].Folder, install);
    // Both 5 here and 1 in the feedback test are Windows show-window codes (SW_SHOW and
    // SW_SHOWNORMAL).
    EXPECT_EQ(started[i].ShowCommand, 5);
  }
  // The language is written only when the browser exe exists.
  EXPECT_EQ(Config("Main", "Language"), c.BrowserInstalled ? "English" : "<none>");
  EXPECT_EQ(Config("Installer", "SetDefaultBrowser"), c.DefaultWritten ? "1" : "<none>");

  const std::string log = Log();
  const size_t finished = log.find("********** Install Finished: " + install + "QuenvoVPNBrowser.exe");
  const size_t exists = log.find("********** Install Finished FileExists ExecSetupFunc " + install);
  const size_t end = log.find("********** Install Finished TerminateProcess");
  ASSERT_NE(finished, std::string::npos) << log;
  ASSERT_NE(end, std::string::npos) << log;
  // The log order is the finish line, then the FileExists line when the browser exists, then
  // TerminateProcess.
  if (c.BrowserInstalled) {
    EXPECT_LT(finished, exists);
    EXPECT_LT(exists, end);
  } else {
    EXPECT_EQ(exists, std::string::npos);
  }
}

const std::string kLink = TEndpoints::RedirectUrl() + "&ver=3.1.7.8&lan=&to=install&ref=qvbInstall";
// qvBInit.exe gets the install folder in quotes after /DefaultBrowser.
const std::string kInit =
    std::string("/DefaultBrowser /installdir=\"") + TDownloaderWindowTest::kInstallPath + "\"";

// Run now starts the browser with /InstallerStart and the quoted link. A checked set-default box
// starts qvBInit.exe first and writes SetDefaultBrowser. With Status 5 in the registry the browser
// starts with no parameters. Without the browser exe nothing starts and nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinishInstallTest,
    ::testing::Values(TFinishCase{"RunNowSetDefaultUnchecked",
                                  true,
                                  false,
                                  true,
                                  0,
                                  {{"QuenvoVPNBrowser.exe", "/InstallerStart \"" + kLink + "\""}},
                                  false},
                      TFinishCase{"ClosedWithTheCloseButton", true, false, false, 0, {}, false},
                      TFinishCase{
                          "SetDefaultCheckedClosed", true, true, false, 0, {{"qvBInit.exe", kInit}}, true},
                      TFinishCase{"SetDefaultCheckedRunNowStatus5",
                                  true,
                                  true,
                                  true,
                                  5,
                                  {{"qvBInit.exe", kInit}, {"QuenvoVPNBrowser.exe", ""}},
                                  true},
                      TFinishCase{"BrowserMissing", false, true, true, 0, {}, false}),
    [](const ::testing::TestParamInfo<TFinishCase>& info) { return std::string(info.param.Name); });

TEST_F(FinishActionsTest, FailureFinishLeavesTheInstallerShortcutAndStartsNothing) {
  InstallBrowser();
  Finish().ShowFailurePage();
  Run().FRunBrowser = true;

  RunFinishInstall();

  EXPECT_TRUE(Processes().Started().empty());
  EXPECT_EQ(Config("Main", "Language"), "<none>");
  EXPECT_EQ(Log().find("Install Finished"), std::string::npos) << "the failure form ends before the log";
  // Unlike a successful finish, the failure form leaves the shortcut file in place.
  EXPECT_TRUE(TPlatform::Current().Files().FileExists(Finish().ShortcutFile()));
}

TEST_F(FinishActionsTest, FailureCloseButtonLeavesTheShortcutAndEnds) {
  Finish().ShowFailurePage();
  EXPECT_THROW(Finish().Rdbtn_FinishpgCloseClick(), TFakeExitNow);
  EXPECT_EQ(Processes().ExitCalls(), 1);
  EXPECT_TRUE(TPlatform::Current().Files().FileExists(Finish().ShortcutFile()));
}

}  // namespace

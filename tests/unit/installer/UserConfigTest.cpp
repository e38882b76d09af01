/*
 * Tests TUserConfig on the downloader-window fixture: loading and saving the UTF-16LE user ini in
 * the download folder, defaults on a first run or an unreadable file, and replacement of a
 * remembered install folder that is too short or lacks space. It also covers removal of an empty
 * leftover folder and the install markers read from the current user's registry key. Loading sets
 * the bookmark box, the proxy edits and the install path, while saving writes every option back
 * and keeps entries it does not know. Location notices are collected in SetUp so that tests can
 * check that none were raised.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Installer/Downloader/InstallLocation.h"
#include "Installer/Downloader/UserConfig.h"
#include "platform/fake/FakeDebugOutput.h"
#include "platform/fake/FakeDrives.h"
#include "public/rdcontrol/controls/CheckBox.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/RdEdit.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "support/SafeIniFile.h"
#include "tests/unit/installer/DownloaderWindowFixture.h"

namespace {

constexpr int64_t kMB = 1024 * 1024;

class UserConfigTest : public TDownloaderWindowTest {
 protected:
  void SetUp() override {
    TDownloaderWindowTest::SetUp();
    // Notices from the install location are collected so that a test can require that none were
    // raised.
    Controller().Location().OnNotice = [this](const std::string& text) { Notices.push_back(text); };
  }
  TUserConfig& Config() { return Controller().UserConfig(); }
  std::string File() { return Config().FileName(); }
  // The file is written as UTF-16LE, the encoding the loader reads.
  void WriteFile(const std::string& text) { Files().AddFile(File(), EncodeUtf16Le(text)); }
  std::string Value(const std::string& section, const std::string& key) {
    TSafeIniFile ini;
    ini.LoadFromFile(File());
    // "<missing>" tells an absent key apart from an empty value.
    return ini.ReadString(section, key, "<missing>");
  }
  TRdImageButton& Icon() { return Ctl<TRdImageButton>("cbxCreateIcon"); }
  TRdImageButton& Taskbar() { return Ctl<TRdImageButton>("cbxTaskbar"); }
  TCheckBox& Bookmark() { return Ctl<TCheckBox>("cbxBookmark"); }
  TEdit& Proxy(const char* name) { return Ctl<TEdit>(name); }

  std::vector<std::string> Notices;
};

TEST_F(UserConfigTest, FirstRunGivesTheDefaultsAndTheFirstSaveWritesThem) {
  // Each box starts opposite to its default to show that loading resets it.
  Icon().SetChecked(false);
  Bookmark().SetChecked(true);
  Taskbar().SetChecked(false);
  FFake->FakeDebug().Clear();
  Config().LoadUserConfig();
  EXPECT_TRUE(Icon().Checked());
  EXPECT_FALSE(Bookmark().Checked());
  EXPECT_TRUE(Taskbar().Checked());
  EXPECT_EQ(Run().FInstallPath, kInstallPath);  // left to start-up
  const auto& lines = FFake->FakeDebug().Lines();
  // The trace steps logged when no config file exists.
  EXPECT_EQ(lines, (std::vector<std::string>{"LoadUserConfig: 1", "LoadUserConfig: 2", "LoadUserConfig: 2_1",
                                             "LoadUserConfig: 2_2"}));

  Config().SaveUserConfig();
  // The file name is the download folder plus a fixed name.
  ASSERT_EQ(File(), std::string(kDownloadPath) + "QVB1_UserConfig.ini");
  const std::pair<const char*, const char*> expected[] = {{"InstallPath", kInstallPath},
                                                          {"CreateDesktopIcon", "1"},
                                                          {"AddBookmark", "0"},
                                                          {"CreateTaskbar", "1"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(Value("Option", key), value) << key;
  EXPECT_EQ(Value("Proxy", "Host"), "");
  // Proxy defaults: empty fields and port 80.
  EXPECT_EQ(Value("Proxy", "Port"), "80");
  EXPECT_EQ(Value("Proxy", "User"), "");
  EXPECT_EQ(Value("Proxy", "Pass"), "");
}

TEST_F(UserConfigTest, LoadingReadsTheBookmarkAndProxyButNotTheVisibleBoxes) {
  // The file turns the icon and taskbar options off, yet loading keeps those visible boxes
  // checked.
  WriteFile(
      "[Option]\r\nInstallPath=C:\\Apps\\\r\nCreateDesktopIcon=0\r\nAddBookmark=1\r\nCreateTaskbar=0\r\n"
      "[Proxy]\r\nHost=proxy.local\r\nPort=3128\r\nUser=ann\r\nPass=secret\r\n");
  Config().LoadUserConfig();
  EXPECT_TRUE(Bookmark().Checked());
  EXPECT_TRUE(Icon().Checked());
  EXPECT_TRUE(Taskbar().Checked());
  EXPECT_EQ(Proxy("edtHost").Text(), "proxy.local");
  EXPECT_EQ(Proxy("edtPort").Text(), "3128");
  EXPECT_EQ(Proxy("edtUserName").Text(), "ann");
  EXPECT_EQ(Proxy("edtPwd").Text(), "secret");
  // The remembered folder reaches both the run state and the path edit.
  EXPECT_EQ(Run().FInstallPath, "C:\\Apps\\");
  EXPECT_EQ(Ctl<TRdEdit>("edtPath").Text(), "C:\\Apps\\");
}

TEST_F(UserConfigTest, ARememberedFolderIsReplacedWhenTooShortOrWithoutSpace) {
  struct TCase {
    const char* Remembered;
    const char* Result;
  };
  // C: lacks 500 MB, D: has it: the default install folder moves to D:.
  const TCase cases[] = {
      {"", "D:\\Program Files\\Quenvo VPN Browser\\"},
      {"D:", "D:\\Program Files\\Quenvo VPN Browser\\"},
      {" D:\\ ", "D:\\Program Files\\Quenvo VPN Browser\\"},
      {"C:\\Apps", "D:\\Program Files\\Quenvo VPN Browser\\"},
      {"D:\\Apps", "D:\\Apps\\"},
  };
  for (const TCase& c : cases) {
    // Drives are added again before each load.
    FFake->FakeDrives().AddDrive("C:", TDriveType::Fixed, 100 * kMB);
    // D: gets 10 GiB, well over the 500 MB needed.
    FFake->FakeDrives().AddDrive("D:", TDriveType::Fixed, 10LL << 30);
    WriteFile(std::string("[Option]\r\nInstallPath=") + c.Remembered + "\r\n");
    Config().LoadUserConfig();
    EXPECT_EQ(Run().FInstallPath, c.Result) << c.Remembered;
  }
  EXPECT_TRUE(Notices.empty());
}

TEST_F(UserConfigTest, AnEmptyLeftoverFolderIsRemovedAFullOneKept) {
  Files().ForceFolders("C:\\Empty");
  Files().AddFile("C:\\Full\\kept.txt", "x");
  WriteFile("[Option]\r\nInstallPath=C:\\Empty\r\n");
  Config().LoadUserConfig();
  // A remembered folder that exists but is empty is deleted on load; one holding files stays.
  EXPECT_FALSE(Files().FolderExists("C:\\Empty"));
  WriteFile("[Option]\r\nInstallPath=C:\\Full\r\n");
  Config().LoadUserConfig();
  EXPECT_TRUE(Files().FileExists("C:\\Full\\kept.txt"));
}

TEST_F(UserConfigTest, SavingTrimsTheProxyFieldsAndKeepsUnknownEntries) {
  WriteFile("[Option]\r\nExtra=keep me\r\nAddBookmark=1\r\n[Other]\r\nA=B\r\n");
  Proxy("edtHost").SetText("  proxy.local ");
  Proxy("edtPort").SetText(" 8080");
  Proxy("edtPwd").SetText("pw  ");
  Bookmark().SetChecked(false);
  Run().FInstallPath = "D:\\Games\\Quenvo VPN Browser\\";
  // Proxy text is trimmed on save, and keys and sections the saver does not know survive it.
  Config().SaveUserConfig();
  EXPECT_EQ(Value("Proxy", "Host"), "proxy.local");
  EXPECT_EQ(Value("Proxy", "Port"), "8080");
  EXPECT_EQ(Value("Proxy", "Pass"), "pw");
  EXPECT_EQ(Value("Option", "AddBookmark"), "0");
  EXPECT_EQ(Value("Option", "InstallPath"), "D:\\Games\\Quenvo VPN Browser\\");
  EXPECT_EQ(Value("Option", "Extra"), "keep me");
  EXPECT_EQ(Value("Other", "A"), "B");
}

TEST_F(UserConfigTest, AGarbageFileGivesTheDefaults) {
  // Bytes that do not parse as the expected ini, so loading must fall back to the defaults.
  const char garbage[] = "\xff\xfe\x00\xd8garbage\n[[[\n=x\n\x01\x02";
  Files().AddFile(File(), std::string(garbage, sizeof garbage - 1));
  Bookmark().SetChecked(true);
  Config().LoadUserConfig();
  EXPECT_FALSE(Bookmark().Checked());
  EXPECT_EQ(Proxy("edtPort").Text(), "80");
  Config().SaveUserConfig();
  EXPECT_EQ(Value("Proxy", "Port"), "80");
}

TEST_F(UserConfigTest, ADownloadFolderThatCannotBeMadeSavesNothing) {
  // Q: is not a fake drive, so the folder cannot be created and no file is written.
  Run().FDownloadPath = "Q:\\Nowhere\\";
  Config().SaveUserConfig();
  EXPECT_FALSE(Files().FileExists("Q:\\Nowhere\\QVB1_UserConfig.ini"));
}

TEST_F(UserConfigTest, InstallMarkersReadTheCurrentUsersValues) {
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    bool Finished;
    int Status;
  };
  // Only DWORD values under the current user's key count, and the key path matched whatever its
  // case. Missing, zero, string-typed or machine-wide values give false and status 1.
  const TCase cases[] = {
      {"nothing written", [] {}, false, 1},
      {"finished, status 3",
       [] {
         SetRegistryInteger(HKEY_CURRENT_USER, "Software\\Quenvo VPN Browser", "InstallFinished", 1);
         SetRegistryInteger(HKEY_CURRENT_USER, "SOFTWARE\\Quenvo VPN Browser", "Status", 3);
       },
       true, 3},
      {"finished 0",
       [] { SetRegistryInteger(HKEY_CURRENT_USER, "Software\\Quenvo VPN Browser", "InstallFinished", 0); },
       false, 1},
      {"values of the wrong type",
       [] {
         SetRegistryString(HKEY_CURRENT_USER, "Software\\Quenvo VPN Browser", "InstallFinished", "1");
         SetRegistryString(HKEY_CURRENT_USER, "Software\\Quenvo VPN Browser", "Status", "2");
       },
       false, 1},
      {"machine values do not count",
       [] {
         SetRegistryInteger(HKEY_LOCAL_MACHINE, "Software\\Quenvo VPN Browser", "InstallFinished", 1);
         SetRegistryInteger(HKEY_LOCAL_MACHINE, "Software\\Quenvo VPN Browser", "Status", 5);
       },
       false, 1},
  };
  for (const TCase& c : cases) {
    // A fresh fake platform per case keeps one case's registry values out of the next.
    TFakePlatformScope fresh;
    c.Arrange();
    EXPECT_EQ(TUserConfig::IsInstallFinished(), c.Finished) << c.Name;
    EXPECT_EQ(TUserConfig::GetBrowserStatus(), c.Status) << c.Name;
  }
}

}  // namespace

/*
 * Tests default-browser detection. GetDefaultBrowser reads a command from the registry by rules
 * that depend on the Windows version. ClassifyBrowserCommand then maps that command to a db code,
 * or returns the given default (4 here) when nothing decides. Each parameterized case writes
 * registry values and fake executables into TFakePlatformScope, in a UserChoice suite and a
 * StartMenu suite. Direct tests cover CommandExecutablePath, the two classification rule sets and
 * the platform's own default command. A last fixture maps Linux launcher commands with real files
 * in a temporary folder put on PATH.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/RegistryStore.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeSystemInfo.h"
#include "support/DefaultBrowser.h"

namespace {

// Passed as the own browser's executable name; a command naming it classifies as dbOwnBrowser.
const std::string kExe = "QuenvoVPNBrowser.exe";
const std::string kFirefox = "C:\\Program Files\\Mozilla Firefox\\firefox.exe";
const std::string kChrome = "C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe";
// Only a folder in this path names Opera. The UserChoice rules accept it as dbOpera, but the
// StartMenu rules do not (OperaNeedsItsExecutableName expects the default).
const std::string kOperaLauncher = "C:\\Users\\TestUser\\AppData\\Local\\Programs\\Opera\\launcher.exe";
const std::string kOpera = "C:\\Program Files\\Opera\\opera.exe";
const std::string kIe = "C:\\Program Files\\Internet Explorer\\iexplore.exe";
const std::string kOwn = "C:\\Program Files\\Quenvo\\QuenvoVPNBrowser.exe";

const std::string kUserChoice =
    "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";
const std::string kStartMenu = "SOFTWARE\\Clients\\StartMenuInternet";

TRegValue Sz(const std::string& text) {
  TRegValue value;
  value.Type = TRegType::Sz;
  value.Text = text;
  return value;
}

// Wraps the path in quotes and appends the arguments. Quoted(kFirefox, "") gives just the quoted
// path.
std::string Quoted(const std::string& path, const std::string& args = " -osint -url \"%1\"") {
  return "\"" + path + "\"" + args;
}

// One registry value to write: root, key, name ("" = default value), text, 32-bit view.
struct TValue {
  TRootKey Root;
  std::string Key;
  std::string Name;
  std::string Text;
  // When true, the value goes to the 32-bit registry view.
  bool View32{false};
};

struct TBrowserCase {
  const char* Name;
  TWindowsVersion Version;
  std::vector<TValue> Registry;
  // Each is added as a fake file, so the executable-exists check passes.
  std::vector<std::string> Files;  // executables that exist
  // A db code, or 4, the default handed to GetDefaultBrowser, when nothing decides.
  int Expected;
  friend void PrintTo(const TBrowserCase& c, std::ostream* os) { *os << c.Name; }
};

// Sets the user's http ProgID under UserChoice; the command is then looked up under that class
// name.
TValue ProgId(const std::string& id) {
  return {TRootKey::CurrentUser, kUserChoice, "ProgID", id};
}
TValue UserClassCommand(const std::string& id, const std::string& command) {
  return {TRootKey::CurrentUser, "Software\\Classes\\" + id + "\\shell\\open\\command", "", command};
}

class TDefaultBrowserTest : public ::testing::TestWithParam<TBrowserCase> {
 protected:
  TFakePlatformScope Fake;
};

TEST_P(TDefaultBrowserTest, FindsAndClassifiesTheCommand) {
  const TBrowserCase& c = GetParam();
  Fake->FakeSystem().SetVersion(c.Version);
  for (const TValue& v : c.Registry)
    ASSERT_TRUE(Fake->Registry().WriteValue(v.Root, v.Key, v.Name, Sz(v.Text), v.View32));
  for (const std::string& file : c.Files) Fake->FakeFiles().AddFile(file, "MZ");
  // 4 stands for "no browser found" and comes back unchanged when no rule decides.
  EXPECT_EQ(GetDefaultBrowser(4, kExe), c.Expected);
}

// The {6, 2, 8400} case below is an earlier Windows 8 build than kWin8, and it takes the StartMenu
// route.
const TWindowsVersion kWin10{10, 0, 19045}, kWin8{6, 2, 9200}, kWin7{6, 1, 7601}, kXp{5, 1, 2600};
// The class's AppUserModelID is read before its command. In the first case below, a command naming
// the kFirefox path still gives dbEdgeByIdentity.
const TValue kEdgeIdentity{TRootKey::CurrentUser, "Software\\Classes\\MSEdgeHTM\\Application",
                           "AppUserModelID", "Microsoft.MicrosoftEdge.Stable_8wekyb3d8bbwe!App"};
const TValue kHttpCommand{TRootKey::CurrentUser, "Software\\Classes\\http\\shell\\open\\command", "",
                          Quoted(kFirefox)};

// On Windows 10, a missing UserChoice keeps the default even though an http command exists, while
// the Windows 8 build 9200 reads that command. A missing executable keeps the default, except for
// the iexplore.exe command, which needs no file. When the user class has no command, the machine's
// SOFTWARE\Classes entry is read.
INSTANTIATE_TEST_SUITE_P(
    UserChoice, TDefaultBrowserTest,
    ::testing::Values(
        TBrowserCase{"EdgeByIdentityWithoutReadingTheCommand",
                     kWin10,
                     {ProgId("MSEdgeHTM"), kEdgeIdentity, UserClassCommand("MSEdgeHTM", Quoted(kFirefox))},
                     {kFirefox},
                     dbEdgeByIdentity},
        TBrowserCase{"IdentityOfAnotherApp",
                     kWin10,
                     {ProgId("AppX"),
                      {TRootKey::CurrentUser, "Software\\Classes\\AppX\\Application", "AppUserModelID",
                       "Microsoft.Windows.Photos"},
                      UserClassCommand("AppX", Quoted(kFirefox))},
                     {kFirefox},
                     dbFirefox},
        TBrowserCase{"Firefox",
                     kWin10,
                     {ProgId("FirefoxURL"), UserClassCommand("FirefoxURL", Quoted(kFirefox))},
                     {kFirefox},
                     dbFirefox},
        TBrowserCase{"MissingExecutableKeepsDefault",
                     kWin10,
                     {ProgId("FirefoxURL"), UserClassCommand("FirefoxURL", Quoted(kFirefox))},
                     {},
                     4},
        TBrowserCase{"InternetExplorerNeedsNoFile",
                     kWin10,
                     {ProgId("IE.HTTP"), UserClassCommand("IE.HTTP", kIe)},
                     {},
                     dbInternetExplorer},
        TBrowserCase{"ClassesRootWhenUserKeyIsMissing",
                     kWin10,
                     {ProgId("ChromeHTML"),
                      {TRootKey::LocalMachine, "SOFTWARE\\Classes\\ChromeHTML\\shell\\open\\command", "",
                       Quoted(kChrome, " -- \"%1\"")}},
                     {kChrome},
                     dbChrome},
        TBrowserCase{"OperaAnywhereInThePath",
                     kWin10,
                     {ProgId("OperaStable"), UserClassCommand("OperaStable", Quoted(kOperaLauncher))},
                     {kOperaLauncher},
                     dbOpera},
        TBrowserCase{"OwnBrowser",
                     kWin10,
                     {ProgId("QVB"), UserClassCommand("QVB", Quoted(kOwn))},
                     {kOwn},
                     dbOwnBrowser},
        TBrowserCase{"Windows10WithoutUserChoiceKeepsDefault", kWin10, {kHttpCommand}, {kFirefox}, 4},
        TBrowserCase{
            "Windows8WithoutUserChoiceReadsHttpCommand", kWin8, {kHttpCommand}, {kFirefox}, dbFirefox},
        TBrowserCase{
            "Windows8EarlyBuildTakesStartMenuRoute",
            {6, 2, 8400},
            {{TRootKey::CurrentUser, kStartMenu, "", "Opera"},
             {TRootKey::CurrentUser, kStartMenu + "\\Opera\\shell\\open\\command", "", Quoted(kOpera)}},
            {kOpera},
            dbOpera}),
    [](const auto& info) { return std::string(info.param.Name); });

// On Windows 7 the StartMenu client is tried first: a machine client is read only in the 32-bit
// view, and a client whose executable is missing falls through to UserChoice. Without a ProgID,
// the http command decides. On XP the http command beats the StartMenu client, and UserChoice is
// never read.
INSTANTIATE_TEST_SUITE_P(
    StartMenu, TDefaultBrowserTest,
    ::testing::Values(
        TBrowserCase{"UserClient",
                     kWin7,
                     {{TRootKey::CurrentUser, kStartMenu, "", "FIREFOX.EXE"},
                      {TRootKey::CurrentUser, kStartMenu + "\\FIREFOX.EXE\\shell\\open\\command", "",
                       Quoted(kFirefox, "")}},
                     {kFirefox},
                     dbFirefox},
        TBrowserCase{"MachineClientIn32BitView",
                     kWin7,
                     {{TRootKey::LocalMachine, kStartMenu, "", "Google Chrome", true},
                      {TRootKey::LocalMachine, kStartMenu + "\\Google Chrome\\shell\\open\\command", "",
                       Quoted(kChrome), true}},
                     {kChrome},
                     dbChrome},
        TBrowserCase{"MachineClientOnlyIn64BitViewIsNotSeen",
                     kWin7,
                     {{TRootKey::LocalMachine, kStartMenu, "", "Google Chrome"},
                      {TRootKey::LocalMachine, kStartMenu + "\\Google Chrome\\shell\\open\\command", "",
                       Quoted(kChrome)}},
                     {kChrome},
                     4},
        TBrowserCase{"OperaNeedsItsExecutableName",
                     kWin7,
                     {{TRootKey::CurrentUser, kStartMenu, "", "OperaStable"},
                      {TRootKey::CurrentUser, kStartMenu + "\\OperaStable\\shell\\open\\command", "",
                       Quoted(kOperaLauncher)}},
                     {kOperaLauncher},
                     4},
        TBrowserCase{"MissingExecutableFallsToUserChoice",
                     kWin7,
                     {{TRootKey::CurrentUser, kStartMenu, "", "FIREFOX.EXE"},
                      {TRootKey::CurrentUser, kStartMenu + "\\FIREFOX.EXE\\shell\\open\\command", "",
                       Quoted(kFirefox)},
                      ProgId("ChromeHTML"),
                      UserClassCommand("ChromeHTML", Quoted(kChrome))},
                     {kChrome},
                     dbChrome},
        TBrowserCase{
            "Windows7UserChoiceWithoutProgIdReadsHttpCommand", kWin7, {kHttpCommand}, {kFirefox}, dbFirefox},
        TBrowserCase{
            "XpHttpCommandFirst",
            kXp,
            {kHttpCommand,
             {TRootKey::CurrentUser, kStartMenu, "", "Chrome"},
             {TRootKey::CurrentUser, kStartMenu + "\\Chrome\\shell\\open\\command", "", Quoted(kChrome)}},
            {kFirefox, kChrome},
            dbFirefox},
        TBrowserCase{"XpNeverTakesUserChoice",
                     kXp,
                     {ProgId("FirefoxURL"), UserClassCommand("FirefoxURL", Quoted(kFirefox))},
                     {kFirefox},
                     4}),
    [](const auto& info) { return std::string(info.param.Name); });

// Leading blanks are skipped. A quoted path ends at its closing quote and is trimmed inside the
// quotes, and an unclosed quote takes the rest. An unquoted command is taken whole, arguments
// included. Blanks only, or empty quotes, give "".
TEST(DefaultBrowserClassification, ExecutablePathOfACommand) {
  const std::pair<std::string, std::string> cases[] = {
      {"  \"C:\\A B\\x.exe\" -url \"%1\"", "C:\\A B\\x.exe"},
      {"\" C:\\A\\x.exe \"", "C:\\A\\x.exe"},
      {"\"C:\\no closing quote.exe", "C:\\no closing quote.exe"},
      {"C:\\A\\x.exe -osint -url %1", "C:\\A\\x.exe -osint -url %1"},  // taken whole
      {"   ", ""},
      {"\"\" x", ""},
  };
  for (const auto& [command, path] : cases) EXPECT_EQ(CommandExecutablePath(command), path) << command;
}

TEST(DefaultBrowserClassification, QuotelessCommandWithArgumentsMatchesOnlyInternetExplorer) {
  TFakePlatformScope fake;
  fake->FakeFiles().AddFile(kFirefox, "MZ");
  fake->FakeFiles().AddFile(kIe, "MZ");
  for (auto rules : {TBrowserRules::StartMenu, TBrowserRules::UserChoice}) {
    // Unquoted, the whole command including "-osint -url %1" is taken as the path; no such file
    // exists, so the default comes back. The bare path does exist and matches.
    EXPECT_EQ(ClassifyBrowserCommand(kFirefox + " -osint -url %1", 4, kExe, rules), 4);
    EXPECT_EQ(ClassifyBrowserCommand(kFirefox, 4, kExe, rules), dbFirefox);
    EXPECT_EQ(ClassifyBrowserCommand(kIe + " %1", 4, kExe, rules), dbInternetExplorer);
    EXPECT_EQ(ClassifyBrowserCommand("", 4, kExe, rules), 4);
  }
  // An empty executable name matches nothing.
  fake->FakeFiles().AddFile("C:\\Apps\\other.exe", "MZ");
  // With an empty own-executable name the existing file still gives the default, rather than
  // dbOwnBrowser.
  EXPECT_EQ(ClassifyBrowserCommand("C:\\Apps\\other.exe", 4, "", TBrowserRules::StartMenu), 4);
}

TEST(DefaultBrowserPlatformCommand, EntersOnlyWhenTheRegistryNamesNoBrowser) {
  TFakePlatformScope fake;
  fake->FakeSystem().SetDefaultBrowserCommand("/usr/bin/firefox");
  // The fake file lets the platform command's executable check pass, so it classifies as dbFirefox
  // while the registry is empty.
  fake->FakeFiles().AddFile("C:\\usr\\bin\\firefox", "");
  EXPECT_EQ(GetDefaultBrowser(4, kExe), dbFirefox);
  // A command in the registry decides, even when it names no known browser.
  ASSERT_TRUE(fake->Registry().WriteValue(TRootKey::CurrentUser, kUserChoice, "ProgID", Sz("Other")));
  ASSERT_TRUE(fake->Registry().WriteValue(TRootKey::CurrentUser,
                                          "Software\\Classes\\Other\\shell\\open\\command", "",
                                          Sz("C:\\Other\\other.exe")));
  // Once the registry names a command, its answer stands, even though it is the default, and the
  // platform command is not consulted.
  EXPECT_EQ(GetDefaultBrowser(4, kExe), 4);
}

// Desktop launcher commands on the Linux file system: a throw-away folder on PATH.
class TLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps runs in separate processes from sharing one folder.
    FRoot = std::filesystem::temp_directory_path() / ("qvb-launcher-" + std::to_string(getpid()));
    // "My Apps" puts a blank in a path, and "home/operator" holds "opera" only inside a folder
    // name.
    for (const char* file :
         {"bin/firefox", "bin/google-chrome-stable", "bin/chromium", "bin/microsoft-edge-beta", "bin/opera",
          "bin/mybrowser", "My Apps/QuenvoVPNBrowser", "home/operator/bin/tool"}) {
      std::filesystem::create_directories((FRoot / file).parent_path());
      std::ofstream(FRoot / file) << "#!/bin/sh\n";
    }
    const char* path = getenv("PATH");
    FOldPath = path ? path : "";
    // PATH is set to the fake bin folder plus a folder that does not exist, so bare names resolve
    // only to the files made above.
    setenv("PATH", (FRoot.string() + "/bin:/nonexistent").c_str(), 1);
  }
  void TearDown() override {
    // When PATH was unset at the start, it is restored as an empty value rather than removed.
    setenv("PATH", FOldPath.c_str(), 1);
    std::filesystem::remove_all(FRoot);
  }
  std::string Root() const { return FRoot.string(); }
  std::filesystem::path FRoot;
  std::string FOldPath;
};

TEST_F(TLauncherTest, MapsLinuxExecutablesToTheBrowsersWindowsNames) {
  // A leading "env" and its VAR=value word are skipped to reach the program. A file that exists
  // but is unknown, a missing file, a name not on PATH, "" and a lone "env" all give the default
  // 4.
  const std::pair<std::string, int> cases[] = {
      {"firefox", dbFirefox},
      {"\"" + Root() + "/bin/firefox\" --new-window", dbFirefox},  // the temporary folder may hold a blank
      {"env MOZ_ENABLE_WAYLAND=1 firefox", dbFirefox},
      {"google-chrome-stable --incognito", dbChrome},
      {"chromium", dbChrome},
      {"microsoft-edge-beta", dbEdge},
      {"opera", dbOpera},
      {"\"" + Root() + "/My Apps/QuenvoVPNBrowser\"", dbOwnBrowser},
      {"\"" + Root() + "/home/operator/bin/tool\"", 4},  // "opera" inside a folder name is not Opera
      {"mybrowser", 4},
      {"/nonexistent/firefox", 4},  // the file must exist
      {"seamonkey", 4},             // not on PATH
      {"", 4},
      {"env", 4},
  };
  for (const auto& [command, expected] : cases)
    EXPECT_EQ(ClassifyLauncherCommand(command, 4, kExe), expected) << command;
}

}  // namespace

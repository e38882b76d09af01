// Sections: 1. the Finished page  2. leaving the page  3. the browser's files and folders.
#include "Installer/Downloader/FinishActions.h"

#include <exception>
#include <optional>

#include "Installer/Downloader/DownloadFlow.h"
#include "Installer/Downloader/Endpoints.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/InstallRun.h"
#include "Installer/Downloader/UserConfig.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/Image.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "service/ProductApi.h"
#include "service/QuenvoVPNConfig.h"
#include "support/DefaultBrowser.h"
#include "support/FileVersion.h"
#include "support/IniService.h"
#include "support/InstallerLog.h"
#include "support/Registry.h"
#include "support/SafeIniFile.h"
#include "support/ShellOpen.h"
#include "support/SystemQueries.h"

namespace {

// The uninstall entry GetBrowserInstallLocation opens in the 32-bit registry view.
const char* const kUninstallKey =
    "\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenvo VPN Browser_is1";
// Used both for the program-files fallback and, with " Beta" appended when IsBetaBrowser holds,
// for the profile folder.
const char* const kBrowserFolder = "Quenvo VPN Browser";

// A function-local static shared by IsBetaBrowser and ResetBetaBrowserCache. Empty means the file
// has not been read yet.
std::optional<int>& BetaValue() {
  static std::optional<int> value;
  return value;
}

// The separator picks the layout: '\\' selects the Windows profile path in GetBrowserDataFolder.
char Sep() {
  return TPlatform::Current().Files().Separator();
}

// The first "%s" of text replaced by value.
std::string FormatOne(std::string text, const std::string& value) {
  // Example: ("Click %s to enjoy yourself.", "\"Run Now\"") gives Click "Run Now" to enjoy
  // yourself. Text without "%s" comes back unchanged.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. The Finished page
// ---------------------------------------------------------------------------------------------

void TFinishActions::ShowFinishedPage() {
  FView.CloseButton().SetEnabled(true);
  FView.BackImage().Picture().Assign(FView.BackgroundImage().Picture());
  FView.SetActivePage(TInstallPage::Finished);
}

void TFinishActions::ShowSuccessPage() {
  FView.BringToFront();
  TControl& setDefault = FView.SetDefaultBox();
  // The checkbox appears only when GetDefaultBrowser reports some browser other than this one.
  setDefault.SetVisible(GetDefaultBrowser(4, BROWSER_EXE) != dbOwnBrowser);
  ShowFinishedPage();
  TControl& run = FView.RunButton();
  // The success form shows Run and hides Close. FinishInstall later tells the forms apart by
  // Close's visibility.
  run.Show();
  FView.FinishCloseButton().Hide();
  FView.FeedbackButton().Hide();

  // Read once so the button caption and the quoted name in the description match.
  const std::string runText = FView.GetLangMsg("M_FinishpgSuccRun", "Run Now");
  FView.FinishTitle().SetCaption(FView.GetLangMsg("M_FinishpgSuccTitle", "Installation Completed!"));
  FView.FinishDescription().SetCaption(
      FormatOne(FView.GetLangMsg("M_FinishpgSuccDes", "Click %s to enjoy yourself."), "\"" + runText + "\""));
  run.SetCaption(runText);
  setDefault.SetCaption(
      FView.GetLangMsg("M_FinishpgSuccSetDefault", "Make Quenvo VPN Browser as your default browser"));
}

void TFinishActions::ShowFailurePage() {
  FView.BringToFront();
  ShowFinishedPage();
  // Which form is showing is told later by the Close button's visibility (FinishInstall).
  TControl& close = FView.FinishCloseButton();
  TControl& feedback = FView.FeedbackButton();
  close.Show();
  feedback.Show();
  FView.RunButton().Hide();
  FView.SetDefaultBox().Hide();

  FView.FinishTitle().SetCaption(FView.GetLangMsg("M_FinishpgFailTitle", "Installation Failed!"));
  FView.FinishDescription().SetCaption(
      FView.GetLangMsg("M_FinishpgFailDes", "Please try again later,or contact our technical support."));
  // The Close button reuses the window close button's hint as its caption.
  close.SetCaption(FView.CloseButton().Hint());
  feedback.SetCaption(FView.GetLangMsg("M_FinishpgFailFeedback", "Send feedback"));
}

// ---------------------------------------------------------------------------------------------
// 2. Leaving the page
// ---------------------------------------------------------------------------------------------

std::string TFinishActions::ShortcutPath() const {
  return FView.GetDesktopFolder() + kShortcutName;
}

std::string TFinishActions::ShortcutFile() const {
  return FView.ShortcutFileOf(ShortcutPath());
}

void TFinishActions::LeaveShortcutAndEnd() {
  // The shortcut lets the user try again later; nothing of this may keep the process alive.
  try {
    // Exceptions are swallowed so EndProcess is reached. The method is declared noreturn, so
    // EndProcess is relied on not to return.
    SaveSettings();
    FView.CreateShortcut(ShortcutPath(), FView.ExecutablePath());
  } catch (const std::exception&) {
  }
  FView.EndProcess();
}

void TFinishActions::SaveSettings() {
  if (OnSaveSettings) OnSaveSettings();
}

void TFinishActions::StartProgram(const std::string& file, const std::string& parameters) {
  try {
    TStartRequest request;
    request.Executable = file;
    request.Parameters = parameters;
    request.Folder = FRun.FInstallPath;
    request.Verb = "Open";
    request.ShowCommand = 5;  // shown; the result is not examined
    request.ForUser = true;   // the browser and its helper run for the user, not as the installer
    // A failed start is swallowed, and the install finishes regardless.
    TPlatform::Current().Processes().Start(request);
  } catch (const std::exception&) {
  }
}

std::string TFinishActions::RedirectBase() const {
  std::string base = TProductApi::RedirectBase();
  // The built-in URL is returned as is, without the "appgoto?name=qvb" suffix added below.
  if (base.empty()) return TEndpoints::RedirectUrl();
  if (base.back() != '/') base += '/';
  // The scheme test searches the whole string, not only its start.
  if (base.find("https://") == std::string::npos) base = "https://" + base;
  return base + "appgoto?name=qvb";
}

std::string TFinishActions::StartLink() {
  // Values are joined with '&', continuing the query that the redirect base opens.
  return RedirectBase() + "&ver=" + GetBrowserVersion() + "&lan=" + GetBrowserCustomLanguage() +
         "&to=install&ref=qvbInstall";
}

void TFinishActions::FinishInstall() {
  TCCTrayIcon& tray = FView.Tray();
  // The window is hidden, the tray disabled and the window collapsed before any work, so nothing
  // of the window stays visible while the run ends.
  FView.HideWindow();
  tray.SetEnabled(false);
  FView.CollapseWindow();

  // LeaveShortcutAndEnd does not return, so everything below runs only for the success form.
  if (FView.FinishCloseButton().Visible()) LeaveShortcutAndEnd();  // failure form

  const std::string log = TDownloadFlow::LOG_FILE_NAME;
  const std::string browser = FRun.FInstallPath + BROWSER_EXE;
  WriteInstallerLog("********** Install Finished: " + browser, log);
  TFileSystem& files = TPlatform::Current().Files();
  try {
    // Removes the installer shortcut an earlier failed or cancelled run left on the desktop.
    const std::string shortcut = ShortcutFile();
    if (files.FileExists(shortcut)) files.DeleteFile(shortcut);
  } catch (const std::exception&) {
  }

  // The language, the default-browser request and the start all depend on the browser executable
  // being present in the install path.
  if (files.FileExists(browser)) {
    WriteInstallerLog("********** Install Finished FileExists ExecSetupFunc " + browser, log);
    SaveBrowserLanguage();
    FView.HideWindow();
    auto& setDefault = FView.SetDefaultBox();
    // Only when the box is shown (another browser is default) and checked. INIT_EXE gets the
    // install folder, and the request is recorded in config.qvdt.
    if (setDefault.Visible() && setDefault.Checked()) {
      StartProgram(FRun.FInstallPath + INIT_EXE, "/DefaultBrowser /installdir=\"" + FRun.FInstallPath + "\"");
      SaveSetDefaultBrowser();
    }
    if (FRun.FRunBrowser) {
      const std::string link = StartLink();
      // Status 5 starts the browser without arguments; any other status passes the start link
      // after /InstallerStart.
      if (TUserConfig::GetBrowserStatus() == 5) {
        StartProgram(browser, "");
      } else {
        StartProgram(browser, "/InstallerStart \"" + link + "\"");
      }
    }
  }

  try {
    SaveSettings();
    // Releases the package downloader inside the try so a failure there cannot stop EndProcess.
    FRun.FPackageDownloader.reset();
    tray.SetEnabled(false);
  } catch (...) {
    // the process must reach its end whatever happens here
  }
  WriteInstallerLog("********** Install Finished TerminateProcess", log);
  // Reached on every success path, because the steps above swallow their exceptions.
  FView.EndProcess();
}

void TFinishActions::Rdbtn_FinishpgCloseClick() {
  LeaveShortcutAndEnd();
}

void TFinishActions::Rdbtn_FinishpgFeedbackClick() {
  ShellOpen(TEndpoints::SupportUrl(), 1, nullptr, "", "", "open");
}

// ---------------------------------------------------------------------------------------------
// 3. The browser's files and folders
// ---------------------------------------------------------------------------------------------

void TFinishActions::SaveBrowserLanguage() {
  // The path comes from GetBrowserDataFolder, so the beta flag decides which profile receives the
  // language.
  TQuenvoVPNConfig(GetBrowserDataFolder() + "config.qvdt")
      .WriteString("Main", "Language", FView.CurrentLanguage());
}

void TFinishActions::SaveSetDefaultBrowser() {
  TQuenvoVPNConfig(GetBrowserDataFolder() + "config.qvdt").WriteString("Installer", "SetDefaultBrowser", "1");
}

std::string TFinishActions::GetBrowserCustomLanguage() {
  try {
    // The install location ends with a separator, so the file name is appended directly. Any
    // exception, including a failed load, gives an empty name.
    const std::string file = GetBrowserInstallLocation() + "Lang.dat";
    if (!TPlatform::Current().Files().FileExists(file)) return {};
    TSafeIniFile ini;
    ini.LoadFromFile(file);
    return ini.ReadString("CusLan", "Name", "");
  } catch (const std::exception&) {
    return {};
  }
}

std::string TFinishActions::GetBrowserVersion() {
  return GetFileVersionNumbers(FRun.FInstallPath + BROWSER_EXE, "1.0.0.0");
}

// Windows: profile + "\AppData\Local\Quenvo VPN Browser[ Beta]\User Data\Default\".
// POSIX: the invoking user's local data folder ($XDG_DATA_HOME, else ~/.local/share, as the
// platform's local application data answers it) + "/Quenvo VPN Browser[ Beta]/User Data/Default/",
// the place the Linux build of the browser keeps its profile.
std::string TFinishActions::GetBrowserDataFolder() {
  const char sep = Sep();
  // On Windows the base is built from the user profile. Elsewhere local application data is used
  // with its trailing separator stripped, so exactly one sep follows, giving e.g. base + "/Quenvo
  // VPN Browser Beta/User Data/Default/".
  const std::string base = sep == '\\'
                               ? GetSpecialFolder(TFolderKind::Profile) + "\\AppData\\Local"
                               : ExcludeTrailingPathDelimiter(GetSpecialFolder(TFolderKind::LocalAppData));
  const std::string product = IsBetaBrowser() ? std::string(kBrowserFolder) + " Beta" : kBrowserFolder;
  return base + sep + product + sep + "User Data" + sep + "Default" + sep;
}

// The setup's uninstall entry "InstallLocation" (32-bit view); else program files (on Linux
// /opt) + "Quenvo VPN Browser".
std::string TFinishActions::GetBrowserInstallLocation() {
  try {
    TRegistry registry(KEY_READ | KEY_WOW64_32KEY);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKeyReadOnly(kUninstallKey)) {
      const std::string location = registry.ReadString("InstallLocation");
      // A trailing delimiter is added so callers append file names directly. An empty value falls
      // through to the default below.
      if (!location.empty()) return IncludeTrailingPathDelimiter(location);
    }
  } catch (const std::exception&) {
    // a value of the wrong type counts as none
  }
  const char sep = Sep();
  return ExcludeTrailingPathDelimiter(GetSpecialFolder(TFolderKind::ProgramFiles)) + sep + kBrowserFolder +
         sep;
}

bool TFinishActions::IsBetaBrowser() {
  std::optional<int>& value = BetaValue();
  // Once a value is cached, the answer comes without touching the disk until
  // ResetBetaBrowserCache.
  if (value) return *value == 1;
  const char sep = Sep();
  const std::string file = GetBrowserInstallLocation() + "Update" + sep + "Update.ini";
  if (!TPlatform::Current().Files().FileExists(file)) return false;  // asked again next time
  // NOTE: read through the INI service: a TIniFile would create folders or clear attributes
  // of the browser's file just to look at one value.
  try {
    // A missing key reads as "0". Both this path and an exception cache a value, so the file is
    // read once, and only a value converting to 1 marks a beta.
    value = TIniService::ToInteger(TIniService::ReadString(file, "Beta", "ver1", "0"), 0);
  } catch (const std::exception&) {
    value = 0;
  }
  return *value == 1;
}

void TFinishActions::ResetBetaBrowserCache() {
  BetaValue().reset();
}

#pragma once
#include <string>

class TfrmQVBDownloader;

// The Finished page in its success and failure forms and the actions that end the run: the
// browser's configuration values, the default-browser request, the browser's start with its
// start link, the installer shortcut left on the desktop after a failure.
class TFinishActions {
 public:
  static constexpr const char* BROWSER_EXE = "QuenvoVPNBrowser.exe";
  static constexpr const char* INIT_EXE = "qvBInit.exe";

  explicit TFinishActions(TfrmQVBDownloader& form) : FForm(form) {}

  void ShowSuccessPage();
  void ShowFailurePage();
  [[noreturn]] void FinishInstall();
  void Rdbtn_FinishpgCloseClick();
  void Rdbtn_FinishpgFeedbackClick();

  // "Main"/"Language" := the current language in the browser's "config.qvdt".
  void SaveBrowserLanguage();
  // "Installer"/"SetDefaultBrowser" := "1" in the same file.
  void SaveSetDefaultBrowser();
  // "CusLan"/"Name" of "Lang.dat" in the browser's install location; empty when absent.
  std::string GetBrowserCustomLanguage();
  // The version numbers of the installed "QuenvoVPNBrowser.exe", "1.0.0.0" when it has none.
  std::string GetBrowserVersion();
  // The browser's profile folder, with a trailing separator.
  static std::string GetBrowserDataFolder();
  // The browser's install folder, with a trailing separator.
  static std::string GetBrowserInstallLocation();
  // [Beta] ver1=1 in the install location's "Update\Update.ini"; kept once the file was read.
  static bool IsBetaBrowser();
  static void ResetBetaBrowserCache();  // tests

  // The start link's prefix: the redirect base the product API supplied at start-up
  // (TProductApi::RedirectBase), else the built-in redirect URL.
  std::string RedirectBase() const;
  // The link the browser is started with after the install.
  std::string StartLink();
  // GetDesktopFolder + "Quenvo VPN Browser Installer.lnk", the name CreateShortcut is given.
  std::string ShortcutPath() const;
  // The file that shortcut is on disk (a desktop launcher for the ".lnk" name).
  std::string ShortcutFile() const;

 private:
  void ShowFinishedPage();
  [[noreturn]] void LeaveShortcutAndEnd();
  void StartProgram(const std::string& file, const std::string& parameters);

  TfrmQVBDownloader& FForm;
};

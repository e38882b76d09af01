#pragma once
#include <functional>
#include <string>

#include "Installer/Downloader/StageView.h"

class TCCTrayIcon;
class TControl;
class TImage;
class TInstallRun;
class TRdImageButton;

// What TFinishActions drives in the window: the Finished page's controls, the window's hiding,
// the language, and the desktop shortcut a failed run leaves.
class IFinishActionsView : public IStageView {
 public:
  virtual TControl& CloseButton() = 0;          // btnClose
  virtual TImage& BackImage() = 0;              // img_back
  virtual TImage& BackgroundImage() = 0;        // SubBg
  virtual TRdImageButton& SetDefaultBox() = 0;  // Rdbtn_FinishpgSetDefault
  virtual TControl& RunButton() = 0;            // btnFinished
  virtual TControl& FinishCloseButton() = 0;    // Rdbtn_FinishpgClose
  virtual TControl& FeedbackButton() = 0;       // Rdbtn_FinishpgFeedback
  virtual TControl& FinishTitle() = 0;          // lbl_FinishpgTitle
  virtual TControl& FinishDescription() = 0;    // lbl_FinishpgDes
  virtual TCCTrayIcon& Tray() = 0;
  virtual void HideWindow() = 0;
  // Leaves the window no size, so nothing of it shows while the run ends.
  virtual void CollapseWindow() = 0;
  virtual std::string CurrentLanguage() const = 0;
  virtual std::string GetDesktopFolder() const = 0;
  virtual bool CreateShortcut(const std::string& linkPath, const std::string& targetPath) = 0;
  // The file a shortcut path stands for on this system.
  virtual std::string ShortcutFileOf(const std::string& linkPath) const = 0;
  virtual std::string ExecutablePath() const = 0;
};

// The Finished page in its success and failure forms and the actions that end the run: the
// browser's configuration values, the default-browser request, the browser's start with its
// start link, the installer shortcut left on the desktop after a failure.
class TFinishActions {
 public:
  static constexpr const char* BROWSER_EXE = "QuenvoVPNBrowser.exe";
  static constexpr const char* INIT_EXE = "qvBInit.exe";
  // The desktop launcher of the installer that a cancel or a failure leaves behind.
  static constexpr const char* kShortcutName = "Quenvo VPN Browser Installer.lnk";

  TFinishActions(IFinishActionsView& view, TInstallRun& run) : FView(view), FRun(run) {}

  // The settings file is written before the run ends.
  std::function<void()> OnSaveSettings;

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

  void SaveSettings();

  IFinishActionsView& FView;
  TInstallRun& FRun;
};

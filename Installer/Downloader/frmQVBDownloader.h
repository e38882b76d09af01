#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Installer/Downloader/DownloadFlow.h"
#include "Installer/Downloader/FinishActions.h"
#include "Installer/Downloader/InstallLocation.h"
#include "Installer/Downloader/InstallerLanguage.h"
#include "Installer/Downloader/NoticeOwner.h"
#include "Installer/Downloader/SetupRunner.h"
#include "Installer/Downloader/UserConfig.h"
#include "public/rdcontrol/controls/RdForm.h"

class IRunCommands;

// The main window: its controls, its handlers and the views the stages of a run drive it
// through. The run itself (its state, the stages and their order) belongs to the controller
// that owns this window (TInstallController); the handlers hand the user's actions to it
// through IRunCommands. Without a controller the window still reads its description, draws
// and translates itself; the run's handlers then do nothing.
class TfrmQVBDownloader : public TRdForm,
                          public IInstallLocationView,
                          public IUserConfigView,
                          public IDownloadFlowView,
                          public ISetupRunnerView,
                          public IFinishActionsView,
                          public INoticeOwner {
  QVB_PERSISTENT(TfrmQVBDownloader)

 public:
  explicit TfrmQVBDownloader(TComponent* owner = nullptr);
  ~TfrmQVBDownloader() override;

  // The run the handlers report to; null detaches the window. Not owned.
  void SetCommands(IRunCommands* commands) { FCommands = commands; }

  // Reads the window description and runs FormCreate (the whole start-up sequence).
  void Create();

  // ---- controls ----
  // The control of that name and class; throws std::logic_error when the description lacks it.
  template <class T>
  T& Ctl(const std::string& name) const {
    auto* c = dynamic_cast<T*>(FindComponent(name));
    if (!c) MissingControl(name);
    return *c;
  }

  // ---- language ----
  TInstallerLanguage& Lang() { return FLang; }
  std::string GetLangMsg(const std::string& key, const std::string& def) const override {
    return FLang.GetLangMsg(key, def);
  }
  std::string GetLangText(const std::string& section, const std::string& key, const std::string& def) const {
    return FLang.GetLangText(section, key, def);
  }

  // ---- pages and handlers ----
  using TPage = TInstallPage;
  TPage ActivePage() const;
  void SetActivePage(TPage page) override;
  void FormCreate();
  void lbl_AgreenInstallClick();
  void ShowOptionsPage();
  void ShowMainPage();
  void CancelDownload();
  void btnCloseClick();
  bool FormCloseQuery();

  // ---- view operations ----
  void BringToFront() override;
  bool ForceForegroundWindow();
  void ApplyLangLayout();
  // Hides the language box and lays the texts out again: the language is fixed once the
  // download begins.
  void LeaveLanguageChoice();
  // The start-up look: the pages share the main background picture, the language is read and
  // applied, the tray icon gets its hint.
  void ApplyStartUpLook();
  // Keeps the user from changing the install folder (the browser is installed already).
  void LockInstallFolder();
  bool CreateShortcut(const std::string& linkPath, const std::string& targetPath) override;
  std::string GetDesktopFolder() const override;
  std::string ShortcutFileOf(const std::string& linkPath) const override {
    return LauncherFileName(linkPath);
  }
  void OpenUrlWithFallback(const std::string& url);
  void ProcessMessages() override;
  [[noreturn]] void EndProcess() override;
  // The installer's own executable and its folder (with a trailing separator).
  std::string ExecutablePath() const override;
  std::string ExecutableFolder() const override;

  // ---- the stages' views ----
  TRdEdit& PathField() override;
  void TakeFocusFromPath() override;
  TControl& InstallNowButton() override;
  TControl& OptionsInstallButton() override;
  std::string WindowTitle() const override;
  TRdImageButton& CreateIconBox() override;
  TCheckBox& BookmarkBox() override;
  TRdImageButton& TaskbarBox() override;
  TEdit& ProxyField(const std::string& key) override;
  TRdProgressBar& ProgressBar() override;
  TControl& InstallingLabel() override;
  TControl& InitializingLabel() override;
  TControl& DownloadSizeLabel() override;
  TControl& DownloadTotalSizeLabel() override;
  TRdTimer& InstallProgressTimer() override;
  TControl& CloseButton() override;
  TControl& CancelLink() override;
  TCCTrayIcon& Tray() override;
  TImage& BackImage() override;
  TImage& BackgroundImage() override;
  TRdImageButton& SetDefaultBox() override;
  TControl& RunButton() override;
  TControl& FinishCloseButton() override;
  TControl& FeedbackButton() override;
  TControl& FinishTitle() override;
  TControl& FinishDescription() override;
  void HideWindow() override { Hide(); }
  void CollapseWindow() override;
  std::string CurrentLanguage() const override;
  TCustomForm& OwnerForm() override { return *this; }

  // The remaining handlers of the window description.
  void CheckSystem();
  void LoadSslLibraries();
  void FormShow();
  void FormResize();
  void FormClose();
  void FormDestroy();
  void btnFinishedClick();
  void btnMinClick();

  // The window message WM_USER + 1000: an entry for other programs that starts the download.
  static constexpr int WM_START_DOWNLOAD = 0x0400 + 1000;
  // Posts a window message to this window through the event loop (only WM_START_DOWNLOAD has a
  // meaning; anything else is dropped when it arrives).
  void PostWindowMessage(int message);
  void PostStartDownloadMessage() { PostWindowMessage(WM_START_DOWNLOAD); }

  // The launcher file a shortcut path stands for: a ".lnk" name becomes a ".desktop" entry.
  static std::string LauncherFileName(const std::string& linkPath);
  // The program file name of the installer inside ExecutableFolder().
  static constexpr const char* kProgramFileName = "qvb-installer";

 protected:
  void ResolveEvent(TPersistent& target, const std::string& event, const std::string& handler) override;

 private:
  [[noreturn]] static void MissingControl(const std::string& name);
  void BindNotify(TPersistent& target, const std::string& event, std::function<void()> handler);
  std::function<void()> NotifyHandler(const std::string& handler);
  void StartWindowMove();
  void FocusWindow();
  void SetLinkColor(const std::string& control, uint32_t color);
  static int TextWidthIn(const TControl& control, const std::string& text);

  std::shared_ptr<bool> FAliveFlag{std::make_shared<bool>(true)};

  TInstallerLanguage FLang;
  IRunCommands* FCommands{nullptr};
};

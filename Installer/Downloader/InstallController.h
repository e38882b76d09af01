#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Installer/Downloader/InstallRun.h"
#include "Installer/Downloader/RunCommands.h"

class INoticeOwner;
class TfrmQVBDownloader;

// One installation run: owns its state (TInstallRun), the main window and the five stages,
// each built over the window's view of it, and carries the run from stage to stage through
// their events:
//   TInstallLocation  folders, free space, the path field  -> OnBeginInstall starts the download
//   TUserConfig       the settings file and the setup's install markers
//   TDownloadFlow     descriptor, then package             -> OnPackageFinished to the setup runner
//   TSetupRunner      progress, the silent setup run       -> OnRunEnded to the Finished page
//   TFinishActions    the Finished page and the run's end
// The window's handlers reach the run through IRunCommands.
class TInstallController : public IRunCommands {
 public:
  TInstallController();
  ~TInstallController() override;
  TInstallController(const TInstallController&) = delete;
  TInstallController& operator=(const TInstallController&) = delete;

  TfrmQVBDownloader& Window() { return *FWindow; }
  TInstallRun& Run() { return FRun; }
  INoticeOwner& NoticeOwner();

  // Reads the window description and runs the start-up sequence (the window's FormCreate).
  void Create();
  // Shows the window with title on its native window.
  void ShowWindow(const std::string& title);

  // The download begins: the settings are kept, then the descriptor is fetched.
  void BeginInstall();
  // The language is fixed, the settings file written and the window repainted.
  void CommitSettings();

  // ---- IRunCommands ----
  void StartRun() override;
  void InstallClick() override;
  void RequestBrowserRun() override;
  void StartDownload() override;
  void CloseClick() override;
  void CancelDownload() override;
  bool CloseQuery() override;
  void WindowClosed() override;
  TInstallLocation& Location() override { return *FLocation; }
  TUserConfig& UserConfig() override { return *FUserConfig; }
  TDownloadFlow& DownloadFlow() override { return *FDownloadFlow; }
  TSetupRunner& SetupRunner() override { return *FSetupRunner; }
  TFinishActions& FinishActions() override { return *FFinishActions; }

  // Stand-in tests replace: the start-up request to the product API.
  std::function<void()> OnBaseInfoRequest;
  // After the window has closed in the orderly way; the process start quits its message loop
  // here.
  std::function<void()> OnWindowClosed;

 private:
  // Asks the cancel question; true when the user answered Yes.
  bool AskCancel(const std::string& text);
  // The settings file and the installer's desktop launcher, so the user can try again later.
  void LeaveShortcutAndSettings();

  TInstallRun FRun;
  std::unique_ptr<TfrmQVBDownloader> FWindow;
  std::unique_ptr<TInstallLocation> FLocation;
  std::unique_ptr<TUserConfig> FUserConfig;
  std::unique_ptr<TDownloadFlow> FDownloadFlow;
  std::unique_ptr<TSetupRunner> FSetupRunner;
  std::unique_ptr<TFinishActions> FFinishActions;
};

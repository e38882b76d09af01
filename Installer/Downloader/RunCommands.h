#pragma once

class TInstallLocation;
class TUserConfig;
class TDownloadFlow;
class TSetupRunner;
class TFinishActions;

// What the main window's handlers ask of the run that drives it: the run's part of each user
// action, and the stages whose own handlers the window description names.
class IRunCommands {
 public:
  virtual ~IRunCommands() = default;

  // The run's part of the window's creation: the folders, the settings file, the remembered MD5
  // and the system drive's free space. May end the process.
  virtual void StartRun() = 0;
  // "Install Now" on the Main page, "Install" on the Options page, "Finish" on the Finished page.
  virtual void InstallClick() = 0;
  // The browser is started when the run ends ("Run Now").
  virtual void RequestBrowserRun() = 0;
  virtual void StartDownload() = 0;
  // The title bar's close button: cancels a download, finishes a finished run, else closes.
  virtual void CloseClick() = 0;
  // "Cancel" on the Download page: asks, and ends the run when the user confirms.
  virtual void CancelDownload() = 0;
  // Whether the window may close now; a close the user confirms ends the process.
  virtual bool CloseQuery() = 0;
  // After the window has closed in the orderly way.
  virtual void WindowClosed() = 0;

  virtual TInstallLocation& Location() = 0;
  virtual TUserConfig& UserConfig() = 0;
  virtual TDownloadFlow& DownloadFlow() = 0;
  virtual TSetupRunner& SetupRunner() = 0;
  virtual TFinishActions& FinishActions() = 0;
};

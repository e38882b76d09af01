#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Installer/Downloader/StageView.h"

class TCCTrayIcon;
class TControl;
class TInstallRun;
class TRdProgressBar;
class TRdTimer;
class TProcess;

// What TSetupRunner drives in the window: the Download page's bar, labels, timer and cancel
// controls, the tray icon and the option boxes the setup's parameters come from.
class ISetupRunnerView : public IStageView, public IInstallOptionsView {
 public:
  virtual TRdProgressBar& ProgressBar() = 0;       // imgProgress_DP
  virtual TControl& InstallingLabel() = 0;         // lblDownloadpgInstalling
  virtual TControl& InitializingLabel() = 0;       // Label_Initializing_DP
  virtual TControl& DownloadSizeLabel() = 0;       // Label_DownloadSize_DP
  virtual TControl& DownloadTotalSizeLabel() = 0;  // Label_DownloadTotalSize_DP
  virtual TRdTimer& InstallProgressTimer() = 0;    // Timer_InstallProgress
  virtual TControl& CloseButton() = 0;             // btnClose
  virtual TControl& CancelLink() = 0;              // lbl_DownloadpgCancel
  virtual TCCTrayIcon& Tray() = 0;
};

// The Download page's progress bar over download and install, the decision whether a finished
// download may be installed, the silent setup run and the wait for it.
//
// One bar (imgProgress_DP, 0..10000) covers both phases: 0..6700 is the download, driven by the
// package downloader's progress, 6700..10000 the installation, moved by Timer_InstallProgress
// because the setup reports nothing back. Every change is mirrored to the taskbar entry.
class TSetupRunner {
 public:
  static constexpr int kBarMax = 10000;
  static constexpr int kDownloadEnd = 6700;  // where the download phase ends on the bar
  static constexpr int kMinDownloadPosition = 50;
  static constexpr int kTimerStep = 19;

  TSetupRunner(ISetupRunnerView& view, TInstallRun& run) : FView(view), FRun(run) {}

  // The run has reached its end: installed (the setup left its finished marker) or not (a
  // download that may not be installed, a setup that did not finish).
  std::function<void(bool installed)> OnRunEnded;

  void OnDownloadProgress(int64_t elapsedMs, double speed, double percent, int64_t received);
  void OnDownloadFinished(bool success, int code, const std::string& fileName);
  void RunSetup();
  // Disables "Cancel" and the title-bar close button: the run can no longer be cancelled.
  void DisableCancel();
  // The setup's parameters, built from FInstallPath and the three option boxes.
  std::string SetupCommandLine() const;
  void Timer_InstallProgressTimer();

  // 0: not an image or unreadable; 1: an executable image; 2: a library image; files under
  // 4096 bytes are 0 (ExecutableImageKind).
  static int IsExecutableImage(const std::string& path);

  // Starts file with parameters and waits, running the loop, until it has ended (its exit
  // watch fires) or FCancelled is set. A program that cannot be started ends the wait at once.
  void SynWaitForProcessEndShellExecute(const std::string& file, const std::string& parameters);
  static bool IsProcessRunning(TProcess* process);

  // Visible stepwise moves of the bar (3 ms pumped sleeps between steps).
  void AnimateProgressTo(TRdProgressBar& bar, int target);
  void AnimateProgressToMax(TRdProgressBar& bar);

  // Whether a finished package download may be installed. Code 0 always; codes 4 and 6 only
  // through the fall-back test (size equal to the announced length and an executable image),
  // and code 4 never when the expected MD5 was known: that package failed its verification.
  static bool MayInstall(bool success, int code, bool md5Known, int64_t fileSize, int64_t announcedSize,
                         int imageKind);

  // The install timer's next interval for a bar position.
  static int InstallProgressInterval(int position);
  // "Installing: N%" in the current language.
  std::string ProgressCaption(int percent) const;

 private:
  TRdProgressBar& Bar() const;
  // Sets the bar, the caption (percent) and the taskbar entry.
  void ShowProgress(int position, int percent);
  void ShowBarPosition(int position);

  void RunEnded(bool installed);

  ISetupRunnerView& FView;
  TInstallRun& FRun;
};

#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "Installer/Downloader/DemoDriverSettings.h"
#include "Installer/Downloader/InstallController.h"
#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/EventLoop.h"

// The user of `qvbtool demo`, inside the installer process (qvb-installer started by the demo
// with the driver's settings in its environment): once the main window shows, it
// points the installer at the demo server ("test.ini" in the installer's download folder),
// clicks "Install Now", watches the pages with a timer, saves a picture of each page it passes
// and clicks "Run Now" on the Finished page (Close on its failure form), which ends the process.
// Clicks are mouse presses and releases at the centre of the control, routed by the window as
// the native window's input would be. Without clicks (a person, or a test, uses the window on a
// display) the driver only points the installer at the server, watches and saves pictures, and
// reports where the buttons of each page and of an open notice are. Every step is appended as
// one line to the status file, which the demo's parent process (and a test) reads:
//   page NAME | picture PATH | download-folder PATH | install-folder PATH | finished success|failure
//   click CONTROL | error TEXT
//   at CONTROL X Y (the centre of a visible control, window coordinates)
//   time EVENT MS (when EVENT happened, in milliseconds on the boot-time clock of
//   platform/ProcessClock.h, which the demo setup's records use too): exec (the process start,
//   to the kernel's clock tick), shown (the main window), click-CONTROL, package-start (the
//   descriptor has been read), last-byte (the package's last byte is written), package-done
//   (downloaded and checked), run-ended (the setup has ended and the bar is full)
//   focus CONTROL (the keyboard focus moved to that stop of the open notice, else of the main
//   window; a link of a label is LABEL#N)
// The notices' lines (notice open|closed, notice-at BUTTON X Y, ...) come from a
// TDemoNoticeWatch (DemoNoticeWatch.h), which a windowed demo starts before the installer.
class TDemoDriver {
 public:
  TDemoDriver(TInstallController& run, std::string descriptorUrl, std::string pictureFolder,
              std::string statusFile, int64_t timeoutMs, bool clicks = true);
  ~TDemoDriver();
  TDemoDriver(const TDemoDriver&) = delete;
  TDemoDriver& operator=(const TDemoDriver&) = delete;

  void Start();

  static const char* PageName(TfrmQVBDownloader::TPage page);

 private:
  void Watch();
  void OnFinishedPage();
  void Click(const std::string& control);
  void ReportControls();
  void WatchFocus();
  void SavePicture(TfrmQVBDownloader::TPage page, bool first);
  void Report(const std::string& line);
  void ReportTime(const std::string& event, double ms);
  void ReportTime(const std::string& event);
  // Reports the run's steps as they happen, before the stages' own handlers run.
  void FollowRun(TInstallController& run);
  [[noreturn]] void Abort(const std::string& why);

  TfrmQVBDownloader& FWindow;
  TInstallRun& FRun;
  std::string FDescriptorUrl;
  std::string FPictureFolder;  // empty: no pictures
  std::string FStatusFile;
  int64_t FTimeoutMs{0};
  std::set<TfrmQVBDownloader::TPage> FSeen;
  int FPictureCount{0};
  int64_t FLastPictureMs{0};
  bool FFinishing{false};
  bool FClicks{true};
  bool FPackageStarted{false};
  bool FLastByteSeen{false};
  std::string FFocusName;  // the stop last reported by a focus line
  TEventLoop::TTimerId FWatchTimer{0};
  TEventLoop::TTimerId FTimeoutTimer{0};
};

// qvb-installer's run with the driver, from the settings text the demo put into the
// environment: the start-up announcement goes to the API the settings name (never the
// product's), and the driver starts once the main window shows. Ends the process with code 0 when the run
// ends as a user ends it (Run Now, Close), 3 when the driver gave up, 4 when the message loop ended instead,
// 2 when the settings are unusable.
int RunInstallerWithDemoDriver(const std::string& settingsText);

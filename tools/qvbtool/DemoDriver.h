#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "Installer/Downloader/InstallController.h"
#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/EventLoop.h"

// The user of `qvbtool demo`, inside the installer process: once the main window shows, it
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
//   notice open|closed, notice-at BUTTON X Y (the buttons of the open notice)
//   focus CONTROL (the keyboard focus moved to that stop of the open notice, else of the main
//   window; a link of a label is LABEL#N)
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
  void WatchNotice();
  void WatchFocus();
  void SavePicture(TfrmQVBDownloader::TPage page, bool first);
  void Report(const std::string& line);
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
  bool FNoticeOpen{false};
  std::string FFocusName;  // the stop last reported by a focus line
  TEventLoop::TTimerId FWatchTimer{0};
  TEventLoop::TTimerId FTimeoutTimer{0};
};

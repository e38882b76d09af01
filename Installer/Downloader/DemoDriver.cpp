#include "Installer/Downloader/DemoDriver.h"

#include <fmt/format.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>

#include "Installer/Downloader/DemoNoticeWatch.h"
#include "Installer/Downloader/DownloadFlow.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/Form_Notice.h"
#include "Installer/Downloader/InstallerApp.h"
#include "Installer/Downloader/Notice.h"
#include "Installer/Downloader/SetupRunner.h"
#include "platform/Platform.h"
#include "platform/ProcessClock.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/FocusChain.h"
#include "service/ProductApi.h"
#include "support/IniService.h"

namespace {
// The Download page's picture is refreshed this often while it shows, so the saved one shows
// the progress reached when the page was left.
constexpr int64_t kPictureRefreshMs = 1000;
constexpr int64_t kWatchIntervalMs = 50;

// The controls a user of the window clicks, whose places the driver reports.
const char* const kMainWindowButtons[] = {
    "lbl_AgreenInstall", "lbl_Option",          "edtPath", "btnOptionInstall", "lbl_DownloadpgCancel",
    "btnFinished",       "Rdbtn_FinishpgClose", "btnMin",  "btnClose",         "lbl_Title",
    "cbxCreateIcon"};
}  // namespace

TDemoDriver::TDemoDriver(TInstallController& run, std::string descriptorUrl, std::string pictureFolder,
                         std::string statusFile, int64_t timeoutMs, bool clicks)
    : FWindow(run.Window()),
      FRun(run.Run()),
      FDescriptorUrl(std::move(descriptorUrl)),
      FPictureFolder(std::move(pictureFolder)),
      FStatusFile(std::move(statusFile)),
      FTimeoutMs(timeoutMs),
      FClicks(clicks) {
  FollowRun(run);
}

TDemoDriver::~TDemoDriver() {
  TEventLoop& loop = TEventLoop::Main();
  loop.KillTimer(FWatchTimer);
  loop.KillTimer(FTimeoutTimer);
}

const char* TDemoDriver::PageName(TfrmQVBDownloader::TPage page) {
  switch (page) {
    case TfrmQVBDownloader::TPage::Main:
      return "Main";
    case TfrmQVBDownloader::TPage::Options:
      return "Options";
    case TfrmQVBDownloader::TPage::Download:
      return "Download";
    case TfrmQVBDownloader::TPage::Finished:
      return "Finished";
    default:
      return "Other";
  }
}

void TDemoDriver::FollowRun(TInstallController& run) {
  TDownloadFlow& flow = run.DownloadFlow();
  auto progress = flow.OnDownloadProgress;
  flow.OnDownloadProgress = [this, progress](int64_t elapsed, double speed, double percent,
                                             int64_t received) {
    // The package's downloader reports its start at once; before it, only the descriptor's runs.
    if (TDownloader* package = FRun.FPackageDownloader.get()) {
      if (!FPackageStarted) ReportTime("package-start");
      FPackageStarted = true;
      const int64_t size = package->GetContentLength();
      if (!FLastByteSeen && size > 0 && received >= size) {
        FLastByteSeen = true;
        ReportTime("last-byte");
      }
    }
    if (progress) progress(elapsed, speed, percent, received);
  };
  auto finished = flow.OnPackageFinished;
  flow.OnPackageFinished = [this, finished](bool success, int code, const std::string& fileName) {
    ReportTime("package-done");
    if (finished) finished(success, code, fileName);
  };
  TSetupRunner& setup = run.SetupRunner();
  auto ended = setup.OnRunEnded;
  setup.OnRunEnded = [this, ended](bool installed) {
    ReportTime("run-ended");
    if (ended) ended(installed);
    Watch();  // the Finished page now, not at the next look
  };
}

void TDemoDriver::Start() {
  ReportTime("exec", ProcessStartMs());
  ReportTime("shown");
  // The installer reads the override when the download starts; its download folder is the one
  // its start-up chose.
  const std::string testIni = FRun.FDownloadPath + "test.ini";
  Report("download-folder " + FRun.FDownloadPath);
  if (TIniService::WriteString(testIni, "Test", "UPT_URL", FDescriptorUrl) != 0)
    Abort("cannot write " + testIni);

  TEventLoop& loop = TEventLoop::Main();
  FTimeoutTimer = loop.SingleShot(FTimeoutMs, [this] {
    Abort(std::string("timed out on the ") + PageName(FWindow.ActivePage()) + " page");
  });
  FWatchTimer = loop.SetTimer(kWatchIntervalMs, [this] { Watch(); });
  Watch();  // the Main page, as shown
  if (!FClicks) return;
  loop.SingleShot(300, [this] {
    Report("install-folder " + FRun.FInstallPath);
    Click("lbl_AgreenInstall");
  });
}

void TDemoDriver::Watch() {
  if (FFinishing) return;
  try {
    if (!FClicks) WatchFocus();
    const TfrmQVBDownloader::TPage page = FWindow.ActivePage();
    const int64_t now = TEventLoop::Main().NowMs();
    // The Finished page counts once one of its two forms shows (Run Now or Close): the page is
    // made active before its buttons are set.
    if (page == TfrmQVBDownloader::TPage::Finished && !FWindow.Ctl<TControl>("btnFinished").Visible() &&
        !FWindow.Ctl<TControl>("Rdbtn_FinishpgClose").Visible())
      return;
    if (FSeen.insert(page).second) {
      Report(std::string("page ") + PageName(page));
      ++FPictureCount;
      SavePicture(page, true);
      FLastPictureMs = now;
      if (!FClicks) {
        // The folder is the user's choice until the download starts; the last line counts.
        Report("install-folder " + FRun.FInstallPath);
        ReportControls();
      }
      if (page == TfrmQVBDownloader::TPage::Finished) OnFinishedPage();
    } else if (page == TfrmQVBDownloader::TPage::Download && now - FLastPictureMs >= kPictureRefreshMs) {
      SavePicture(page, false);
      FLastPictureMs = now;
    }
  } catch (const std::exception& e) {
    Abort(e.what());
  }
}

void TDemoDriver::ReportControls() {
  for (const char* name : kMainWindowButtons)
    if (TPoint at; ShowingCentre(FWindow, name, at))
      Report(std::string("at ") + name + " " + std::to_string(at.X) + " " + std::to_string(at.Y));
}

void TDemoDriver::WatchFocus() {
  TForm_Notice* notice = NoticeForm();
  TCustomForm& form = notice && notice->Visible() ? static_cast<TCustomForm&>(*notice) : FWindow;
  const TKeyStop& stop = form.KeyFocus();
  const std::string name = TFocusChain::Available(stop) ? TFocusChain::Name(stop) : std::string();
  if (name == FFocusName) return;
  FFocusName = name;
  if (!name.empty()) Report("focus " + name);
}

// The outcome is reported in both modes: the demo waits for the browser's record only after a
// run that ended on success, whoever clicked Run Now.
void TDemoDriver::OnFinishedPage() {
  const bool success = FWindow.Ctl<TControl>("btnFinished").Visible();
  Report(std::string("finished ") + (success ? "success" : "failure"));
  if (!FClicks) return;  // the person at the window (or the window test) clicks
  FFinishing = true;
  TEventLoop::Main().KillTimer(FWatchTimer);
  // Posted, so the click comes as the next input after the page has been shown.
  TEventLoop::Main().Post([this, success] { Click(success ? "btnFinished" : "Rdbtn_FinishpgClose"); });
}

void TDemoDriver::Click(const std::string& name) {
  try {
    TControl& control = FWindow.Ctl<TControl>(name);
    const TPoint at = control.ClientToWindow({control.Width() / 2, control.Height() / 2});
    if (TControl* target = FWindow.ControlAtPos(at); target != &control)
      Report("error " + name + " is covered at its centre by " +
             (target ? target->Name() : std::string("nothing")));
    Report("click " + name);
    ReportTime("click-" + name);
    FWindow.MouseMoveAt(at.X, at.Y, 0);
    FWindow.MouseDownAt(at.X, at.Y, mbLeft, 0);
    FWindow.MouseUpAt(at.X, at.Y, mbLeft, 0);
  } catch (const std::exception& e) {
    Abort(e.what());
  }
}

void TDemoDriver::SavePicture(TfrmQVBDownloader::TPage page, bool first) {
  if (FPictureFolder.empty()) return;
  const std::string path =
      FPictureFolder + "/" + std::to_string(FPictureCount) + "-" + PageName(page) + ".png";
  std::string error;
  if (!FWindow.SaveFrame(path, &error)) {
    Report("error cannot save " + path + ": " + error);
    return;
  }
  if (first) Report("picture " + path);
}

void TDemoDriver::Report(const std::string& line) {
  TPlatform::Current().Files().Append(FStatusFile, line + "\n");
}

void TDemoDriver::ReportTime(const std::string& event, double ms) {
  Report(fmt::format("time {} {:.3f}", event, ms));
}

void TDemoDriver::ReportTime(const std::string& event) {
  ReportTime(event, BootClockMs());
}

void TDemoDriver::Abort(const std::string& why) {
  Report("error " + why);
  ::_exit(3);
}

int RunInstallerWithDemoDriver(const std::string& settingsText) {
  const std::optional<TDemoDriverSettings> settings = TDemoDriverSettings::FromText(settingsText);
  if (!settings) {
    std::cerr << "qvb-installer: " << kDemoDriverVariable << " holds no usable demo settings\n";
    return 2;
  }
  TProductApi::OverrideEndpoint(settings->ApiUrl, settings->ApiCaFile);
  // A window watched by a person or a test: the notices are reported from the start, so those of
  // the start-up, shown before the main window, are too.
  TDemoNoticeWatch notices(settings->StatusFile);
  if (!settings->Clicks) notices.Start();
  std::unique_ptr<TDemoDriver> driver;
  TInstallerHooks hooks;
  hooks.OnMainWindowShown = [&](TInstallController& run) {
    driver = std::make_unique<TDemoDriver>(run, settings->DescriptorUrl, settings->PictureFolder,
                                           settings->StatusFile, settings->TimeoutMs, settings->Clicks);
    driver->Start();
  };
  try {
    const int code = RunInstaller(hooks);
    TPlatform::Current().Files().Append(
        settings->StatusFile, "error the installer ended its message loop (code " + std::to_string(code) +
                                  ") instead of finishing\n");
  } catch (const std::exception& e) {
    TPlatform::Current().Files().Append(settings->StatusFile, std::string("error ") + e.what() + "\n");
  }
  return 4;
}

#include "tools/qvbtool/DemoDriver.h"

#include <unistd.h>

#include <exception>

#include "Installer/Downloader/Form_Notice.h"
#include "Installer/Downloader/Notice.h"
#include "platform/Platform.h"
#include "public/rdcontrol/controls/Control.h"
#include "support/IniService.h"

namespace {
// The Download page's picture is refreshed this often while it shows, so the saved one shows
// the progress reached when the page was left.
constexpr int64_t kPictureRefreshMs = 1000;
constexpr int64_t kWatchIntervalMs = 50;

// The controls a user of the window clicks, whose places the driver reports.
const char* const kMainWindowButtons[] = {
    "lbl_AgreenInstall", "lbl_Option",          "edtPath", "btnOptionInstall", "lbl_DownloadpgCancel",
    "btnFinished",       "Rdbtn_FinishpgClose", "btnMin",  "btnClose",         "lbl_Title"};
const char* const kNoticeButtons[] = {"ButtonOK", "ButtonYes", "ButtonNO"};

// The centre of a control that shows, in its window's coordinates.
bool ShowingCentre(TCustomForm& form, const char* name, TPoint& at) {
  auto* control = dynamic_cast<TControl*>(form.FindComponent(name));
  if (!control) return false;
  for (TControl* c = control; c && c != &form; c = c->Parent())
    if (!c->Visible()) return false;
  at = control->ClientToWindow({control->Width() / 2, control->Height() / 2});
  return true;
}
}  // namespace

TDemoDriver::TDemoDriver(TInstallController& run, std::string descriptorUrl, std::string pictureFolder,
                         std::string statusFile, int64_t timeoutMs, bool clicks)
    : FWindow(run.Window()),
      FRun(run.Run()),
      FDescriptorUrl(std::move(descriptorUrl)),
      FPictureFolder(std::move(pictureFolder)),
      FStatusFile(std::move(statusFile)),
      FTimeoutMs(timeoutMs),
      FClicks(clicks) {}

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

void TDemoDriver::Start() {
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
    if (!FClicks) WatchNotice();
    if (!FClicks) WatchFocus();
    const TfrmQVBDownloader::TPage page = FWindow.ActivePage();
    const int64_t now = TEventLoop::Main().NowMs();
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

void TDemoDriver::WatchNotice() {
  TForm_Notice* notice = NoticeForm();
  const bool open = notice && notice->Visible();
  if (open == FNoticeOpen) return;
  FNoticeOpen = open;
  Report(open ? "notice open" : "notice closed");
  if (!open) return;
  for (const char* name : kNoticeButtons)
    if (TPoint at; ShowingCentre(*notice, name, at))
      Report(std::string("notice-at ") + name + " " + std::to_string(at.X) + " " + std::to_string(at.Y));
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

void TDemoDriver::Abort(const std::string& why) {
  Report("error " + why);
  ::_exit(3);
}

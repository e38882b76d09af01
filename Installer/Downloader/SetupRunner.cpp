// Sections: 1. download progress and the install decision  2. the setup run  3. the install
// timer and the bar animations  4. starting and waiting for the setup  5. the image test.
#include "Installer/Downloader/SetupRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "Installer/Downloader/DownloadFlow.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/InstallRun.h"
#include "Installer/Downloader/UserConfig.h"
#include "platform/EventLoop.h"
#include "platform/Platform.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/CheckBox.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/controls/RdTimer.h"
#include "support/ExecutableImage.h"

namespace {

// The downloader's percent as a bar input: NaN and values outside 0..100 would make the
// truncations below undefined, so they are clamped first.
double ClampPercent(double percent) {
  if (!(percent > 0)) return 0;
  return percent > 100 ? 100 : percent;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. Download progress and the install decision
// ---------------------------------------------------------------------------------------------

TRdProgressBar& TSetupRunner::Bar() const {
  return FView.ProgressBar();
}

std::string TSetupRunner::ProgressCaption(int percent) const {
  return FView.GetLangMsg("M_DownloadpgInstall", "Installing") + ": " + std::to_string(percent) + "%";
}

void TSetupRunner::ShowProgress(int position, int percent) {
  Bar().SetPosition(position);
  FView.InstallingLabel().SetCaption(ProgressCaption(percent));
  TPlatform::Current().Taskbar().SetProgress(position, kBarMax);
}

void TSetupRunner::ShowBarPosition(int position) {
  // percent = truncate(position / 10000 * 100)
  ShowProgress(position, position * 100 / kBarMax);
}

void TSetupRunner::OnDownloadProgress(int64_t, double, double percent, int64_t) {
  if (!FRun.FPackageDownloader) return;  // the descriptor phase shows nothing
  FView.InitializingLabel().Hide();
  percent = ClampPercent(percent);
  int position = int(std::trunc(percent * 67));
  if (position < kMinDownloadPosition) position = kMinDownloadPosition;
  ShowProgress(position, int(std::trunc(percent * 0.67)));
}

bool TSetupRunner::MayInstall(bool success, int code, bool md5Known, int64_t fileSize, int64_t announcedSize,
                              int imageKind) {
  if (!success) return false;
  if (code == 0) return true;
  // NOTE: a package whose expected MD5 is known and still differed after every retry is never
  // run, whatever its size and header say: it is not the package the descriptor announced.
  // Only a package that could not be verified (no MD5 known) falls back to the size-and-image
  // test.
  if (code == 4 && md5Known) return false;
  if (code != 4 && code != 6) return false;
  return fileSize == announcedSize && imageKind == 1;
}

void TSetupRunner::OnDownloadFinished(bool success, int code, const std::string&) {
  TDownloader* package = FRun.FPackageDownloader.get();
  // The file is always the setup file of the download folder; a size that cannot be read is 0.
  const std::string file = FRun.FDownloadPath + TDownloadFlow::SETUP_FILE_NAME;
  int64_t size = TPlatform::Current().Files().FileSize(file);
  if (size < 0) size = 0;
  const bool install = MayInstall(success, code, package && !package->FMD5.empty(), size,
                                  package ? package->GetContentLength() : 0, IsExecutableImage(file));
  if (install) {
    // The package is final from here on: a cancel before the setup starts (RunSetup pumps the
    // loop first) would pause and resume a finished download, which starts it again.
    DisableCancel();
    RunSetup();
    return;
  }
  FView.BringToFront();
  RunEnded(false);
}

void TSetupRunner::RunEnded(bool installed) {
  if (OnRunEnded) OnRunEnded(installed);
}

// ---------------------------------------------------------------------------------------------
// 2. The setup run
// ---------------------------------------------------------------------------------------------

std::string TSetupRunner::SetupCommandLine() const {
  std::string line = "/sp- /verysilent /suppressmsgboxes /NORESTART /DIR=\"" + FRun.FInstallPath + "\"";
  if (FView.BookmarkBox().Checked()) line += " /BookMark";
  // An unchecked box sends an empty task list: omitting the switch would let the setup use
  // its own default tasks.
  line += FView.CreateIconBox().Checked() ? " /TASKS=\"desktopicon\"" : " /TASKS=\"\"";
  if (FView.TaskbarBox().Checked()) line += " /CreateTaskbar";
  return line;
}

void TSetupRunner::DisableCancel() {
  FView.CloseButton().SetEnabled(false);
  FView.CancelLink().SetEnabled(false);
}

void TSetupRunner::RunSetup() {
  FView.ProcessMessages();
  TRdProgressBar& bar = Bar();
  AnimateProgressTo(bar, kDownloadEnd);

  TRdTimer& timer = FView.InstallProgressTimer();
  if (!timer.OnTimer()) timer.SetOnTimer([this](TComponent*) { Timer_InstallProgressTimer(); });
  timer.SetEnabled(true);

  const std::string parameters = SetupCommandLine();

  // From here on the run cannot be cancelled: the downloader is silenced and the cancel
  // controls are disabled.
  if (FRun.FPackageDownloader) {
    FRun.FPackageDownloader->OnProgress = nullptr;
    FRun.FPackageDownloader->OnFinished = nullptr;
  }
  DisableCancel();
  FView.Tray().SetHint("");
  FView.DownloadTotalSizeLabel().Hide();
  FView.DownloadSizeLabel().Hide();

  SynWaitForProcessEndShellExecute(FRun.FDownloadPath + TDownloadFlow::SETUP_FILE_NAME, parameters);

  timer.SetEnabled(false);
  AnimateProgressToMax(bar);
  ShowProgress(kBarMax, 100);
  FView.ProcessMessages();
  TPlatform::Current().Taskbar().SetProgress(kBarMax, kBarMax);

  // A marker that cannot be read counts as not finished (TUserConfig), so the failure page
  // follows instead of the window staying on the Download page.
  RunEnded(TUserConfig::IsInstallFinished());
}

// ---------------------------------------------------------------------------------------------
// 3. The install timer and the bar animations
// ---------------------------------------------------------------------------------------------

int TSetupRunner::InstallProgressInterval(int position) {
  if (position < 6000) return 30;
  if (position < 7000) return 80;
  if (position < 8000) return 100;
  if (position < 8500) return 120;
  if (position < 9000) return 150;
  if (position < 9600) return 180;
  if (position < 9800) return 300;
  if (position < 9900) return 500;
  if (position < 9930) return 600;
  return 1000000;  // the bar effectively stops at 99 % until the setup ends
}

void TSetupRunner::Timer_InstallProgressTimer() {
  TRdTimer& timer = FView.InstallProgressTimer();
  const int position = Bar().Position();
  const int interval = InstallProgressInterval(position);
  if (timer.Interval() != interval) timer.SetInterval(interval);
  ShowBarPosition(position + kTimerStep);
}

void TSetupRunner::AnimateProgressTo(TRdProgressBar& bar, int target) {
  const int width = bar.Width();
  if (width <= 0 || target <= 0) return;  // nothing to step through
  const int steps = int(int64_t(target - bar.Position()) * width / target);
  const int step = target / width;
  if (steps <= 0) return;
  TEventLoop& loop = TEventLoop::Main();
  for (int i = 0; i < steps; ++i) {
    ShowBarPosition(bar.Position() + step);
    FView.ProcessMessages();
    loop.PumpFor(3);
  }
}

void TSetupRunner::AnimateProgressToMax(TRdProgressBar& bar) {
  AnimateProgressTo(bar, bar.Max());
}

// ---------------------------------------------------------------------------------------------
// 4. Starting and waiting for the setup
// ---------------------------------------------------------------------------------------------

bool TSetupRunner::IsProcessRunning(TProcess* process) {
  return process && process->IsRunning();
}

void TSetupRunner::SynWaitForProcessEndShellExecute(const std::string& file, const std::string& parameters) {
  TPlatform& platform = TPlatform::Current();
  std::unique_ptr<TProcess> process;
  try {
    // A downloaded file carries no execute bit on POSIX systems.
    platform.Files().MakeExecutable(file);
    TStartRequest request;
    request.Executable = file;  // the platform quotes it as the system needs
    request.Parameters = parameters;
    request.Verb = "open";
    request.ShowCommand = 1;  // shown normally
    int error = 0;
    process = platform.Processes().Start(request, &error);
  } catch (const std::exception&) {
    process.reset();  // a failed start ends the wait at once
  }
  // The loop sleeps until something happens: the process ends (its watch fires), a window
  // message or a timer arrives; a cancel is seen after the call that set it.
  TEventLoop& loop = TEventLoop::Main();
  bool exited = !process;
  std::unique_ptr<TProcessWatch> watch;
  if (process) watch = process->WatchExit(loop, [&exited] { exited = true; });
  while (!FRun.FCancelled) {
    if (exited && !IsProcessRunning(process.get())) {
      DebugOut("IsProcessRunning End...");
      return;
    }
    loop.RunOnce(-1);
  }
  DebugOut("SynWaitForProcessEndShellExecute user Cancel");
}

// ---------------------------------------------------------------------------------------------
// 5. The image test
// ---------------------------------------------------------------------------------------------

int TSetupRunner::IsExecutableImage(const std::string& path) {
  return ExecutableImageKind(path);
}

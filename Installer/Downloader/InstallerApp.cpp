#include "Installer/Downloader/InstallerApp.h"

#include <algorithm>
#include <memory>

#include "Installer/Downloader/FinishActions.h"
#include "Installer/Downloader/InstallController.h"
#include "Installer/Downloader/Notice.h"
#include "platform/CrashReport.h"
#include "platform/EventLoop.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/WindowSystem.h"
#include "public/rdcontrol/graphics/FontFace.h"
#include "service/ProductApi.h"
#include "support/InstallerLog.h"
#include "support/SystemQueries.h"

namespace {

const char* AwarenessName(TDpiAwareness a) {
  switch (a) {
    case TDpiAwareness::Unaware:
      return "system scaling (DPI unaware)";
    case TDpiAwareness::SystemAware:
      return "device pixels (system DPI aware)";
    case TDpiAwareness::PerMonitorAware:
      return "device pixels (per-monitor DPI aware)";
    default:
      return "unchanged";
  }
}

}  // namespace

TDpiAwareness DeclareDpiAwareness(const TWindowSystem& windows, const TWindowsVersion& version) {
  if (version.Major < 6) return TDpiAwareness::Unchanged;
  const bool standard96 = windows.Dpi() == 96;
  const TWindowRect screen = windows.PrimaryMonitor().Bounds;
  const int longer = std::max(screen.Width, screen.Height);
  const int shorter = std::min(screen.Width, screen.Height);
  const bool largeScreen = longer >= 900 && shorter - 40 >= 600;
  TDpiAwareness choice = TDpiAwareness::Unaware;
  if (!(standard96 && largeScreen)) {
    DebugOut("************** Win32MinorVersion: " + std::to_string(version.Minor));
    choice = (version.Minor >= 3 || version.Major >= 10) ? TDpiAwareness::PerMonitorAware
                                                         : TDpiAwareness::SystemAware;
  }
  DebugOut(std::string("DPI: ") + std::to_string(windows.Dpi()) + ", " + AwarenessName(choice));
  return choice;
}

void InstallPrivateFont() {
  // The text engine draws every font from the resource "Roboto_Regular", so the embedded bytes
  // are this process's private font as they are: no file is written, and nothing another user
  // put into a shared folder is ever parsed.
  const std::string_view bytes = FindResource("Roboto_Regular");
  if (bytes.empty() || !TFontFace::Load(bytes)) DebugOut("AddFontResourceEx Failed: Roboto_Regular");
}

std::string CrashReportPath() {
  const std::string folder = InstallerLogFolder();
  return folder.empty() ? folder : folder + "CrashReport.txt";
}

std::string CrashAttachmentPath() {
  const std::string folder = InstallerLogFolder();
  return folder.empty() ? folder : folder + "Downloader.log";
}

int RunInstaller(const TInstallerHooks& hooks) {
  TPlatform& platform = TPlatform::Current();
  if (const std::string report = CrashReportPath(); !report.empty()) {
    platform.Files().ForceFolders(InstallerLogFolder());
    InstallCrashReporter(report, {CrashAttachmentPath()});
  }
  DeclareDpiAwareness(TWindowSystem::Current(), GetTrueWindowsVersion());

  // Held until the process ends; the kernel drops it with the process.
  std::unique_ptr<TNamedLock> instance = platform.Locks().Acquire(kInstanceLockName);
  if (!instance) platform.Processes().ExitNow();

  InstallPrivateFont();
  DebugOut(std::string("Application title: ") + kApplicationTitle);

  TEventLoop& loop = TEventLoop::Main();
  auto run = std::make_unique<TInstallController>();
  run->OnWindowClosed = [&loop] { loop.Quit(0); };
  // The start-up announcement to the product API; window creation waits for it (bounded by its
  // time-out) and ignores its outcome, which only sets the start link's redirect base.
  run->OnBaseInfoRequest = [] { TProductApi(TFinishActions::GetBrowserDataFolder()).PostBaseInfo("", 0); };
  SetNoticeMainWindow(&run->NoticeOwner());
  run->Create();
  CreateNoticeForm();
  CreateSysNoticeForm();

  run->ShowWindow(kApplicationTitle);
  if (hooks.OnMainWindowShown) hooks.OnMainWindowShown(*run);
  const int code = loop.Exec();
  FreeNoticeForms();
  SetNoticeMainWindow(nullptr);
  run.reset();
  return code;
}

#include "Installer/Downloader/InstallerApp.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "Installer/Downloader/FinishActions.h"
#include "Installer/Downloader/Notice.h"
#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/CrashReport.h"
#include "platform/EventLoop.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/WindowSystem.h"
#include "public/rdcontrol/FontFace.h"
#include "service/ProductApi.h"
#include "support/InstallerLog.h"
#include "support/SystemQueries.h"

namespace {

const char* AwarenessName(TDpiAwareness a) {
  switch (a) {
    case TDpiAwareness::Unaware: return "system scaling (DPI unaware)";
    case TDpiAwareness::SystemAware: return "device pixels (system DPI aware)";
    case TDpiAwareness::PerMonitorAware: return "device pixels (per-monitor DPI aware)";
    default: return "unchanged";
  }
}

// Font bytes handed to the text engine stay valid for the life of the process: a face made
// from them may be in use anywhere.
std::deque<std::string>& RegisteredFonts() {
  static auto* fonts = new std::deque<std::string>;
  return *fonts;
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
  TFileSystem& fs = TPlatform::Current().Files();
  const std::string folder = GetTempFolder() + "InstallerFonts" + fs.Separator();
  const std::string file = folder + "Roboto_Regular.ttf";
  try {
    if (!fs.FolderExists(folder)) fs.ForceFolders(folder);
    if (!fs.FileExists(file)) fs.WriteAtomic(file, std::string(FindResource("Roboto_Regular")));
    std::string bytes;
    // NOTE: the text engine draws every font from the resource "Roboto_Regular"; registering
    // the file's bytes under that name is what makes this process use the file.
    if (fs.ReadAll(file, bytes) != 0 || !TFontFace::Load(bytes)) {
      DebugOut("AddFontResourceEx Failed: " + file);
      return;
    }
    std::string& kept = RegisteredFonts().emplace_back(std::move(bytes));
    RegisterResource("Roboto_Regular", kept.data(), kept.size());
  } catch (...) {
  }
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
  auto window = std::make_unique<TfrmQVBDownloader>();
  window->OnWindowClosed = [&loop] { loop.Quit(0); };
  // The start-up announcement to the product API; window creation waits for it (bounded by its
  // time-out) and ignores its outcome, which only sets the start link's redirect base.
  window->OnBaseInfoRequest = [] { TProductApi(TFinishActions::GetBrowserDataFolder()).PostBaseInfo("", 0); };
  SetNoticeMainWindow(window.get());
  window->Create();
  CreateNoticeForm();
  CreateSysNoticeForm();

  window->Show();
  if (TNativeWindow* native = window->NativeWindow()) native->SetTitle(kApplicationTitle);
  if (hooks.OnMainWindowShown) hooks.OnMainWindowShown(*window);
  const int code = loop.Exec();
  FreeNoticeForms();
  SetNoticeMainWindow(nullptr);
  window.reset();
  return code;
}

/*
 * Runs one installation. The constructor builds the window and the five stages over one shared
 * TInstallRun, then wires their events: the location stage's start leads to the download, the
 * finished package goes to the setup runner, and the setup's end leads to the success or failure
 * page. The window calls back through IRunCommands once SetCommands has registered the controller.
 * StartRun then fills the run's folders and settings in a fixed order. The close and cancel paths
 * share one confirmation question; on Yes they save the settings, leave a launcher and end the
 * process.
 */
#include "Installer/Downloader/InstallController.h"

#include "Installer/Downloader/DownloadFlow.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/FinishActions.h"
#include "Installer/Downloader/InstallLocation.h"
#include "Installer/Downloader/Notice.h"
#include "Installer/Downloader/SetupRunner.h"
#include "Installer/Downloader/UserConfig.h"
#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/Platform.h"
#include "support/InstallerLog.h"
#include "support/SystemQueries.h"

namespace {

// 500 MiB (524,288,000 bytes) that must be free on the system drive, as the 500MB in the notice
// text says.
constexpr int64_t kSystemDriveSpace = 500LL * 1024 * 1024;

}  // namespace

// FRun is declared before FWindow, so it already exists when each stage takes a reference to it.
// FLocation is built before FUserConfig because the settings stage is built over it.
TInstallController::TInstallController() : FWindow(std::make_unique<TfrmQVBDownloader>()) {
  TfrmQVBDownloader& window = *FWindow;
  FLocation = std::make_unique<TInstallLocation>(window, FRun);
  FUserConfig = std::make_unique<TUserConfig>(window, FRun, *FLocation);
  FDownloadFlow = std::make_unique<TDownloadFlow>(window, FRun);
  FSetupRunner = std::make_unique<TSetupRunner>(window, FRun);
  FFinishActions = std::make_unique<TFinishActions>(window, FRun);

  FLocation->OnBeginInstall = [this] { BeginInstall(); };
  FLocation->OnSaveSettings = [this] { FUserConfig->SaveUserConfig(); };
  FDownloadFlow->OnDownloadProgress = [this](int64_t elapsed, double speed, double percent,
                                             int64_t received) {
    FSetupRunner->OnDownloadProgress(elapsed, speed, percent, received);
  };
  FDownloadFlow->OnPackageFinished = [this](bool success, int code, const std::string& fileName) {
    FSetupRunner->OnDownloadFinished(success, code, fileName);
  };
  FSetupRunner->OnRunEnded = [this](bool installed) {
    if (installed)
      FFinishActions->ShowSuccessPage();
    else
      FFinishActions->ShowFailurePage();
  };
  FFinishActions->OnSaveSettings = [this] { FUserConfig->SaveUserConfig(); };
  // Registered only after every stage and event is in place, so handlers reached through the
  // window find them wired.
  window.SetCommands(this);
}

TInstallController::~TInstallController() {
  // The downloaders go first, while the stages they call back still exist; the window reports
  // nothing more once it is being torn down.
  FRun.FDescriptorDownloader.reset();
  FRun.FPackageDownloader.reset();
  FWindow->SetCommands(nullptr);
}

INoticeOwner& TInstallController::NoticeOwner() {
  return *FWindow;
}

void TInstallController::Create() {
  FWindow->Create();
}

void TInstallController::ShowWindow(const std::string& title) {
  FWindow->Show();
  if (TNativeWindow* native = FWindow->NativeWindow()) native->SetTitle(title);
}

// ---- start-up ----------------------------------------------------------------------------------

void TInstallController::StartRun() {
  TfrmQVBDownloader& window = *FWindow;
  window.CheckSystem();
  window.SetActivePage(TInstallPage::Main);
  // SSL loading and the base-info request are best effort: any exception is swallowed and start-up
  // goes on.
  try {
    window.LoadSslLibraries();
    if (OnBaseInfoRequest) OnBaseInfoRequest();
  } catch (...) {
  }

  // The run state is reset only after these requests, then refilled below from the download
  // folder, the settings file and the registry.
  FRun.Reset();
  window.ApplyStartUpLook();

  DebugOut("FormCreate: 1");
  // GetDownloadPath may itself show the disk-full notice and end the process when no fixed drive
  // has room for the download.
  FRun.FDownloadPath = FLocation->GetDownloadPath();
  DebugOut("FormCreate: 2");
  FUserConfig->LoadUserConfig();

  FRun.FInstallPath = FLocation->GetDefaultInstallPath(FRun.FInstalled);
  FLocation->SetPathText(FRun.FInstallPath);
  if (FRun.FInstalled) window.LockInstallFolder();

  DebugOut("FormCreate: 3");
  FRun.FLastMD5 =
      TDownloadFlow::ReadLastDownloadMD5(FRun.FDownloadPath + TDownloadFlow::SETUP_FILE_NAME + ".dat");
  WriteInstallerLog("FLastMD5: " + FRun.FLastMD5, TDownloadFlow::LOG_FILE_NAME);

  const std::string systemDrive = TPlatform::Current().Drives().DriveOf(GetSystemFolder());
  // CheckDiskSpace answers true when the space is missing, so this branch is the failing one. A
  // missing or non-fixed system drive also counts as full.
  if (FLocation->CheckDiskSpace(systemDrive, kSystemDriveSpace)) {
    ShowNotice(
        0,
        window.GetLangMsg("M_DiskIsFull",
                          "This partition doesn't have enough free space (500MB). Please choose another "
                          "partition to continue the installation."),
        0);
    window.EndProcess();
  }
  DebugOut("FormCreate: 4");
}

// ---- primary actions ---------------------------------------------------------------------------

void TInstallController::InstallClick() {
  // The same button acts per page: Main takes the typed folder with light checks, Options runs the
  // full folder check, and Finished ends the run.
  switch (FWindow->ActivePage()) {
    case TInstallPage::Main:
      FLocation->InstallNow();
      break;
    case TInstallPage::Options:
      // InstallWithOptions enables the button again on every refusal and leaves it off once the
      // download begins.
      FWindow->OptionsInstallButton().SetEnabled(false);
      FLocation->InstallWithOptions();
      break;
    case TInstallPage::Finished:
      FFinishActions->FinishInstall();
    default:
      break;
  }
}

void TInstallController::RequestBrowserRun() {
  FRun.FRunBrowser = true;
}

void TInstallController::BeginInstall() {
  CommitSettings();
  FDownloadFlow->StartDownload();
}

void TInstallController::CommitSettings() {
  FWindow->LeaveLanguageChoice();
  FUserConfig->SaveUserConfig();
  FWindow->ProcessMessages();
}

void TInstallController::StartDownload() {
  FDownloadFlow->StartDownload();
}

// ---- close and cancel --------------------------------------------------------------------------

void TInstallController::CloseClick() {
  // CloseQuery asks the cancel question only while this is set, and clears it afterwards.
  FRun.FCloseRequested = true;
  switch (FWindow->ActivePage()) {
    case TInstallPage::Download:
      CancelDownload();
      return;
    case TInstallPage::Finished:
      InstallClick();
      return;
    default:
      FWindow->Close();
  }
}

bool TInstallController::CloseQuery() {
  TfrmQVBDownloader& window = *FWindow;
  if (window.ActivePage() == TInstallPage::Finished) FFinishActions->FinishInstall();
  // A close that did not come from CloseClick is allowed without a question.
  if (!FRun.FCloseRequested) return true;

  window.BringToFront();
  if (AskCancel(window.GetLangMsg("M_AreSure",
                                  "Are you sure that you want to cancel Quenvo VPN Browser installation?"))) {
    // Only the package download is stopped here, and the process ends right after on any page.
    if (window.ActivePage() == TInstallPage::Download && FRun.FPackageDownloader)
      FRun.FPackageDownloader->Stop();
    LeaveShortcutAndSettings();
    FRun.FCancelled = true;
    window.Hide();
    window.EndProcess();
  }
  // The close itself is always refused here: on Yes the process has been ended directly; on No the
  // window stays and the flag is cleared for the next close.
  FRun.FCloseRequested = false;
  return false;
}

void TInstallController::WindowClosed() {
  FRun.FCancelled = true;
  if (OnWindowClosed) OnWindowClosed();
}

void TInstallController::CancelDownload() {
  // Disabled once the download has succeeded: the setup is about to run.
  if (!FWindow->CancelLink().Enabled()) return;
  const std::string question =
      FWindow->GetLangMsg("M_AreSure", "Are you sure to cancel the installation of Quenvo VPN Browser?");
  bool confirmed = false;
  // The download is paused while the modal question runs its own message loop, so that no
  // progress or completion of the downloader is handled behind the open question.
  if (FRun.FDescriptorDownloader) {
    FRun.FDescriptorDownloader->Pause();
    confirmed = AskCancel(question);
    // The pointer is tested again after the modal question, which runs its own message loop.
    if (!confirmed && FRun.FDescriptorDownloader) FRun.FDescriptorDownloader->Resume();
  }
  // When both downloaders exist, the question is asked for each, and a Yes to either confirms the
  // cancel.
  if (FRun.FPackageDownloader) {
    FRun.FPackageDownloader->Pause();
    if (AskCancel(question))
      confirmed = true;
    else if (FRun.FPackageDownloader)
      FRun.FPackageDownloader->Resume();
  }
  if (!confirmed) return;
  LeaveShortcutAndSettings();
  FWindow->EndProcess();
}

bool TInstallController::AskCancel(const std::string& text) {
  return ShowNotice(1, text, 1);
}

void TInstallController::LeaveShortcutAndSettings() {
  // Both are best effort: the cancel ends the process whatever happens here.
  try {
    FUserConfig->SaveUserConfig();
  } catch (...) {
  }
  try {
    FWindow->CreateShortcut(FFinishActions->ShortcutPath(), FWindow->ExecutablePath());
  } catch (...) {
  }
}

// TfrmQVBDownloader: the main window. Sections:
//   1. class and construction     2. start-up (FormCreate)     3. pages and primary actions
//   4. close and cancel           5. view operations (layout, front, shortcut, links)
//   6. the stages' controls       7. window messages           8. event binding by handler name
#include "Installer/Downloader/frmQVBDownloader.h"

#include <cstdlib>
#include <stdexcept>

#include "Installer/Downloader/Endpoints.h"
#include "Installer/Downloader/InstallerSkin.h"
#include "Installer/Downloader/Notice.h"
#include "Installer/Downloader/RunCommands.h"
#include "platform/EventLoop.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "platform/TextCodec.h"
#include "platform/WindowSystem.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/CheckBox.h"
#include "public/rdcontrol/controls/ComboBox.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/Image.h"
#include "public/rdcontrol/controls/Label.h"
#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/controls/PageTab.h"
#include "public/rdcontrol/controls/RdEdit.h"
#include "public/rdcontrol/controls/RdHtmLabelLink.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/controls/RdTimer.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "public/rdcontrol/persistence/Collection.h"
#include "public/rdcontrol/persistence/PropertyTable.h"
#include "support/AppFrame.h"
#include "support/InstallerLog.h"
#include "support/ShellOpen.h"
#include "support/SystemQueries.h"

namespace {

// The hover and normal colours that the link handlers in NotifyHandler switch between on mouse
// enter and leave.
constexpr uint32_t kLinkHoverColor = 0xFFFFFF;
constexpr uint32_t kLinkColor = 14863307;  // 0xE2CBCB
// Show command passed with every shell open started from this window.
constexpr int kShowNormal = 1;

// Maps a page to the name of its tab component in the window description. Other maps to "", which
// no control carries, so SetActivePage returns before it would look that name up.
const char* PageName(TfrmQVBDownloader::TPage page) {
  switch (page) {
    case TfrmQVBDownloader::TPage::Main:
      return "PageTab_Main";
    case TfrmQVBDownloader::TPage::Options:
      return "PageTab_InstallOption";
    case TfrmQVBDownloader::TPage::Download:
      return "PageTab_Download";
    case TfrmQVBDownloader::TPage::Finished:
      return "PageTab_Finished";
    default:
      return "";
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. Class and construction
// ---------------------------------------------------------------------------------------------

const TClassInfo& TfrmQVBDownloader::StaticClass() {
  // Registered as a creatable class derived from TRdForm, so the description loader can make
  // instances of it by name.
  static const TClassInfo info =
      TPropertyTable<TfrmQVBDownloader>("TfrmQVBDownloader", &TRdForm::StaticClass()).Creatable().Build();
  return info;
}

TfrmQVBDownloader::TfrmQVBDownloader(TComponent* owner) : TRdForm(owner) {}

// Posted callbacks hold only a weak_ptr to this flag, so once the members are destroyed the
// pointer expires and a late callback does nothing.
TfrmQVBDownloader::~TfrmQVBDownloader() {
  *FAliveFlag = false;
  // NOTE: OnDestroy (FormDestroy) runs in the base destructor, after this class's members are
  // gone; nothing of the window is reached from there.
  OnDestroy = nullptr;
}

// The only failure path of Ctl and ProxyField; the window never returns a missing control as a
// null reference.
void TfrmQVBDownloader::MissingControl(const std::string& name) {
  throw std::logic_error("TfrmQVBDownloader has no control " + name);
}

void TfrmQVBDownloader::Create() {
  // Loading the description creates the controls and calls ResolveEvent for each named handler, so
  // OnCreate and the cancel control can only be set after it.
  LoadDescriptionResource("TfrmQVBDownloader");
  // Escape is the close button's click (on the Download page: the cancel question).
  SetCancelControl(&Ctl<TControl>("btnClose"));
  // OnCreate is set only if the description names a handler for it; it then runs FormCreate and so
  // the controller's start-up.
  if (OnCreate) OnCreate(this);
}

// ---------------------------------------------------------------------------------------------
// 2. Start-up
// ---------------------------------------------------------------------------------------------

void TfrmQVBDownloader::FormCreate() {
  // Without a controller the start-up does nothing beyond reading the description.
  if (FCommands) FCommands->StartRun();
}

void TfrmQVBDownloader::ApplyStartUpLook() {
  // The four page backgrounds copy SubBg's picture, so a skin only has to supply that one image.
  const TPicture& background = Ctl<TImage>("SubBg").Picture();
  for (const char* name : {"img_back", "Image_Optionbg", "Image_FinishedBg", "Image_DownloadBg"})
    Ctl<TImage>(name).Picture().Assign(background);

  // Both callbacks are set before StartUp so that the first language application already reaches
  // them.
  FLang.OnLanguageApplied = [this] { ApplyLangLayout(); };
  FLang.OnStartUpApplied = [this] {
    Ctl<TCCTrayIcon>("Tray").SetHint(GetLangMsg("M_TrayTips", "Installing Quenvo VPN Browser..."));
  };
  FLang.StartUp(this, FindComponent("Cbx_Language"));
}

void TfrmQVBDownloader::LockInstallFolder() {
  Ctl<TEdit>("edtPath").SetEnabled(false);
  Ctl<TControl>("btnBroswe").SetEnabled(false);
  Ctl<TControl>("lbl_Option").Hide();
}

void TfrmQVBDownloader::CheckSystem() {
  const TWindowsVersion v = GetTrueWindowsVersion();
  // Windows 7 is 6.1. For example, 6.0 fails, while 6.1 and 10.0 pass. A 64-bit system is also
  // required; failing either check shows the notice and ends the process with exit code 0.
  const bool versionOk = v.Major > 6 || (v.Major == 6 && v.Minor >= 1);
  if (versionOk && IsWindows64()) return;
  ShowSysNotice(GetLangText("QVB_frmQVBDownloader", "lblCaption.Caption", "Quenvo VPN Browser Installer"),
                GetLangMsg("M_SysSurrport",
                           "This operating system is not supported. Quenvo VPN Browser can only be installed "
                           "on 64-bit Windows 7 or higher."));
  EndProcess();
}

void TfrmQVBDownloader::LoadSslLibraries() {
  // NOTE: this build links the distribution's OpenSSL (through libcurl and the service
  // client), so the TLS libraries are in the process before the first HTTPS client exists and
  // there are no library files to write or load.
  DebugOut("LoadSslLibraries: system OpenSSL");
}

// ---------------------------------------------------------------------------------------------
// 3. Pages and primary actions
// ---------------------------------------------------------------------------------------------

TfrmQVBDownloader::TPage TfrmQVBDownloader::ActivePage() const {
  // No page note, or no active tab, gives Other. Tab names are compared case-insensitively against
  // the four known names.
  auto* note = dynamic_cast<TPageNote*>(FindComponent("PageNoteInstall"));
  TPageTab* active = note ? note->ActivePage() : nullptr;
  if (!active) return TPage::Other;
  for (TPage p : {TPage::Main, TPage::Options, TPage::Download, TPage::Finished})
    if (SameText(active->Name(), PageName(p))) return p;
  return TPage::Other;
}

void TfrmQVBDownloader::SetActivePage(TPage page) {
  if (page == TPage::Other) return;
  TPageTab& tab = Ctl<TPageTab>(PageName(page));
  // Looks up the tab before switching, so an unknown tab throws before the page changes.
  Ctl<TPageNote>("PageNoteInstall").SetActivePage(&tab);
  // Someone using the keyboard whose focus went with the old page (or with a button the step
  // disabled) goes on at the new page's first stop.
  if (FocusCues() && !TFocusChain::Available(KeyFocus())) FocusFirstIn(tab);
}

// Hands the click to the controller; without one nothing happens.
void TfrmQVBDownloader::lbl_AgreenInstallClick() {
  if (FCommands) FCommands->InstallClick();
}

void TfrmQVBDownloader::ShowOptionsPage() {
  Ctl<TControl>("cbxTaskbar").Show();
  Ctl<TControl>("Cbx_Language").Hide();
  // The install button's enabled state follows the whole window's, so a disabled window leaves it
  // unclickable on the Options page too.
  Ctl<TControl>("lbl_AgreenInstall").SetEnabled(Enabled());
  SetActivePage(TPage::Options);
}

void TfrmQVBDownloader::ShowMainPage() {
  SetActivePage(TPage::Main);
  // Keeps the shared background behind the Main page's controls after the switch.
  Ctl<TControl>("SubBg").SendToBack();
}

void TfrmQVBDownloader::LeaveLanguageChoice() {
  Ctl<TControl>("Cbx_Language").Hide();
  ApplyLangLayout();
}

void TfrmQVBDownloader::btnFinishedClick() {
  // Asks the controller to start the browser, then goes through the same install-click path as the
  // Main page button.
  if (FCommands) FCommands->RequestBrowserRun();
  lbl_AgreenInstallClick();
}

void TfrmQVBDownloader::btnMinClick() {
  if (TNativeWindow* w = NativeWindow()) w->Minimize();
}

// ---------------------------------------------------------------------------------------------
// 4. Close and cancel
// ---------------------------------------------------------------------------------------------

void TfrmQVBDownloader::btnCloseClick() {
  // Without a controller the window just closes; with one, the controller decides, for example by
  // asking first during a download.
  if (FCommands)
    FCommands->CloseClick();
  else
    Close();
}

bool TfrmQVBDownloader::FormCloseQuery() {
  // With no controller, closing is always allowed.
  return FCommands ? FCommands->CloseQuery() : true;
}

void TfrmQVBDownloader::FormClose() {
  if (FCommands) FCommands->WindowClosed();
}

void TfrmQVBDownloader::CancelDownload() {
  if (FCommands) FCommands->CancelDownload();
}

void TfrmQVBDownloader::FormDestroy() {
  // Nothing of the window's own: the run frees its downloaders before it frees the window.
}

// ---------------------------------------------------------------------------------------------
// 5. View operations
// ---------------------------------------------------------------------------------------------

int TfrmQVBDownloader::TextWidthIn(const TControl& control, const std::string& text) {
  // Width in pixels of the text in the control's current font; ApplyLangLayout uses it for box
  // widths and for deciding whether a caption needs a hint.
  return TTextLayout::TextWidth(control.Font().Font(), text);
}

void TfrmQVBDownloader::ApplyLangLayout() {
  TControl& install = Ctl<TControl>("lbl_AgreenInstall");
  TControl& optionInstall = Ctl<TControl>("btnOptionInstall");
  // Both install buttons carry the same caption, taken from the Main page button.
  optionInstall.SetCaption(install.Caption());

  std::string license = GetLangMsg("M_License",
                                   "By clicking \"Install Now\", you agree to install Quenvo VPN Browser and "
                                   "accept its <a>EULA</a> & <a>Privacy Policy</a>.");
  // Only the first "%s" is replaced, with the install caption in quotes; the built-in default has
  // none, so it stays as written.
  const size_t at = license.find("%s");
  if (at != std::string::npos) license.replace(at, 2, "\"" + install.Caption() + "\"");
  Ctl<TControl>("InstallLicense").SetCaption(license);

  TControl& taskbar = Ctl<TControl>("cbxTaskbar");
  taskbar.SetCaption(GetLangMsg("M_cbxTaskbar", "Pin to taskbar"));
  // Each box is 20 pixels wider than its caption's text. The icon box is measured by its
  // translated caption text, not by the caption it currently shows.
  taskbar.SetWidth(TextWidthIn(taskbar, taskbar.Caption()) + 20);
  TControl& createIcon = Ctl<TControl>("cbxCreateIcon");
  createIcon.SetWidth(TextWidthIn(createIcon, GetLangText("QVB_frmQVBDownloader", "cbxCreateIcon.Caption",
                                                          "Create a desktop icon")) +
                      20);

  Ctl<TControl>("lbl_MainpgTitle")
      .SetCaption(GetLangMsg("M_MainpgTitle", "Ready to install Quenvo VPN Browser"));

  for (const char* name : {"lbl_Option", "InstallLicense", "lbl_AgreenInstall", "btnFinished",
                           "Rdbtn_FinishpgFeedback", "lbl_OptionpgBack"}) {
    TControl& c = Ctl<TControl>(name);
    // Centers horizontally with integer halves: a 600-wide window and a 121-wide control give 300
    // - 60 = 240.
    c.SetLeft(Width() / 2 - c.Width() / 2);
  }

  // A caption wider than its button is also offered as a hint, so the clipped text can still be
  // read; otherwise any earlier hint is turned off.
  for (TControl* c : {&optionInstall, &install}) {
    if (c->Width() < TextWidthIn(*c, c->Caption())) {
      c->SetHint(c->Caption());
      c->SetShowHint(true);
    } else {
      c->SetShowHint(false);
    }
  }
}

// Every show restyles the window from the "InstallerSkin" folder beside the program, if any.
void TfrmQVBDownloader::FormShow() {
  // When ExecutableFolder is empty, the folder name is used on its own.
  ApplyInstallerSkin(*this, ExecutableFolder() + "InstallerSkin");
}

void TfrmQVBDownloader::FormResize() {
  if (!FindComponent("lbl_AgreenInstall")) return;  // resized while the description is read
  TControl& install = Ctl<TControl>("lbl_AgreenInstall");
  // Only the install button is re-centered on resize; the other centered controls keep the left
  // edge ApplyLangLayout gave them.
  install.SetLeft(Width() / 2 - install.Width() / 2);
}

void TfrmQVBDownloader::BringToFront() {
  // Restores first, so a minimized window is visible before it is brought forward.
  if (TNativeWindow* w = NativeWindow(); w && w->Minimized()) w->Restore();
  ForceForegroundWindow();
}

bool TfrmQVBDownloader::ForceForegroundWindow() {
  TNativeWindow* w = NativeWindow();
  if (!w) return false;
  if (w->Minimized()) w->Restore();
  // Returns whether the window is active after at most one activation attempt; a window with no
  // native handle gives false.
  if (w->Active()) return true;
  w->Activate();
  return w->Active();
}

std::string TfrmQVBDownloader::LauncherFileName(const std::string& linkPath) {
  return TPlatform::Current().ShellLinks().LinkFile(linkPath);
}

bool TfrmQVBDownloader::CreateShortcut(const std::string& linkPath, const std::string& targetPath) {
  // Empty paths, or any exception from building or saving the link, give false. The link's working
  // folder is the target's own directory.
  if (linkPath.empty() || targetPath.empty()) return false;
  try {
    TShellLink link;
    link.LinkPath = linkPath;
    link.Target = targetPath;
    link.Folder = ExtractFileDir(targetPath, TPlatform::Current().Files().Separator());
    return TPlatform::Current().ShellLinks().Create(link);
  } catch (...) {
    return false;
  }
}

std::string TfrmQVBDownloader::GetDesktopFolder() const {
  const std::string desktop = TAppFrame().DesktopFolder();
  // An empty desktop folder stays empty rather than becoming a lone separator.
  if (desktop.empty()) return {};
  return IncludeTrailingPathDelimiter(desktop, TPlatform::Current().Files().Separator());
}

void TfrmQVBDownloader::OpenUrlWithFallback(const std::string& url) {
  TProcesses& processes = TPlatform::Current().Processes();
  try {
    TStartRequest open;
    open.Executable = url;
    open.Verb = "open";
    open.ShowCommand = kShowNormal;
    // A shell result above 32 counts as success, the shell-open convention. Anything else,
    // including an exception, goes on to open the URL with IExplore.EXE, whose result and errors
    // are ignored.
    if (processes.ShellOpen(open) > 32) return;
  } catch (...) {
  }
  try {
    TStartRequest ie;
    ie.Executable = "IExplore.EXE";
    ie.Parameters = url;
    ie.Verb = "open";
    ie.ShowCommand = kShowNormal;
    processes.ShellOpen(ie);
  } catch (...) {
  }
}

void TfrmQVBDownloader::ProcessMessages() {
  TEventLoop::Main().ProcessPendingMessages();
}
void TfrmQVBDownloader::EndProcess() {
  TPlatform::Current().Processes().ExitNow();
  // Only keeps the noreturn promise for the compiler; ExitNow ends the process before this.
  std::abort();  // not reached: ExitNow does not return
}

std::string TfrmQVBDownloader::ExecutableFolder() const {
  const std::string folder = TPlatform::Current().Folders().Folder(TFolderKind::ExeFolder);
  // An empty folder stays empty, so callers can test for it.
  return folder.empty() ? folder
                        : IncludeTrailingPathDelimiter(folder, TPlatform::Current().Files().Separator());
}

std::string TfrmQVBDownloader::ExecutablePath() const {
  const std::string own = TPlatform::Current().Processes().OwnExecutable();
  // Prefers the path the process reports for itself; otherwise uses kProgramFileName in the
  // executable folder, or "" when both are unknown.
  if (!own.empty()) return own;
  const std::string folder = ExecutableFolder();
  return folder.empty() ? folder : folder + kProgramFileName;
}

void TfrmQVBDownloader::StartWindowMove() {
  // Releases any mouse capture first, so the system move started at the cursor gets the mouse.
  SetCaptureControl(nullptr);
  TNativeWindow* w = NativeWindow();
  if (!w) return;
  int x = 0, y = 0;
  TWindowSystem::Current().CursorPos(x, y);
  w->StartSystemMove(x, y);
}

void TfrmQVBDownloader::TakeFocusFromPath() {
  auto* path = dynamic_cast<TWinControl*>(FindComponent("edtPath"));
  // Clears the focus only when the path field holds it, so a click on the background or a box ends
  // editing of the path.
  if (path && ActiveControl() == path) SetActiveControl(nullptr);
}

void TfrmQVBDownloader::FocusWindow() {
  if (TNativeWindow* w = NativeWindow(); w && !w->Active()) w->Activate();
}

void TfrmQVBDownloader::SetLinkColor(const std::string& control, uint32_t color) {
  Ctl<TControl>(control).Font().SetColor(TColor(color));
}

// ---------------------------------------------------------------------------------------------
// 6. The stages' controls
// ---------------------------------------------------------------------------------------------

TRdEdit& TfrmQVBDownloader::PathField() {
  return Ctl<TRdEdit>("edtPath");
}
TControl& TfrmQVBDownloader::InstallNowButton() {
  return Ctl<TControl>("lbl_AgreenInstall");
}
TControl& TfrmQVBDownloader::OptionsInstallButton() {
  return Ctl<TControl>("btnOptionInstall");
}
std::string TfrmQVBDownloader::WindowTitle() const {
  return Ctl<TLabel>("lblCaption").Caption();
}
TRdImageButton& TfrmQVBDownloader::CreateIconBox() {
  return Ctl<TRdImageButton>("cbxCreateIcon");
}
TCheckBox& TfrmQVBDownloader::BookmarkBox() {
  return Ctl<TCheckBox>("cbxBookmark");
}
TRdImageButton& TfrmQVBDownloader::TaskbarBox() {
  return Ctl<TRdImageButton>("cbxTaskbar");
}

TEdit& TfrmQVBDownloader::ProxyField(const std::string& key) {
  static const std::pair<const char*, const char*> fields[] = {
      {"Host", "edtHost"}, {"Port", "edtPort"}, {"User", "edtUserName"}, {"Pass", "edtPwd"}};
  // Unknown keys fall through to MissingControl, which throws; so do keys whose control the
  // description lacks.
  for (const auto& [fieldKey, control] : fields)
    if (key == fieldKey) return Ctl<TEdit>(control);
  MissingControl("for the proxy setting " + key);
}

TRdProgressBar& TfrmQVBDownloader::ProgressBar() {
  return Ctl<TRdProgressBar>("imgProgress_DP");
}
TControl& TfrmQVBDownloader::InstallingLabel() {
  return Ctl<TControl>("lblDownloadpgInstalling");
}
TControl& TfrmQVBDownloader::InitializingLabel() {
  return Ctl<TControl>("Label_Initializing_DP");
}
TControl& TfrmQVBDownloader::DownloadSizeLabel() {
  return Ctl<TControl>("Label_DownloadSize_DP");
}
TControl& TfrmQVBDownloader::DownloadTotalSizeLabel() {
  return Ctl<TControl>("Label_DownloadTotalSize_DP");
}
TRdTimer& TfrmQVBDownloader::InstallProgressTimer() {
  return Ctl<TRdTimer>("Timer_InstallProgress");
}
TControl& TfrmQVBDownloader::CloseButton() {
  return Ctl<TControl>("btnClose");
}
TControl& TfrmQVBDownloader::CancelLink() {
  return Ctl<TControl>("lbl_DownloadpgCancel");
}
TCCTrayIcon& TfrmQVBDownloader::Tray() {
  return Ctl<TCCTrayIcon>("Tray");
}
TImage& TfrmQVBDownloader::BackImage() {
  return Ctl<TImage>("img_back");
}
TImage& TfrmQVBDownloader::BackgroundImage() {
  return Ctl<TImage>("SubBg");
}
TRdImageButton& TfrmQVBDownloader::SetDefaultBox() {
  return Ctl<TRdImageButton>("Rdbtn_FinishpgSetDefault");
}
TControl& TfrmQVBDownloader::RunButton() {
  return Ctl<TControl>("btnFinished");
}
TControl& TfrmQVBDownloader::FinishCloseButton() {
  return Ctl<TControl>("Rdbtn_FinishpgClose");
}
TControl& TfrmQVBDownloader::FeedbackButton() {
  return Ctl<TControl>("Rdbtn_FinishpgFeedback");
}
TControl& TfrmQVBDownloader::FinishTitle() {
  return Ctl<TControl>("lbl_FinishpgTitle");
}
TControl& TfrmQVBDownloader::FinishDescription() {
  return Ctl<TControl>("lbl_FinishpgDes");
}

void TfrmQVBDownloader::CollapseWindow() {
  // Shrinks the window to nothing without hiding it; HideWindow hides it instead.
  SetWidth(0);
  SetHeight(0);
}

std::string TfrmQVBDownloader::CurrentLanguage() const {
  return FLang.CurLanguage();
}

// ---------------------------------------------------------------------------------------------
// 7. Window messages
// ---------------------------------------------------------------------------------------------

void TfrmQVBDownloader::PostWindowMessage(int message) {
  // The callback runs later on the main loop; by then the window may be gone, and the weak_ptr
  // tells it so. Only WM_START_DOWNLOAD reaches the controller, and only when one is attached at
  // delivery time.
  std::weak_ptr<bool> alive = FAliveFlag;
  TEventLoop::Main().Post([this, alive, message] {
    if (alive.expired() || message != WM_START_DOWNLOAD) return;
    if (FCommands) FCommands->StartDownload();
  });
}

// ---------------------------------------------------------------------------------------------
// 8. Event binding: the description names a handler per event; the names map to the methods
// here. Names without a method (the tray icon's, the crash reporter's) stay unbound.
// ---------------------------------------------------------------------------------------------

std::function<void()> TfrmQVBDownloader::NotifyHandler(const std::string& h) {
  // A mouse press on any title or background area of these starts a system move of the borderless
  // window.
  static const char* const moveAreas[] = {"img_backMouseDown",         "imgTitleMouseDown",
                                          "lbl_TitleMouseDown",        "lblCaptionMouseDown",
                                          "lbl_MainpgTitleMouseDown",  "lbl_DownloadpgTitleMouseDown",
                                          "lbl_FinishpgTitleMouseDown"};
  // Presses on these backgrounds and boxes only take focus away from the path field.
  static const char* const focusAreas[] = {"SubBgMouseDown", "Image_OptionbgMouseDown",
                                           "Image_FinishedBgMouseDown", "cbxCreateIconClick",
                                           "cbxTaskbarClick"};
  for (const char* name : moveAreas)
    if (h == name) return [this] { StartWindowMove(); };
  for (const char* name : focusAreas)
    if (h == name) return [this] { TakeFocusFromPath(); };

  struct TLink {
    const char* Enter;
    const char* Leave;
    const char* Control;
  };
  // Each link has an enter handler, a leave handler and the control whose font colour they switch.
  static const TLink links[] = {
      {"lbl_OptionMouseEnter", "lbl_OptionMouseLeave", "lbl_Option"},
      {"lbl_OptionpgBackMouseEnter", "lbl_OptionpgBackMouseLeave", "lbl_OptionpgBack"},
      {"lbl_DownloadpgCancelMouseEnter", "lbl_DownloadpgCancelMouseLeave", "lbl_DownloadpgCancel"}};
  for (const TLink& l : links) {
    // The name is copied into a std::string so the lambda owns its own copy.
    const std::string control = l.Control;
    if (h == l.Enter) return [this, control] { SetLinkColor(control, kLinkHoverColor); };
    if (h == l.Leave) return [this, control] { SetLinkColor(control, kLinkColor); };
  }

  if (h == "FormCreate") return [this] { FormCreate(); };
  if (h == "FormShow") return [this] { FormShow(); };
  if (h == "FormResize") return [this] { FormResize(); };
  if (h == "FormDestroy") return [this] { FormDestroy(); };
  if (h == "lbl_AgreenInstallClick") return [this] { lbl_AgreenInstallClick(); };
  if (h == "lbl_OptionClick") return [this] { ShowOptionsPage(); };
  if (h == "lbl_OptionpgBackClick") return [this] { ShowMainPage(); };
  if (h == "btnBrosweClick")
    return [this] {
      if (FCommands) FCommands->Location().btnBrosweClick();
    };
  if (h == "edtPathChange")
    return [this] {
      if (FCommands) FCommands->Location().edtPathChange();
    };
  if (h == "InstallLicenseLinkItems0Click")
    return [] { ShellOpen(TEndpoints::EulaUrl(), kShowNormal, nullptr, "", "", "open"); };
  if (h == "InstallLicenseLinkItems1Click") return [this] { OpenUrlWithFallback(TEndpoints::PrivacyUrl()); };
  if (h == "lbl_DownloadpgCancelClick") return [this] { CancelDownload(); };
  if (h == "btnCloseClick") return [this] { btnCloseClick(); };
  if (h == "btnMinClick") return [this] { btnMinClick(); };
  // Hovering the minimize or close button activates the window, so a click on it then takes
  // effect.
  if (h == "btnMinMouseEnter" || h == "btnCloseMouseEnter") return [this] { FocusWindow(); };
  if (h == "btnFinishedClick") return [this] { btnFinishedClick(); };
  if (h == "Rdbtn_FinishpgCloseClick")
    return [this] {
      if (FCommands) FCommands->FinishActions().Rdbtn_FinishpgCloseClick();
    };
  if (h == "Rdbtn_FinishpgFeedbackClick")
    return [this] {
      if (FCommands) FCommands->FinishActions().Rdbtn_FinishpgFeedbackClick();
    };
  if (h == "Timer_InstallProgressTimer")
    return [this] {
      if (FCommands) FCommands->SetupRunner().Timer_InstallProgressTimer();
    };
  if (h == "Cbx_LanguageChange")
    return [this] { FLang.Cbx_LanguageChange(this, FindComponent("Cbx_Language")); };
  // Names with no method here get no binding, so that event does nothing.
  return nullptr;
}

void TfrmQVBDownloader::ResolveEvent(TPersistent& target, const std::string& event,
                                     const std::string& handler) {
  if (&target == this) {
    // Close query and close events have their own signatures and are bound here, whatever handler
    // name the description gives them.
    if (event == "OnCloseQuery") {
      OnCloseQuery = [this](TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
      return;
    }
    if (event == "OnClose") {
      OnClose = [this](TComponent*, TCloseAction&) { FormClose(); };
      return;
    }
  }
  // Only an edit that is a TWinControl gets this binding. When the location rejects the key, it is
  // cleared, so the edit never sees it.
  if (event == "OnKeyPress" && handler == "edtPathKeyPress") {
    if (auto* edit = dynamic_cast<TWinControl*>(&target))
      edit->OnKeyPress = [this](TComponent*, std::string& key) {
        if (FCommands && !FCommands->Location().edtPathKeyPress(key)) key.clear();
      };
    return;
  }
  // All other events go through the name table; a name it does not know leaves the event unbound.
  std::function<void()> call = NotifyHandler(handler);
  if (call) BindNotify(target, event, std::move(call));
}

void TfrmQVBDownloader::BindNotify(TPersistent& target, const std::string& event,
                                   std::function<void()> call) {
  // Every plain event wraps the same parameterless call, ignoring the sender.
  TNotifyEvent notify = [call](TComponent*) { call(); };
  if (&target == this) {
    // Other form events named for the window itself are ignored.
    if (event == "OnCreate")
      OnCreate = notify;
    else if (event == "OnShow")
      OnShow = notify;
    else if (event == "OnResize")
      OnResize = notify;
    else if (event == "OnDestroy")
      OnDestroy = notify;
    return;
  }
  // A link takes only OnClick. Any other event named for it is dropped here because of the return,
  // even one the generic branch below would take.
  if (auto* link = dynamic_cast<TRdHtmLabelLink*>(&target)) {
    if (event == "OnClick") link->OnClick = notify;
    return;
  }
  if (auto* timer = dynamic_cast<TRdTimer*>(&target)) {
    if (event == "OnTimer") timer->SetOnTimer(notify);
    return;
  }
  // Edits and combo boxes take OnChange here; their other events go on to the generic control
  // branch.
  if (auto* edit = dynamic_cast<TEdit*>(&target); edit && event == "OnChange") {
    edit->OnChange = notify;
    return;
  }
  if (auto* box = dynamic_cast<TComboBox*>(&target); box && event == "OnChange") {
    box->OnChange = notify;
    return;
  }
  // Targets that are not controls, and events not listed below, stay unbound.
  auto* control = dynamic_cast<TControl*>(&target);
  if (!control) return;
  if (event == "OnClick")
    control->OnClick = notify;
  else if (event == "OnMouseEnter")
    control->OnMouseEnter = notify;
  else if (event == "OnMouseLeave")
    control->OnMouseLeave = notify;
  else if (event == "OnMouseDown")
    control->OnMouseDown = [call](TComponent*, TMouseButton, uint32_t, int, int) { call(); };
}

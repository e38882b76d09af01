// The main window and the run that drives it: the real window from its description, headless, on the
// fake platform. Notices are answered by clicking their buttons in the headless window system.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Installer/Downloader/DownloadFlow.h"
#include "Installer/Downloader/Endpoints.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/InstallController.h"
#include "Installer/Downloader/InstallerApp.h"
#include "Installer/Downloader/Notice.h"
#include "Installer/Downloader/SetupRunner.h"
#include "Installer/Downloader/UserConfig.h"
#include "Installer/Downloader/frmQVBDownloader.h"
#include "platform/EventLoop.h"
#include "platform/HeadlessWindowSystem.h"
#include "platform/Processes.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "platform/fake/FakeDebugOutput.h"
#include "platform/fake/FakeDrives.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/fake/FakeShellLinks.h"
#include "platform/fake/FakeSystemInfo.h"
#include "platform/fake/FakeTrayService.h"
#include "platform/linux/LinuxFolderPicker.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/Edit.h"
#include "public/rdcontrol/controls/RdComboBox.h"
#include "public/rdcontrol/controls/RdComboListBox.h"
#include "public/rdcontrol/controls/RdComboListForm.h"
#include "public/rdcontrol/controls/RdHtmLabel.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "support/InstallerLog.h"
#include "support/Registry.h"
#include "support/SystemQueries.h"
#include "tests/unit/common/ScriptedHttpClient.h"

namespace {

using TPage = TfrmQVBDownloader::TPage;

// Two to the thirtieth bytes. The 200 * kGiB given to the fake D: drive is 214748364800 bytes, far
// above any free-space limit these tests exercise, so D: never stops start-up.
constexpr int64_t kGiB = int64_t(1) << 30;

// Answers the notices that open while a call runs: each time a notice window shows, it clicks
// the button of the next answer (Yes, No or OK) at its place in the notice's description. A
// notice that opens when no answer is left fails the test at once and is closed with its
// No / OK button, instead of waiting for an answer that never comes.
class TNoticeAnswerer {
 public:
  // Picks which button gets clicked. No and Ok click the same spot, because the No and OK buttons
  // share one place. SysOk is the OK of the unsupported-system notice, which sits elsewhere.
  enum TAnswer { Yes, No, Ok, SysOk };

  // FMain is a reference to the fixture's pointer, so a later Start or Stop that reassigns
  // MainWindow is seen here. Only windows other than the main one are answered.
  TNoticeAnswerer(THeadlessWindowSystem& windows, TNativeWindow*& mainWindow)
      : FWindows(windows), FMain(mainWindow) {
    // The hook and every posted task hold this weak pointer. Once the answerer is destroyed the
    // shared flag is gone, the pointer expires, and they return without touching the freed object.
    std::weak_ptr<bool> alive = FAlive;
    FWindows.OnWindowShown = [this, alive](THeadlessWindow& window) {
      if (!alive.expired() && &window != FMain) AnswerWhenModal(&window, 0);
    };
  }
  // Clearing the hook stops the window system from calling into a destroyed answerer. Tasks
  // already posted are stopped by the expired weak pointer instead.
  ~TNoticeAnswerer() {
    *FAlive = false;
    FWindows.OnWindowShown = nullptr;
  }

  // Replaces whatever answers are left. Answers are used from the front, one per notice.
  void Answer(std::vector<TAnswer> answers) { FAnswers = std::move(answers); }
  // Counts only scripted answers that were used. A notice answered with the default No after a
  // failure does not count.
  int Asked() const { return FAsked; }
  // Runs once while the first notice is open, before it is answered.
  std::function<void()> WhileOpen;

 private:
  // Shown windows answer from inside the modal loop that ShowModal starts right after the show.
  void AnswerWhenModal(THeadlessWindow* notice, int tries) {
    // Clicking from inside OnWindowShown would come before ShowModal's loop exists. Posting defers
    // the click until the loop is pumping.
    std::weak_ptr<bool> alive = FAlive;
    TEventLoop::Main().Post([this, alive, notice, tries] {
      if (alive.expired() || notice == FMain) return;
      bool showing = false;
      // Answers only if the notice is still listed and enabled. A closed notice, or one disabled
      // under another modal window, gets no click.
      for (THeadlessWindow* w : FWindows.Windows()) showing = showing || (w == notice && w->Enabled());
      if (!showing) return;
      // A depth below one means no modal loop is running yet. The task reposts itself up to 100
      // times, then drops the notice silently.
      if (TEventLoop::Main().Depth() < 1) {
        if (tries < 100) AnswerWhenModal(notice, tries + 1);
        return;
      }
      // WhileOpen is moved out and cleared before it runs, so it fires for the first notice only.
      // The task then reposts with the same try count, so the answer still follows.
      if (WhileOpen) {
        auto once = std::move(WhileOpen);
        WhileOpen = nullptr;
        once();
        AnswerWhenModal(notice, tries);
        return;
      }
      // With nothing scripted, the test is failed and the No/OK spot is clicked so the modal loop
      // ends instead of hanging.
      TAnswer answer = No;
      if (FAnswers.empty()) {
        ADD_FAILURE() << "a notice opened with no answer scripted";
      } else {
        answer = FAnswers.front();
        FAnswers.erase(FAnswers.begin());
        ++FAsked;
      }
      // ButtonYes at 154,104 and ButtonNO / ButtonOK at 235,104, each 73 x 32; the
      // unsupported-system notice has its OK at 245,114.
      const int x = notice->Bounds().Left + (answer == Yes ? 154 : answer == SysOk ? 245 : 235) + 36;
      // Each button is 73 x 32, so +36 and +16 hit its centre. For Yes, x = Left + 154 + 36 = Left
      // + 190 and y = Top + 104 + 16 = Top + 120. For SysOk, x = Left + 281 and y = Top + 130.
      const int y = notice->Bounds().Top + (answer == SysOk ? 114 : 104) + 16;
      // The click goes through the headless window system's hit-testing, so the notice's own
      // button handler closes it as a person's click would.
      FWindows.Click(x, y);
    });
  }

  THeadlessWindowSystem& FWindows;
  TNativeWindow*& FMain;
  std::vector<TAnswer> FAnswers;
  int FAsked{0};
  // Shared only so that weak pointers can detect destruction; the bool's value is never read.
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};

// The arguments of a desktop entry's Exec line, read as the desktop-entry rules read them: the
// string value's escapes first, then the quoting of the arguments, then the field codes (of
// which only "%%" may appear in a launcher of a fixed program).
std::vector<std::string> ExecArguments(const std::string& entry) {
  // The key must follow a newline, so an Exec on the entry's first line is not found. A missing
  // line returns a sentinel one-element list that matches no expected arguments.
  const size_t at = entry.find("\nExec=");
  if (at == std::string::npos) return {"<no Exec line>"};
  // Six is the length of "Exec=" plus the newline. With at = 10 and the next newline at 40, this
  // is substr(16, 24). With no later newline, npos makes substr take the rest of the entry.
  const std::string value = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
      continue;
    }
    // A backslash at the very end reads as '?', which is not an escape and is reported.
    const char next = ++i < value.size() ? value[i] : '?';
    if (next == '\\' || next == 's' || next == 'n' || next == 't' || next == 'r')
      text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : '\\';
    else
      ADD_FAILURE() << "not a string escape: \\" << next;
  }
  std::vector<std::string> args;
  std::string arg;
  // inArg marks that an argument has begun, so "" still yields an empty argument while runs of
  // spaces yield none. quoted marks being between double quotes.
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\') {
        const char next = i + 1 < text.size() ? text[++i] : '?';
        if (std::string("\"`$\\").find(next) == std::string::npos)
          ADD_FAILURE() << "bad quoted escape " << next;
        arg += next;
      } else {
        if (c == '`' || c == '$') ADD_FAILURE() << "unescaped " << c << " in quotes";
        arg += c;
      }
    } else if (c == ' ') {
      if (inArg) args.push_back(arg);
      arg.clear();
      inArg = false;
    } else if (c == '"') {
      // An opening quote starts an argument and stays in the same one, so a"b c" is the single
      // argument "ab c".
      quoted = inArg = true;
    } else {
      // These characters need quoting under the desktop-entry rules; seeing one bare fails the
      // test but it is still kept.
      if (std::string("\t\n'\\><~|&;$*?#()`").find(c) != std::string::npos)
        ADD_FAILURE() << "reserved " << c << " unquoted";
      arg += c;
      inArg = true;
    }
  }
  if (quoted) ADD_FAILURE() << "unclosed quote";
  if (inArg) args.push_back(arg);
  // Third pass on each argument: "%%" becomes "%", so "50%%" reads back as "50%". A lone % is a
  // field code and fails, yet is still copied.
  for (std::string& a : args) {
    std::string plain;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == '%' && i + 1 < a.size() && a[i + 1] == '%')
        ++i;
      else if (a[i] == '%')
        ADD_FAILURE() << "field code in " << a;
      plain += a[i];
    }
    a = plain;
  }
  return args;
}

// Each test runs against a fresh headless window system installed over the previous one. The fake
// platform scope Fake exists before the constructor body runs.
class FrmQVBDownloaderTest : public ::testing::Test {
 protected:
  FrmQVBDownloaderTest() {
    auto windows = std::make_unique<THeadlessWindowSystem>(TEventLoop::Main());
    Windows = windows.get();
    // Install hands back the window system it replaces; the destructor puts it back.
    FPreviousWindows = TWindowSystem::Install(std::move(windows));
    // Cached answers about the system would otherwise carry over from an earlier test's fake
    // platform.
    ResetSystemQueryCaches();
    Fake->FakeDrives().AddDrive("D:", TDriveType::Fixed, 200 * kGiB);
  }
  // The answerer goes first, so no notice is clicked during teardown. The pending messages are
  // then drained, so tasks posted by the tests run while the fixture is still alive. Only after
  // that is the previous window system restored.
  ~FrmQVBDownloaderTest() override {
    Answerer.reset();
    Stop();
    while (TEventLoop::Main().ProcessPendingMessages()) {
    }
    TWindowSystem::Install(std::move(FPreviousWindows));
    ResetSystemQueryCaches();
  }

  // Creates and shows the window; false when start-up ended the process.
  bool Start() {
    // Stopping first lets tests that loop call Start again and get a new controller each time.
    Stop();
    // An answerer with no answers stays hooked, so any unexpected notice fails at once instead of
    // blocking.
    if (!Answerer) Answer({});  // a notice nobody expects fails the test at once
    Controller = std::make_unique<TInstallController>();
    Form = &Controller->Window();
    // Notices opened from here on belong to this form's window.
    SetNoticeMainWindow(Form);
    Controller->OnWindowClosed = [this] { ++Closed; };
    try {
      // Start-up checks that end the process throw TFakeExitNow out of Create. The show is then
      // skipped, and Form still points at the half-created window.
      Form->Create();
    } catch (const TFakeExitNow&) {
      return false;
    }
    Form->Show();
    MainWindow = Form->NativeWindow();
    // Launcher writes go to this folder and would fail without it.
    Fake->Files().ForceFolders(Desktop());  // the desktop of a Windows user always exists
    return true;
  }

  void Stop() {
    // Notice forms are freed before the controller that owns their main window. MainWindow is then
    // nulled, so the answerer's reference to it sees no main window.
    FreeNoticeForms();
    SetNoticeMainWindow(nullptr);
    Controller.reset();
    Form = nullptr;
    MainWindow = nullptr;
  }

  // Presses and releases the left button at the control's centre, in window coordinates. On
  // failure, ASSERT_TRUE returns from this helper only, so the test goes on.
  void Click(const char* name) {
    TControl& c = Form->Ctl<TControl>(name);
    ASSERT_TRUE(c.Showing()) << name << " is not on screen";
    const TPoint p = c.ClientToWindow({c.Width() / 2, c.Height() / 2});
    Form->MouseDownAt(p.X, p.Y, mbLeft, 0);
    Form->MouseUpAt(p.X, p.Y, mbLeft, 0);
  }

  TNoticeAnswerer& Answer(std::vector<TNoticeAnswerer::TAnswer> answers) {
    // The old answerer must be destroyed first, because its destructor clears OnWindowShown and
    // would otherwise unhook the new one.
    Answerer.reset();
    Answerer = std::make_unique<TNoticeAnswerer>(*Windows, MainWindow);
    Answerer->Answer(std::move(answers));
    return *Answerer;
  }

  // Exact whole-line match against the fake debug output.
  bool DebugLine(const std::string& line) const {
    const auto& lines = Fake->FakeDebug().Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::string Desktop() const { return Form->GetDesktopFolder(); }
  std::string Launcher() const { return Desktop() + "Quenvo VPN Browser Installer.desktop"; }

  TFakePlatformScope Fake;
  THeadlessWindowSystem* Windows{nullptr};
  std::unique_ptr<TInstallController> Controller;
  TfrmQVBDownloader* Form{nullptr};
  TNativeWindow* MainWindow{nullptr};
  std::unique_ptr<TNoticeAnswerer> Answerer;
  int Closed{0};

 private:
  std::unique_ptr<TWindowSystem> FPreviousWindows;
};

// The four FormCreate markers show that start-up ran every stage. FLastMD5 must appear in the
// installer log, decoded from its stored text encoding.
TEST_F(FrmQVBDownloaderTest, StartUpShowsTheMainPageAndLogsTheRememberedMD5) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Form->ActivePage(), TPage::Main);
  for (const char* line : {"FormCreate: 1", "FormCreate: 2", "FormCreate: 3", "FormCreate: 4"})
    EXPECT_TRUE(DebugLine(line)) << line;
  std::string log;
  ASSERT_EQ(Fake->Files().ReadAll(InstallerLogFolder() + "QMRInstaller_Downloader.log", log), 0);
  EXPECT_NE(DecodeText(log).find("FLastMD5: "), std::string::npos);
  EXPECT_EQ(Form->Ctl<TEdit>("edtPath").Text(), Controller->Run().FInstallPath);
  EXPECT_TRUE(Form->Ctl<TControl>("edtPath").Enabled());
  EXPECT_TRUE(Form->Ctl<TControl>("lbl_Option").Visible());
  EXPECT_FALSE(Controller->Run().FCloseRequested || Controller->Run().FCancelled ||
               Controller->Run().FRunBrowser || Controller->Run().FInstalled);
  // The tray icon stays disabled, and its picture list holds only icons.
  EXPECT_TRUE(Fake->FakeTray().Items().empty());
  // This debug line would appear if a non-icon picture were put in the tray icon's list.
  EXPECT_FALSE(DebugLine("PCCTrayIcon: All picture in TCCTrayIcon.IconList must be TIcon!"));
}

// The limit is 500 MiB, which is 500 * 1048576 = 524288000 bytes free on C:. At 524287999 bytes
// start-up ends after an OK notice; at exactly 524288000 it goes on.
TEST_F(FrmQVBDownloaderTest, SystemDriveNeedsFiveHundredMebibytes) {
  struct TCase {
    int64_t Free;
    bool Continues;
  };
  for (const TCase c : {TCase{524287999, false}, TCase{524288000, true}}) {
    // Each case gets its own fake platform, which shadows the fixture's Fake, so D: is added to
    // this scope.
    TFakePlatformScope fake;
    ResetSystemQueryCaches();
    fake->FakeDrives().AddDrive("D:", TDriveType::Fixed, 200 * kGiB);
    fake->FakeDrives().SetFreeSpace("C:", c.Free);
    Stop();
    if (!c.Continues) Answer({TNoticeAnswerer::Ok});
    const bool started = Start();
    EXPECT_EQ(started, c.Continues) << c.Free;
    const auto& lines = fake->FakeDebug().Lines();
    // "FormCreate: 3" appears in both cases and "FormCreate: 4" only when start-up goes on, so the
    // free-space check runs between those two stages.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FormCreate: 3"), lines.end()) << c.Free;
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "FormCreate: 4") != lines.end(), c.Continues) << c.Free;
    // The answerer is reset before Stop, so the unused OK of the passing case is not carried into
    // the next iteration.
    Answerer.reset();
    Stop();
  }
}

TEST_F(FrmQVBDownloaderTest, UnsupportedSystemsGetTheSystemNoticeAndEnd) {
  struct TCase {
    TWindowsVersion Version;
    bool Is64;
    bool Supported;
  };
  // Version 6.0 is refused even on 64 bits, and 6.1 is refused on 32 bits. Only 6.1 on 64 bits
  // starts.
  for (const TCase c : {TCase{{6, 0, 6002}, true, false}, TCase{{6, 1, 7601}, false, false},
                        TCase{{6, 1, 7601}, true, true}}) {
    TFakePlatformScope fake;
    ResetSystemQueryCaches();
    fake->FakeSystem().SetVersion(c.Version);
    fake->FakeSystem().Set64BitSystem(c.Is64);
    // SysOk is scripted in every case; the supported case never uses it, so Asked() stays 0.
    TNoticeAnswerer& answers = Answer({TNoticeAnswerer::SysOk});
    EXPECT_EQ(Start(), c.Supported) << c.Version.Major << "." << c.Version.Minor << " " << c.Is64;
    EXPECT_EQ(answers.Asked(), c.Supported ? 0 : 1);
    const auto& lines = fake->FakeDebug().Lines();
    // Without "FormCreate: 1" the system check must run before the first stage marker.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "FormCreate: 1") != lines.end(), c.Supported);
    Answerer.reset();
    Stop();
  }
}

TEST_F(FrmQVBDownloaderTest, AnInstalledBrowserLocksTheInstallFolder) {
  // Written in the 32-bit registry view, which is where start-up is expected to look for the
  // installed browser's uninstall entry.
  TRegistry reg(KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(
      reg.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenvo VPN Browser_is1", true));
  reg.WriteString("InstallLocation", "D:\\Apps\\Quenvo VPN Browser");
  reg.CloseKey();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Controller->Run().FInstalled);
  EXPECT_FALSE(Form->Ctl<TControl>("edtPath").Enabled());
  EXPECT_FALSE(Form->Ctl<TControl>("btnBroswe").Enabled());
  EXPECT_FALSE(Form->Ctl<TControl>("lbl_Option").Visible());
}

// The taskbar box is hidden on the main page and shown only once the Options page is reached by
// its link.
TEST_F(FrmQVBDownloaderTest, MainAndOptionsPagesSwapBothWays) {
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Form->Ctl<TControl>("cbxTaskbar").Visible());
  Click("lbl_Option");
  EXPECT_EQ(Form->ActivePage(), TPage::Options);
  EXPECT_TRUE(Form->Ctl<TControl>("cbxTaskbar").Visible());
  EXPECT_FALSE(Form->Ctl<TControl>("Cbx_Language").Visible());
  // A check box toggles itself once per click, and takes the focus away from the path field.
  auto& icon = Form->Ctl<TRdImageButton>("cbxCreateIcon");
  auto& path = Form->Ctl<TEdit>("edtPath");
  Form->SetActiveControl(&path);
  const bool checked = icon.Checked();
  Click("cbxCreateIcon");
  EXPECT_EQ(icon.Checked(), !checked);
  EXPECT_NE(Form->ActiveControl(), &path);
  Click("lbl_OptionpgBack");
  EXPECT_EQ(Form->ActivePage(), TPage::Main);
  Click("lbl_Option");
  EXPECT_EQ(Form->ActivePage(), TPage::Options);
}

TEST_F(FrmQVBDownloaderTest, BothInstallButtonsCommitTheSettingsAndStartTheDownload) {
  // The first route is the main page's install link. The second goes through the Options page to
  // its own install button.
  const std::vector<std::vector<const char*>> paths = {{"lbl_AgreenInstall"},
                                                       {"lbl_Option", "btnOptionInstall"}};
  for (const auto& clicks : paths) {
    // A fresh fake per route keeps the config file written by the first route from satisfying the
    // second.
    TFakePlatformScope fake;
    ResetSystemQueryCaches();
    fake->FakeDrives().AddDrive("D:", TDriveType::Fixed, 200 * kGiB);
    ASSERT_TRUE(Start());
    std::vector<std::string> started;
    // Records the requested URL instead of downloading, so exactly one start can be counted.
    Controller->DownloadFlow().OnStartDownloader = [&](TDownloader&, const std::string&,
                                                       const std::string& url) { started.push_back(url); };
    for (const char* name : clicks) Click(name);
    EXPECT_EQ(Form->ActivePage(), TPage::Download) << clicks.back();
    EXPECT_EQ(started.size(), 1u) << clicks.back();
    EXPECT_TRUE(fake->Files().FileExists(Controller->UserConfig().FileName())) << clicks.back();
    EXPECT_FALSE(Form->Ctl<TControl>("Cbx_Language").Visible());
    EXPECT_TRUE(fake->FakeTray().Items().empty()) << "no tray icon during a run";

    // The descriptor download is paused for the question and goes on after a No.
    ASSERT_TRUE(Controller->Run().FDescriptorDownloader);
    // After a No the page stays Download and the process does not end.
    TNoticeAnswerer& answers = Answer({TNoticeAnswerer::No});
    Click("btnClose");
    EXPECT_EQ(answers.Asked(), 1);
    EXPECT_EQ(Form->ActivePage(), TPage::Download);
    EXPECT_EQ(fake->FakeProcesses().ExitCalls(), 0);
    Answerer.reset();
    Stop();
  }
}

TEST_F(FrmQVBDownloaderTest, TheFinishedPageEndsWithoutAQuestion) {
  struct TCase {
    const char* Button;
    bool RunBrowser;
  };
  // btnClose ends without a run of the browser, and btnFinished ends with one.
  for (const TCase c : {TCase{"btnClose", false}, TCase{"btnFinished", true}}) {
    ASSERT_TRUE(Start());
    Form->SetActivePage(TPage::Finished);
    // Shown explicitly, because forcing the page with SetActivePage may leave the button hidden.
    Form->Ctl<TControl>(c.Button).Show();
    TNoticeAnswerer& answers = Answer({TNoticeAnswerer::No});
    // The exit throws out of the click before any notice could open, so the scripted No stays
    // unused.
    EXPECT_THROW(Click(c.Button), TFakeExitNow) << c.Button;
    EXPECT_EQ(answers.Asked(), 0) << c.Button;
    EXPECT_EQ(Controller->Run().FRunBrowser, c.RunBrowser) << c.Button;
    Answerer.reset();
  }
}

TEST_F(FrmQVBDownloaderTest, WindowManagerCloseOnTheMainPageAsksNothing) {
  ASSERT_TRUE(Start());
  TNoticeAnswerer& answers = Answer({TNoticeAnswerer::Yes});
  // A close from the window manager on the Main page marks the run cancelled, hides the window and
  // reports one close. It asks nothing and calls no exit.
  Windows->RequestClose(*static_cast<THeadlessWindow*>(MainWindow));
  EXPECT_EQ(answers.Asked(), 0);
  EXPECT_EQ(Closed, 1);
  EXPECT_TRUE(Controller->Run().FCancelled);
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(Fake->FakeProcesses().ExitCalls(), 0);
}

TEST_F(FrmQVBDownloaderTest, DecliningTheCloseQuestionChangesNothingAndTheNextClickAsksAgain) {
  ASSERT_TRUE(Start());
  Click("lbl_Option");
  auto& icon = Form->Ctl<TRdImageButton>("cbxCreateIcon");
  const bool iconChecked = icon.Checked();
  const std::string path = Form->Ctl<TEdit>("edtPath").Text();

  // Two Nos are scripted, one for each click of btnClose.
  TNoticeAnswerer& answers = Answer({TNoticeAnswerer::No, TNoticeAnswerer::No});
  Click("btnClose");
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_EQ(Form->ActivePage(), TPage::Options);
  EXPECT_FALSE(Controller->Run().FCloseRequested);
  EXPECT_FALSE(Controller->Run().FCancelled);
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(icon.Checked(), iconChecked);
  EXPECT_EQ(Form->Ctl<TEdit>("edtPath").Text(), path);
  // Declining must not write the launcher that a confirmed close leaves.
  EXPECT_FALSE(Fake->Files().FileExists(Launcher()));

  Click("btnClose");
  EXPECT_EQ(answers.Asked(), 2);
  EXPECT_EQ(Closed, 0);
}

TEST_F(FrmQVBDownloaderTest, ConfirmedCloseLeavesSettingsAndALauncherAndEnds) {
  ASSERT_TRUE(Start());
  Answer({TNoticeAnswerer::Yes});
  EXPECT_THROW(Click("btnClose"), TFakeExitNow);
  EXPECT_EQ(Answerer->Asked(), 1);
  EXPECT_TRUE(Controller->Run().FCancelled);
  EXPECT_TRUE(Fake->Files().FileExists(Controller->UserConfig().FileName()));
  std::string launcher;
  ASSERT_EQ(Fake->Files().ReadAll(Launcher(), launcher), 0) << Launcher();
  EXPECT_NE(launcher.find("Name=Quenvo VPN Browser Installer\n"), std::string::npos) << launcher;
  EXPECT_NE(launcher.find("Type=Application\n"), std::string::npos) << launcher;
  // The launcher must start exactly the installer's own file, with no extra arguments.
  EXPECT_EQ(ExecArguments(launcher), std::vector<std::string>{Form->ExecutablePath()}) << launcher;
}

TEST_F(FrmQVBDownloaderTest, CancelOnTheDownloadPageAnsweredNoGoesOn) {
  ASSERT_TRUE(Start());
  Form->SetActivePage(TPage::Download);
  // A bare downloader is enough for the cancel to ask; with none, nothing is asked.
  Controller->Run().FPackageDownloader = std::make_unique<TDownloader>();
  TNoticeAnswerer& answers = Answer({TNoticeAnswerer::No});
  Click("lbl_DownloadpgCancel");
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_EQ(Form->ActivePage(), TPage::Download);
  ASSERT_TRUE(Controller->Run().FPackageDownloader);
  // After a No the package download is not stopped.
  EXPECT_FALSE(Controller->Run().FPackageDownloader->FStopped);
  EXPECT_EQ(Fake->FakeProcesses().ExitCalls(), 0);
  EXPECT_FALSE(Fake->Files().FileExists(Launcher()));

  // The title-bar button on the Download page is the same question.
  Answer({TNoticeAnswerer::Yes});
  EXPECT_THROW(Click("btnClose"), TFakeExitNow);
  EXPECT_TRUE(Fake->Files().FileExists(Launcher()));
  EXPECT_TRUE(Fake->Files().FileExists(Controller->UserConfig().FileName()));
}

// Names each keyboard stop in the order the focus chain builds them.
std::vector<std::string> ChainOf(TCustomForm& form) {
  std::vector<std::string> names;
  for (const TKeyStop& stop : TFocusChain::Build(form)) names.push_back(TFocusChain::Name(stop));
  return names;
}

// Each page's keyboard chain: the title-bar buttons (on top), then the page in reading order;
// the licence's two links are a stop each.
TEST_F(FrmQVBDownloaderTest, EachPageHasItsKeyboardChainInReadingOrder) {
  // The Options chain here lacks cbxTaskbar, because SetActivePage alone leaves it hidden. The
  // keyboard test below reaches Options through the link, and there the box is a stop.
  ASSERT_TRUE(Start());
  struct TCase {
    TPage Page;
    std::vector<std::string> Chain;
  };
  const TCase cases[] = {
      {TPage::Main,
       {"btnMin", "btnClose", "lbl_AgreenInstall", "lbl_Option", "InstallLicense#0", "InstallLicense#1"}},
      {TPage::Options,
       {"btnMin", "btnClose", "edtPath", "btnBroswe", "cbxCreateIcon", "btnOptionInstall",
        "lbl_OptionpgBack"}},
      {TPage::Download, {"btnMin", "btnClose", "lbl_DownloadpgCancel"}},
      {TPage::Finished, {"btnMin", "btnClose", "btnFinished", "Rdbtn_FinishpgSetDefault"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Page));
    Form->SetActivePage(c.Page);
    EXPECT_EQ(ChainOf(*Form), c.Chain);
  }
}

TEST_F(FrmQVBDownloaderTest, KeysAloneGoToTheOptionsPageAndBackAndEscapeAsksToCancel) {
  ASSERT_TRUE(Start());
  // Sends each key as a down followed by an up, as a keyboard would.
  auto press = [this](uint16_t key, uint32_t shift = 0) {
    Form->KeyDownEvent(key, shift);
    Form->KeyUpEvent(key, shift);
  };
  auto focus = [this] { return TFocusChain::Name(Form->KeyFocus()); };
  // From no focus, four Tabs pass btnMin, btnClose and lbl_AgreenInstall, and land on lbl_Option.
  for (int i = 0; i < 4; ++i) press(VK_TAB);
  ASSERT_EQ(focus(), "lbl_Option");
  press(VK_RETURN);
  EXPECT_EQ(Form->ActivePage(), TPage::Options);
  EXPECT_EQ(focus(), "edtPath") << "the focus moves to the new page's first stop";
  EXPECT_EQ(Form->ActiveControl(), &Form->Ctl<TWinControl>("edtPath")) << "typing goes to the path field";
  EXPECT_EQ(ChainOf(*Form),
            (std::vector<std::string>{"btnMin", "btnClose", "edtPath", "btnBroswe", "cbxCreateIcon",
                                      "cbxTaskbar", "btnOptionInstall", "lbl_OptionpgBack"}))
      << "Customize shows the taskbar box too";
  // Shift+Tab from edtPath steps back past the page's first stop to the title bar.
  press(VK_TAB, ssShift);
  EXPECT_EQ(focus(), "btnClose");
  // Capped at ten presses, so a chain that lacks the back button fails instead of looping.
  for (int i = 0; i < 10 && focus() != "lbl_OptionpgBack"; ++i) press(VK_TAB);
  press(VK_SPACE);
  EXPECT_EQ(Form->ActivePage(), TPage::Main);
  EXPECT_EQ(focus(), "lbl_AgreenInstall");

  // Escape is the close button: on the Download page, the cancel question. The focused button
  // is disabled first, as the install click does.
  Form->Ctl<TControl>("lbl_AgreenInstall").SetEnabled(false);
  // Disabling the focused control leaves no key focus. The page switch can then give focus to its
  // first stop.
  EXPECT_FALSE(Form->KeyFocus());
  Form->SetActivePage(TPage::Download);
  EXPECT_EQ(focus(), "lbl_DownloadpgCancel");
  Controller->Run().FPackageDownloader = std::make_unique<TDownloader>();
  TNoticeAnswerer& answers = Answer({TNoticeAnswerer::No});
  press(VK_ESCAPE);
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_EQ(Form->ActivePage(), TPage::Download);
  ASSERT_TRUE(Controller->Run().FPackageDownloader);
  EXPECT_FALSE(Controller->Run().FPackageDownloader->FStopped);
  Answer({TNoticeAnswerer::Yes});
  EXPECT_THROW(press(VK_ESCAPE), TFakeExitNow);
}

// Pages reached by mouse clicks give no key focus and show no focus cues.
TEST_F(FrmQVBDownloaderTest, APageSwitchMovesNoFocusThatTheMouseNeverGave) {
  ASSERT_TRUE(Start());
  Click("lbl_Option");
  EXPECT_FALSE(Form->KeyFocus());
  Click("lbl_OptionpgBack");
  EXPECT_FALSE(Form->KeyFocus());
  EXPECT_FALSE(Form->FocusCues());
}

// The cancel question holds whichever download runs: while it is open no byte is written and no
// progress or finish arrives, however long the server would go on sending; "No" resumes it.
TEST_F(FrmQVBDownloaderTest, CancelQuestionHoldsTheRunningDownloadAndNoResumesIt) {
  // The descriptor download runs without a state file; the package download keeps one.
  for (bool package : {false, true}) {
    SCOPED_TRACE(package ? "package" : "descriptor");
    ASSERT_TRUE(Start());
    Form->SetActivePage(TPage::Download);
    TEventLoop& loop = TEventLoop::Main();
    TNet net;
    std::string data(40000, '\0');
    // A varying byte pattern, so a range written at the wrong offset shows up in the final
    // comparison.
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 13 + i / 97);
    auto downloader = std::make_unique<TDownloader>();
    downloader->FClientFactory = [&] { return std::make_unique<TScriptedClient>(&loop, net); };
    downloader->FNoStateFile = !package;
    int progress = 0;
    std::vector<std::pair<bool, int>> finished;
    downloader->OnProgress = [&](int64_t, double, double, int64_t) { ++progress; };
    downloader->OnFinished = [&](bool success, int code, const std::string&) {
      finished.emplace_back(success, code);
    };
    const std::string target =
        Controller->Run().FDownloadPath + (package ? "QVBSetup.exe" : "descriptor.json");
    TDownloader* raw = downloader.get();
    (package ? Controller->Run().FPackageDownloader : Controller->Run().FDescriptorDownloader) =
        std::move(downloader);
    raw->Start(target, "http://dl.test/file");
    auto serveRound = [&] {
      bool any = false;
      // The list is copied, because serving a client can remove clients. Each client is checked
      // again before it is served.
      for (TScriptedClient* client : std::vector<TScriptedClient*>(net.Live))
        if (std::find(net.Live.begin(), net.Live.end(), client) != net.Live.end())
          any = ServeCorrectly(*client, data) || any;
      loop.PumpFor(600);
      return any;
    };
    serveRound();  // the probe
    // The probe opens four connections. The first answers 206 for bytes 0 to 10000 of 40000 but
    // sends only 6000 of them, which leaves the download mid-range with progress reported.
    ASSERT_EQ(net.Live.size(), 4u);
    net.Live[0]->Head(206, 10001, "bytes", "bytes 0-10000/40000");
    net.Live[0]->Body(data.substr(0, 6000));
    loop.PumpFor(600);
    ASSERT_GT(progress, 0);

    const int progressBefore = progress;
    const size_t requestsBefore = net.Gets.size();
    int64_t sizeDuring = -1;
    TNoticeAnswerer& answers = Answer({TNoticeAnswerer::No});
    // Runs inside the notice's modal loop before the No is clicked, so these checks see the held
    // state.
    answers.WhileOpen = [&] {
      for (int i = 0; i < 5; ++i) serveRound();  // a server that would keep sending
      sizeDuring = Fake->Files().FileSize(target);
      EXPECT_EQ(net.Gets.size(), requestsBefore) << "requests while the question is open";
      EXPECT_EQ(progress, progressBefore) << "progress while the question is open";
      EXPECT_TRUE(finished.empty()) << "a finish while the question is open";
    };
    Click("lbl_DownloadpgCancel");
    EXPECT_EQ(answers.Asked(), 1);
    // At most the 6000 bytes sent before the question opened may be on disk.
    EXPECT_LE(sizeDuring, 6000) << "bytes written while the question was open";
    // New GETs after the No show that the held download was resumed.
    EXPECT_GT(net.Gets.size(), requestsBefore) << "resumed";

    // "No": the download goes on and completes.
    for (int round = 0; round < 20 && finished.empty(); ++round) serveRound();
    EXPECT_EQ(finished, (std::vector<std::pair<bool, int>>{{true, 0}}));
    std::string bytes;
    Fake->Files().ReadAll(target, bytes);
    EXPECT_TRUE(bytes == data);
    EXPECT_EQ(Fake->FakeProcesses().ExitCalls(), 0);
    // The downloaders are released before Stop, so their callbacks, which capture this test's
    // locals, cannot fire during teardown.
    Controller->Run().FPackageDownloader.reset();
    Controller->Run().FDescriptorDownloader.reset();
    Stop();
  }
}

// Between the download's success and the setup's start the window pumps its messages: a cancel
// waiting there finds the cancel paths disabled, so nothing is asked, nothing downloaded again,
// and the setup runs once.
TEST_F(FrmQVBDownloaderTest, CancelAfterTheDownloadSucceededDoesNothing) {
  ASSERT_TRUE(Start());
  Form->SetActivePage(TPage::Download);
  TEventLoop& loop = TEventLoop::Main();
  TNet net;
  const std::string data(5000, 'x');
  Controller->Run().FPackageDownloader = std::make_unique<TDownloader>();
  TDownloader& package = *Controller->Run().FPackageDownloader;
  package.FClientFactory = [&] { return std::make_unique<TScriptedClient>(&loop, net); };
  size_t requestsAtFinish = 0;
  package.OnFinished = [&](bool success, int code, const std::string& file) {
    requestsAtFinish = net.Gets.size();
    loop.Post([&] { Click("lbl_DownloadpgCancel"); });
    Controller->SetupRunner().OnDownloadFinished(success, code, file);
  };
  // The fake process run is given one poll before it reports.
  Fake->FakeProcesses().SetNextRunPolls(1);
  TNoticeAnswerer& answers = Answer({TNoticeAnswerer::No});
  package.Start(Controller->Run().FDownloadPath + "QVBSetup.exe", "http://dl.test/QVBSetup.exe");
  for (int round = 0; round < 20 && requestsAtFinish == 0; ++round) {
    for (TScriptedClient* client : std::vector<TScriptedClient*>(net.Live))
      if (std::find(net.Live.begin(), net.Live.end(), client) != net.Live.end())
        ServeCorrectly(*client, data);
    loop.PumpFor(600);
  }
  // Extra time for the posted click and the setup to be handled.
  loop.PumpFor(2000);
  ASSERT_GT(requestsAtFinish, 0u);
  EXPECT_EQ(answers.Asked(), 0);
  EXPECT_EQ(net.Gets.size(), requestsAtFinish);
  int setups = 0;
  // Each start of the downloaded setup adds one, so a second run would give two.
  for (const auto& started : Fake->FakeProcesses().Started())
    setups += started.Executable == Controller->Run().FDownloadPath + "QVBSetup.exe";
  EXPECT_EQ(setups, 1);
  Controller->Run().FPackageDownloader.reset();
}

// On the Download page with no downloader, a cancel neither asks nor ends.
TEST_F(FrmQVBDownloaderTest, CancelWithoutADownloaderDoesNotEnd) {
  ASSERT_TRUE(Start());
  Form->SetActivePage(TPage::Download);
  TNoticeAnswerer& answers = Answer({TNoticeAnswerer::Yes});
  Click("lbl_DownloadpgCancel");
  EXPECT_EQ(answers.Asked(), 0);
  EXPECT_EQ(Fake->FakeProcesses().ExitCalls(), 0);
}

TEST_F(FrmQVBDownloaderTest, LayoutCentresAndSizesAfterTranslation) {
  ASSERT_TRUE(Start());
  const int mid = Form->Width() / 2;
  for (const char* name : {"lbl_Option", "InstallLicense", "lbl_AgreenInstall", "btnFinished",
                           "Rdbtn_FinishpgFeedback", "lbl_OptionpgBack"}) {
    TControl& c = Form->Ctl<TControl>(name);
    // Every control is pushed off-centre, so only the relayout can put it back.
    c.SetLeft(3);
  }
  Form->Lang().Cbx_LanguageChange(Form, Form->FindComponent("Cbx_Language"));
  for (const char* name : {"lbl_Option", "InstallLicense", "lbl_AgreenInstall", "btnFinished",
                           "Rdbtn_FinishpgFeedback", "lbl_OptionpgBack"}) {
    TControl& c = Form->Ctl<TControl>(name);
    // Centred on the form's middle. On a 400-wide form, mid is 200, and a control 120 wide must
    // sit at Left 200 - 60 = 140.
    EXPECT_EQ(c.Left(), mid - c.Width() / 2) << name;
  }
  TControl& taskbar = Form->Ctl<TControl>("cbxTaskbar");
  EXPECT_EQ(taskbar.Caption(), Form->GetLangMsg("M_cbxTaskbar", "-"));
  // The box is sized to its caption's text width plus 20.
  EXPECT_EQ(taskbar.Width(), TTextLayout::TextWidth(taskbar.Font().Font(), taskbar.Caption()) + 20);
  EXPECT_GT(taskbar.Width(), 40);
  EXPECT_EQ(Form->Ctl<TControl>("btnOptionInstall").Caption(),
            Form->Ctl<TControl>("lbl_AgreenInstall").Caption());
  const std::string license = Form->Ctl<TControl>("InstallLicense").Caption();
  // The licence text must quote the install button's translated caption.
  EXPECT_NE(license.find("\"" + Form->Ctl<TControl>("lbl_AgreenInstall").Caption() + "\""), std::string::npos)
      << license;

  // A caption wider than its button becomes the button's hint.
  TControl& install = Form->Ctl<TControl>("lbl_AgreenInstall");
  // A 10-pixel width is narrower than the caption, so the caption becomes the hint. At 600 pixels
  // the hint is turned off again.
  install.SetWidth(10);
  Form->ApplyLangLayout();
  EXPECT_TRUE(install.ShowHint());
  EXPECT_EQ(install.Hint(), install.Caption());
  install.SetWidth(600);
  Form->ApplyLangLayout();
  EXPECT_FALSE(install.ShowHint());
}

TEST_F(FrmQVBDownloaderTest, TheLanguageBoxOpensItsListAndAChoiceRetranslatesTheWindow) {
  ASSERT_TRUE(Start());
  auto& box = Form->Ctl<TRdComboBox>("Cbx_Language");
  box.Show();  // hidden in the installer; shown here to be used as a person would
  TControl& install = Form->Ctl<TControl>("lbl_AgreenInstall");
  const std::string translated = install.Caption();
  // Scribbled so that only a real retranslation can restore the caption.
  install.SetCaption("scribbled");
  Click("Cbx_Language");
  ASSERT_TRUE(box.DroppedDown());
  EXPECT_EQ(box.ListBox()->Count(), 1);
  const TWindowRect list = box.ListForm()->NativeWindow()->Bounds();
  const TPoint face = box.ClientToWindow({0, box.Height()});
  EXPECT_EQ(list,
            (TWindowRect{Form->Left() + face.X, Form->Top() + face.Y, box.Width(), box.FItemHeight + 2}));
  // Opening the list leaves the main window active.
  EXPECT_EQ(Windows->ActiveWindow(), MainWindow);

  // Clicks the middle of the one item: one pixel below the list's top edge plus half an item.
  Windows->Click(list.Left + 20, list.Top + 1 + box.FItemHeight / 2);
  EXPECT_FALSE(box.DroppedDown());
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(install.Caption(), translated);
}

TEST_F(FrmQVBDownloaderTest, PointerDetails) {
  ASSERT_TRUE(Start());
  TControl& option = Form->Ctl<TControl>("lbl_Option");
  const TPoint p = option.ClientToWindow({option.Width() / 2, option.Height() / 2});
  Form->MouseMoveAt(p.X, p.Y, 0);
  // The hover colour on lbl_Option, and the colour it returns to once the pointer leaves it.
  EXPECT_EQ(option.Font().Color(), TColor(0xFFFFFF));
  Form->MouseMoveAt(1, 380, 0);
  EXPECT_EQ(option.Font().Color(), TColor(14863307));

  TControl& title = Form->Ctl<TControl>("lbl_MainpgTitle");
  const TPoint t = title.ClientToWindow({title.Width() / 2, title.Height() / 2});
  // A press on the title label starts a window move.
  Form->MouseDownAt(t.X, t.Y, mbLeft, 0);
  EXPECT_TRUE(static_cast<THeadlessWindow*>(MainWindow)->MoveStarted());
  Form->MouseUpAt(t.X, t.Y, mbLeft, 0);
}

TEST_F(FrmQVBDownloaderTest, TheLicenceLinksOpenTheEulaAndPrivacyPages) {
  ASSERT_TRUE(Start());
  auto& licence = Form->Ctl<TRdHtmLabel>("InstallLicense");
  ASSERT_TRUE(licence.Showing());
  const THtmlLayout layout = licence.Measure();
  ASSERT_EQ(layout.Links().size(), 2u);
  EXPECT_EQ(licence.Link(0)->Caption(), "EULA");
  EXPECT_EQ(licence.Link(1)->Caption(), "Privacy Policy");
  auto centre = [&](int link) {
    const TRect& r = layout.Links()[link].Bounds;
    return licence.ClientToWindow({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  // The link centres come from the measured layout and are mapped to window coordinates.
  const TPoint eula = centre(0), privacy = centre(1);
  // Pressed on one link and released on the other: nothing opens.
  Form->MouseMoveAt(eula.X, eula.Y, 0);
  Form->MouseDownAt(eula.X, eula.Y, mbLeft, 0);
  Form->MouseMoveAt(privacy.X, privacy.Y, 0);
  Form->MouseUpAt(privacy.X, privacy.Y, mbLeft, 0);
  // A reference, so it also sees the opens recorded later in this test.
  const auto& opens = Fake->FakeProcesses().ShellOpens();
  EXPECT_TRUE(opens.empty());
  // Each link shows the hand cursor under the pointer and opens on a press and release over the
  // same link.
  for (TPoint p : {eula, privacy}) {
    Form->MouseMoveAt(p.X, p.Y, 0);
    EXPECT_EQ(static_cast<THeadlessWindow*>(MainWindow)->Cursor(), crHandPoint);
    Form->MouseDownAt(p.X, p.Y, mbLeft, 0);
    Form->MouseUpAt(p.X, p.Y, mbLeft, 0);
  }
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].Executable, TEndpoints::EulaUrl());
  EXPECT_EQ(opens[1].Executable, TEndpoints::PrivacyUrl());
}

TEST_F(FrmQVBDownloaderTest, LinksOpenThroughTheShell) {
  ASSERT_TRUE(Start());
  // With the first shell open answered 2, a second open follows. It runs a browser executable with
  // the URL as its parameter.
  Fake->FakeProcesses().QueueShellResults({2});
  Form->OpenUrlWithFallback("https://example.test/privacy");
  const auto& opens = Fake->FakeProcesses().ShellOpens();
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].Executable, "https://example.test/privacy");
  EXPECT_EQ(opens[1].Executable, "IExplore.EXE");
  EXPECT_EQ(opens[1].Parameters, "https://example.test/privacy");
}

TEST_F(FrmQVBDownloaderTest, ShortcutNeedsBothPathsAndReplacesAnOldOne) {
  ASSERT_TRUE(Start());
  const std::string link = Desktop() + "Quenvo VPN Browser Installer.lnk";
  // An empty path on either side writes nothing and returns false.
  EXPECT_FALSE(Form->CreateShortcut("", "C:\\x.exe"));
  EXPECT_FALSE(Form->CreateShortcut(link, ""));
  Fake->FakeFiles().AddFile(Launcher(), "old");
  EXPECT_TRUE(Form->CreateShortcut(link, "C:\\Down loads\\qvb-installer"));
  std::string text;
  ASSERT_EQ(Fake->Files().ReadAll(Launcher(), text), 0);
  // The Path line holds the target's folder, "C:\Down loads", with its backslash escaped as the
  // string-value rules require.
  EXPECT_NE(text.find("Path=C:\\\\Down loads\n"), std::string::npos)
      << text;  // a string value's escaped backslash
}

// The launcher is asked to be trusted by the desktop, once per launcher written.
TEST_F(FrmQVBDownloaderTest, TheLauncherIsMarkedTrusted) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Form->CreateShortcut(Desktop() + "Quenvo VPN Browser Installer.lnk", Form->ExecutablePath()));
  EXPECT_EQ(Fake->FakeShellLinks().Trusted(), std::vector<std::string>{Launcher()});
  // A refused shortcut writes no launcher, so none is marked trusted.
  EXPECT_FALSE(Form->CreateShortcut("", Form->ExecutablePath()));
  EXPECT_EQ(Fake->FakeShellLinks().Trusted().size(), 1u) << "no launcher, no mark";
}

// The launcher starts the running installer's own file whatever its folder holds, through
// pkexec when the installer runs as root for a user; read back by the desktop-entry rules.
TEST_F(FrmQVBDownloaderTest, LauncherExecStartsTheInstallersOwnFile) {
  ASSERT_TRUE(Start());
  struct TCase {
    std::string Own;
    bool Raised;
  };
  // The paths contain %, quotes, $, backquotes, backslashes and spaces, so each launcher must
  // survive every layer of escaping. The raised cases must also start with pkexec.
  const TCase cases[] = {
      {"C:\\Users\\ann\\100% \"sure\" $HOME `x`\\qvb-installer-v2", false},
      {"/home/ann/Down loads/50% \"off\"/qvb-installer", false},
      {"/home/ann/Down loads/50% \"off\"/qvb-installer", true},
      {"/tmp/a b.c/%f %%\\n/qvb", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Own);
    Fake->FakeProcesses().SetOwnExecutable(c.Own);
    Fake->FakeProcesses().SetRaisedForUser(c.Raised);
    ASSERT_TRUE(Form->CreateShortcut(Desktop() + "Quenvo VPN Browser Installer.lnk", Form->ExecutablePath()));
    std::string text;
    ASSERT_EQ(Fake->Files().ReadAll(Launcher(), text), 0);
    std::vector<std::string> expected = {c.Own};
    if (c.Raised) expected.insert(expected.begin(), "pkexec");
    EXPECT_EQ(ExecArguments(text), expected) << text;
  }
}

// The folder picker is modal: while it runs, a click on "Install" reaches no window, so the
// download cannot start and the folder it returns cannot change a running install. The picker
// runs for the user and answers on its standard output.
TEST_F(FrmQVBDownloaderTest, FolderPickerIsModal) {
  ASSERT_TRUE(Start());
  Click("lbl_Option");
  ASSERT_EQ(Form->ActivePage(), TPage::Options);
  int started = 0;
  Controller->DownloadFlow().OnStartDownloader = [&](TDownloader&, const std::string&, const std::string&) {
    ++started;
  };
  TFakeProcesses& processes = Fake->FakeProcesses();
  Fake->ReplaceFolderPicker(std::make_unique<TLinuxFolderPicker>(processes));
  // The fake picker run is given five polls, and its standard output is scripted with the picked
  // folder.
  processes.SetNextRunPolls(5);
  processes.SetNextOutput("path:D:\\Picked.Folder v2");
  bool clickTaken = true, enabledWhileOpen = true;
  // Runs from inside the picker's wait. There, the main window must already be disabled, and a
  // click on Install must be refused.
  TEventLoop::Main().Post([&] {
    TControl& install = Form->Ctl<TControl>("btnOptionInstall");
    const TPoint p = install.ClientToWindow({install.Width() / 2, install.Height() / 2});
    enabledWhileOpen = MainWindow->Enabled();
    clickTaken = Windows->Click(MainWindow->Bounds().Left + p.X, MainWindow->Bounds().Top + p.Y);
  });
  Click("btnBroswe");
  EXPECT_FALSE(enabledWhileOpen);
  EXPECT_FALSE(clickTaken);
  EXPECT_TRUE(MainWindow->Enabled());
  EXPECT_EQ(started, 0);
  EXPECT_EQ(Form->ActivePage(), TPage::Options);
  // The picked folder gets the product's folder name and a trailing backslash appended.
  EXPECT_EQ(Controller->Run().FInstallPath, "D:\\Picked.Folder v2\\Quenvo VPN Browser\\");

  ASSERT_FALSE(processes.Started().empty());
  const TStartRequest& picker = processes.Started().back();
  EXPECT_EQ(picker.Executable, "/bin/sh");
  EXPECT_TRUE(picker.ForUser);
  EXPECT_TRUE(picker.CaptureOutput);
  // Five arguments: "-c", the script, then the title as $1 at index 3.
  const std::vector<std::string> args = SplitWindowsCommandLine(picker.Parameters);
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "-c");
  EXPECT_EQ(args[3], "Quenvo VPN Browser Installer");  // the title, as $1

  // Afterwards the window takes input again: "Install" now starts.
  const TPoint p = Form->Ctl<TControl>("btnOptionInstall").ClientToWindow({10, 10});
  // Once the picker is closed, the same click reaches the window and starts the download once.
  EXPECT_TRUE(Windows->Click(MainWindow->Bounds().Left + p.X, MainWindow->Bounds().Top + p.Y));
  EXPECT_EQ(started, 1);
}

TEST_F(FrmQVBDownloaderTest, StartDownloadMessageIsPostedNotCalled) {
  ASSERT_TRUE(Start());
  int started = 0;
  Controller->DownloadFlow().OnStartDownloader = [&](TDownloader&, const std::string&, const std::string&) {
    ++started;
  };
  // Posting does nothing until messages are processed, so neither the download nor the page change
  // has happened yet.
  Form->PostStartDownloadMessage();
  EXPECT_EQ(started, 0);
  EXPECT_EQ(Form->ActivePage(), TPage::Main);
  for (int i = 0; i < 5; ++i) TEventLoop::Main().ProcessPendingMessages();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(Form->ActivePage(), TPage::Download);

  Form->PostStartDownloadMessage();
  // The second message is still pending when the controller is freed, and the start count must
  // stay at 1.
  Stop();  // a message for a window that is gone is dropped
  for (int i = 0; i < 5; ++i) TEventLoop::Main().ProcessPendingMessages();
  EXPECT_EQ(started, 1);
}

TEST(DpiAwareness, DecisionRule) {
  struct TCase {
    int Dpi, Width, Height;
    TWindowsVersion Version;
    TDpiAwareness Expected;
  };
  // At 96 DPI only the screen size decides: 900 x 640 stays unaware while 899 x 640 turns
  // per-monitor aware, and 1366 x 768 stays unaware while 1024 x 600 turns per-monitor aware. At
  // 120 DPI the system version decides instead: system-aware on 6.1, per-monitor aware on 6.3,
  // unchanged on 5.1.
  const TCase cases[] = {
      {96, 1366, 768, {10, 0, 19045}, TDpiAwareness::Unaware},
      {96, 1024, 600, {10, 0, 19045}, TDpiAwareness::PerMonitorAware},
      {96, 900, 640, {10, 0, 19045}, TDpiAwareness::Unaware},
      {96, 899, 640, {10, 0, 19045}, TDpiAwareness::PerMonitorAware},
      {120, 1920, 1080, {6, 1, 7601}, TDpiAwareness::SystemAware},
      {120, 1920, 1080, {6, 3, 9600}, TDpiAwareness::PerMonitorAware},
      {120, 1920, 1080, {5, 1, 2600}, TDpiAwareness::Unchanged},
  };
  TEventLoop loop;
  for (const TCase& c : cases) {
    // Each case gets its own headless screen of that size and DPI.
    THeadlessWindowSystem windows(loop, {0, 0, c.Width, c.Height}, c.Dpi);
    EXPECT_EQ(DeclareDpiAwareness(windows, c.Version), c.Expected)
        << c.Dpi << " " << c.Width << "x" << c.Height;
  }
}

TEST(PrivateFont, ComesFromTheEmbeddedBytesAndNeverFromAPlantedFile) {
  TFakePlatformScope fake;
  ResetSystemQueryCaches();
  const std::string_view original = FindResource("Roboto_Regular");  // valid for the process's life
  const std::string embedded(original);
  ASSERT_GT(embedded.size(), 10000u);
  // A file another user planted where the font used to be written is neither read nor kept.
  const std::string planted = GetTempFolder() + "InstallerFonts\\Roboto_Regular.ttf";
  // A file already at the old font path must be neither read nor kept.
  fake->FakeFiles().AddFile(planted, "not a font");
  InstallPrivateFont();
  EXPECT_EQ(std::string(FindResource("Roboto_Regular")), embedded);
  EXPECT_EQ(fake->FakeDebug().Lines(), std::vector<std::string>{});
  // The temporary folder holds only the folder of the planted file, so nothing new was written
  // there.
  EXPECT_EQ(fake->Files().List(GetTempFolder() + "*").size(), 1u);  // only the planted folder

  // Bytes the text engine cannot open are reported as a failed registration.
  static const char kBroken[] = "not a font either";
  // Broken bytes are registered under the font's name to make the install fail, and the real bytes
  // are put back at once.
  RegisterResource("Roboto_Regular", kBroken, sizeof kBroken - 1);
  InstallPrivateFont();
  RegisterResource("Roboto_Regular", original.data(), original.size());
  EXPECT_EQ(fake->FakeDebug().Lines(), std::vector<std::string>{"AddFontResourceEx Failed: Roboto_Regular"});
  ResetSystemQueryCaches();
}

}  // namespace

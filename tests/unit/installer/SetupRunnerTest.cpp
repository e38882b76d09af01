/*
 * Tests TSetupRunner through the downloader-window fixture, with a fake event loop, process list,
 * file system and taskbar standing in for the platform. Download progress fills the 0..10000 bar
 * up to 6700. The install timer then creeps the bar toward 9930 at slower and slower rates while
 * the setup runs, and animations carry it to the end. The tests also cover the setup's command
 * line built from the option boxes, the table deciding which finished downloads may be installed,
 * and the silent run with its cancellable wait. Package progress and finish calls need
 * Run().FPackageDownloader set first; without it, progress counts as the descriptor phase.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/SetupRunner.h"
#include "platform/fake/FakeDebugOutput.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeTaskbarProgress.h"
#include "platform/linux/LinuxTaskbarProgress.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/CheckBox.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdProgressBar.h"
#include "public/rdcontrol/controls/RdTimer.h"
#include "tests/unit/common/PeImageBuilder.h"
#include "tests/unit/installer/DownloaderWindowFixture.h"

namespace {

class SetupRunnerTest : public TDownloaderWindowTest {
 protected:
  TSetupRunner& Runner() { return Controller().SetupRunner(); }
  TRdProgressBar& Bar() { return Ctl<TRdProgressBar>("imgProgress_DP"); }
  std::string Caption() { return Ctl<TControl>("lblDownloadpgInstalling").Caption(); }
  // The installer is always looked for under this fixed name in the download folder.
  std::string SetupFile() const { return std::string(kDownloadPath) + "QVBSetup.exe"; }
  // The close button of the finish page is visible only on the failure page, so it serves as the
  // test for that page.
  bool FailurePageShown() { return Ctl<TControl>("Rdbtn_FinishpgClose").Visible(); }
  // These three boxes are what SetupCommandLine reads to build its switches.
  void SetOptions(bool icon, bool taskbar, bool bookmark) {
    Ctl<TRdImageButton>("cbxCreateIcon").SetChecked(icon);
    Ctl<TRdImageButton>("cbxTaskbar").SetChecked(taskbar);
    Ctl<TCheckBox>("cbxBookmark").SetChecked(bookmark);
  }
};

// ---- download progress

struct TProgressCase {
  // Download percent as reported by the downloader.
  double Percent;
  // Expected bar position on the 0..10000 scale.
  int Position;
  const char* Caption;
};

TEST_F(SetupRunnerTest, DownloadProgressFillsTheFirstSixtySevenHundredthsOfTheBar) {
  // No package downloader is set yet, so this report belongs to the descriptor download and must
  // leave the bar alone.
  Runner().OnDownloadProgress(500, 1e6, 42, 1000);
  EXPECT_EQ(Bar().Position(), 0) << "the descriptor phase shows nothing";
  EXPECT_TRUE(Ctl<TControl>("Label_Initializing_DP").Visible());

  Run().FPackageDownloader = std::make_unique<TDownloader>();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Position is the percent times 67, truncated and held to 50..6700, and the caption is position
  // / 100: 50 gives 3350 and "33%", 99.99 gives 6699.33, so 6699, 1.5 gives 100.5, so 100, and NaN
  // or a negative value falls to the floor of 50.
  const std::vector<TProgressCase> cases = {
      {0.5, 50, "Installing: 0%"},  // 33 would be below the floor of 50
      {0, 50, "Installing: 0%"},
      {1.5, 100, "Installing: 1%"},
      {50, 3350, "Installing: 33%"},
      {99.99, 6699, "Installing: 66%"},
      {100, 6700, "Installing: 67%"},
      // Inputs a broken statistic could give stay on the bar's download range.
      {250, 6700, "Installing: 67%"},
      {-3, 50, "Installing: 0%"},
      {nan, 50, "Installing: 0%"},
  };
  for (const TProgressCase& c : cases) {
    SCOPED_TRACE(c.Percent);
    Runner().OnDownloadProgress(500, 1e6, c.Percent, 1000);
    EXPECT_EQ(Bar().Position(), c.Position);
    EXPECT_EQ(Caption(), c.Caption);
  }
  // The first package progress report hides the initializing label.
  EXPECT_FALSE(Ctl<TControl>("Label_Initializing_DP").Visible());
}

TEST_F(SetupRunnerTest, EveryBarChangeIsMirroredToTheTaskbarEntry) {
  // The Linux taskbar entry starts one gdbus process per bar change, passing the fraction position
  // / 10000 with four decimals.
  FFake->ReplaceTaskbar(std::make_unique<TLinuxTaskbarProgress>(FFake->FakeEnv(), Processes()));
  FFake->FakeEnv().Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
  Processes().SetNextRunPolls(0);  // each signal process has ended before the next change
  Run().FPackageDownloader = std::make_unique<TDownloader>();
  // 50% puts the bar at 3350, sent as 0.3350.
  Runner().OnDownloadProgress(500, 1e6, 50, 1000);
  // One timer step adds 19, so 3350 becomes 3369 and a second process carries 0.3369.
  Runner().Timer_InstallProgressTimer();
  const auto& started = Processes().Started();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].Executable, "gdbus");
  EXPECT_NE(started[0].Parameters.find("<0.3350>"), std::string::npos) << started[0].Parameters;
  EXPECT_NE(started[1].Parameters.find("<0.3369>"), std::string::npos) << started[1].Parameters;
}

// ---- install timer and animations

TEST_F(SetupRunnerTest, InstallTimerSlowsDownByPositionAndStopsAtNinetyNinePercent) {
  // Each pair gives the first and last position of a band, so both edges of every interval are
  // checked. From 9930 on, the interval is 1000000 ms, which stops the bar in practice.
  const std::vector<std::pair<int, int>> table = {
      {0, 30},     {5999, 30},  {6000, 80},  {6999, 80},  {7000, 100},     {7999, 100},     {8000, 120},
      {8499, 120}, {8500, 150}, {8999, 150}, {9000, 180}, {9599, 180},     {9600, 300},     {9799, 300},
      {9800, 500}, {9899, 500}, {9900, 600}, {9929, 600}, {9930, 1000000}, {10000, 1000000}};
  for (const auto& [position, interval] : table) {
    SCOPED_TRACE(position);
    EXPECT_EQ(TSetupRunner::InstallProgressInterval(position), interval);
  }

  TRdTimer& timer = Ctl<TRdTimer>("Timer_InstallProgress");
  // 9929 is still below 9930, so the timer keeps the 600 ms interval even though its 19-step move
  // lands on 9948.
  Bar().SetPosition(9929);
  Runner().Timer_InstallProgressTimer();
  EXPECT_EQ(timer.Interval(), 600) << "the interval is chosen from the position before the step";
  EXPECT_EQ(Bar().Position(), 9948);
  EXPECT_EQ(Caption(), "Installing: 99%");
}

TEST_F(SetupRunnerTest, TenMinutesOfSetupLeaveTheBarAtNinetyNinePercent) {
  TRdTimer& timer = Ctl<TRdTimer>("Timer_InstallProgress");
  // The timer is wired to the real handler so that the fake loop drives it, with the interval
  // changing by position as it goes.
  timer.SetOnTimer([this](TComponent*) { Runner().Timer_InstallProgressTimer(); });
  Bar().SetPosition(6700);
  timer.SetEnabled(true);
  const int64_t start = FLoop.NowMs();
  int64_t reached9930 = -1;
  // Ten simulated minutes, pumped in 100 ms slices, with the first moment the bar reaches 9930
  // recorded.
  while (FLoop.NowMs() - start < 10 * 60 * 1000) {
    FLoop.PumpFor(100);
    if (reached9930 < 0 && Bar().Position() >= 9930) reached9930 = FLoop.NowMs() - start;
  }
  EXPECT_GE(Bar().Position(), 9930);
  // Once past 9930 the next tick is 1000000 ms away, longer than ten minutes, so at most one
  // 19-step move lands beyond it.
  EXPECT_LE(Bar().Position(), 9930 + 19);
  EXPECT_EQ(Caption(), "Installing: 99%");
  EXPECT_GT(reached9930, 20000);
  // Summing the bands from 6700 gives about 26 s: for example, 7000..7999 is about 53 steps at 100
  // ms, and 9000..9599 about 32 steps at 180 ms.
  EXPECT_LT(reached9930, 32000) << "about 26 seconds from 6700";
}

TEST_F(SetupRunnerTest, AnimationsStepByTheDesignedBarWidth) {
  ASSERT_EQ(Bar().Width(), 420);
  ASSERT_EQ(Bar().Max(), 10000);
  struct TCase {
    int From;
    bool ToMax;
    int Steps;
    int Step;
  };
  // The steps are the target divided by the 420-pixel width, rounded down: 6700/420 gives 15 and
  // 10000/420 gives 23. From 6700 to the maximum, 138 steps reach 9874 in 414 ms. A start at or
  // past the target moves nothing, and 9990 + 23 would overshoot 10000.
  for (const TCase& c : {TCase{50, false, 416, 15}, TCase{6700, false, 0, 15}, TCase{6800, false, 0, 15},
                         TCase{6700, true, 138, 23}, TCase{9990, true, 0, 23}}) {
    SCOPED_TRACE(c.From);
    Bar().SetPosition(c.From);
    const int64_t before = FLoop.NowMs();
    if (c.ToMax) {
      Runner().AnimateProgressToMax(Bar());
    } else {
      Runner().AnimateProgressTo(Bar(), 6700);
    }
    EXPECT_EQ(Bar().Position(), c.From + c.Steps * c.Step);
    // Each step sleeps 3 ms by pumping the loop, so the elapsed fake time counts the steps.
    EXPECT_EQ(FLoop.NowMs() - before, 3 * c.Steps) << "one 3 ms pumped sleep per step";
    // The caption is only updated when the bar actually moved.
    if (c.Steps) EXPECT_EQ(Caption(), "Installing: " + std::to_string(Bar().Position() / 100) + "%");
  }
}

// ---- the setup's command line

TEST_F(SetupRunnerTest, CommandLineCarriesTheInstallFolderAndTheOptions) {
  // Silent setup switches plus the install folder, quoted and ending in a backslash.
  const std::string base =
      "/sp- /verysilent /suppressmsgboxes /NORESTART /DIR=\"C:\\Program Files (x86)\\Quenvo VPN Browser\\\"";
  struct TCase {
    bool Icon, Taskbar, Bookmark;
    std::string Tail;
  };
  // The desktop icon box decides the TASKS value, which is left empty when the box is off. The
  // taskbar switch follows TASKS, while the bookmark switch comes before it.
  for (const TCase& c : {TCase{true, true, false, " /TASKS=\"desktopicon\" /CreateTaskbar"},
                         TCase{false, true, false, " /TASKS=\"\" /CreateTaskbar"},
                         TCase{true, false, true, " /BookMark /TASKS=\"desktopicon\""},
                         TCase{false, false, false, " /TASKS=\"\""}}) {
    SCOPED_TRACE(c.Tail);
    SetOptions(c.Icon, c.Taskbar, c.Bookmark);
    EXPECT_EQ(Runner().SetupCommandLine(), base + c.Tail);
  }
}

TEST_F(SetupRunnerTest, DescriptionStartStateGivesDesktopIconAndTaskbarSwitches) {
  // The fixture starts with the icon and taskbar boxes checked and the bookmark box clear.
  EXPECT_EQ(
      Runner().SetupCommandLine(),
      "/sp- /verysilent /suppressmsgboxes /NORESTART /DIR=\"C:\\Program Files (x86)\\Quenvo VPN Browser\\\""
      " /TASKS=\"desktopicon\" /CreateTaskbar");
}

// ---- which finished downloads are installed

TEST_F(SetupRunnerTest, InstallDecisionByFinishCode) {
  struct TCase {
    bool Success;
    int Code;
    bool MD5Known;
    int64_t Size, Announced;
    // Image kind as IsExecutableImage returns it: 0 unreadable, 1 program, 2 library.
    int Image;
    bool Install;
  };
  // Code 0 with success installs at once. Code 6 also needs a program image whose size is nonzero
  // and equal to the announced size. Code 4 installs only when no MD5 was known. Code 5 and any
  // unsuccessful finish never install.
  const std::vector<TCase> cases = {
      {true, 0, true, 10, 99, 0, true},        // verified: nothing else is looked at
      {true, 6, false, 8192, 8192, 1, true},   // unverified, complete executable
      {true, 6, false, 8192, 8192, 2, false},  // a library image
      {true, 6, false, 8192, 9000, 1, false},  // shorter than announced
      {true, 6, false, 0, 0, 0, false},        // no file
      {true, 4, true, 8192, 8192, 1, false},   // MD5 known and still wrong: never run
      {true, 4, false, 8192, 8192, 1, true},   // ranges kept failing without an MD5 to check
      {true, 5, false, 8192, 8192, 1, false},  {false, 0, true, 8192, 8192, 1, false},
      {false, 2, false, 8192, 8192, 1, false}, {false, -1, false, 8192, 8192, 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Success << "/" << c.Code << " md5 " << c.MD5Known);
    EXPECT_EQ(TSetupRunner::MayInstall(c.Success, c.Code, c.MD5Known, c.Size, c.Announced, c.Image),
              c.Install);
  }
}

TEST_F(SetupRunnerTest, PackageThatFailedItsMD5IsNeverStarted) {
  TPeFixture pe;
  std::string image = BuildPeImage(pe);
  // A real program image padded to the 8192 bytes the decision table uses, so only the MD5 rule
  // can refuse it.
  image.resize(8192, '\0');
  Files().AddFile(SetupFile(), image);
  Run().FPackageDownloader = std::make_unique<TDownloader>();
  // With an MD5 on the downloader, finish code 4 is the known-and-wrong case of the decision
  // table.
  Run().FPackageDownloader->FMD5 = "9e107d9d372bb6826bd81d3542a419d6";

  Runner().OnDownloadFinished(true, 4, SetupFile());

  EXPECT_TRUE(Processes().Started().empty());
  EXPECT_TRUE(FailurePageShown());
}

TEST_F(SetupRunnerTest, FailedDownloadShowsTheFailurePage) {
  Run().FPackageDownloader = std::make_unique<TDownloader>();
  Runner().OnDownloadFinished(false, 2, SetupFile());
  EXPECT_TRUE(Processes().Started().empty());
  EXPECT_TRUE(FailurePageShown());
  // The close button stays usable on the failure page.
  EXPECT_TRUE(Ctl<TControl>("btnClose").Enabled());
}

// ---- the setup run

TEST_F(SetupRunnerTest, VerifiedPackageRunsSilentlyWhileTheTimerMovesTheBar) {
  Files().AddFile(SetupFile(), "setup");
  Run().FPackageDownloader = std::make_unique<TDownloader>();
  // A progress handler is set so that the test can see the runner clear it.
  Run().FPackageDownloader->OnProgress = [](int64_t, double, double, int64_t) {};
  Bar().SetPosition(6700);
  SetOptions(false, true, false);
  Processes().SetNextRunPolls(500);  // five seconds of 10 ms waits
  int midPosition = -1;
  std::string midCaption;
  bool cancelLocked = false;
  // Two seconds into the five-second wait, the bar, the caption and the state of both cancel
  // controls are captured.
  FLoop.SingleShot(2000, [&] {
    midPosition = Bar().Position();
    midCaption = Caption();
    cancelLocked = !Ctl<TControl>("btnClose").Enabled() && !Ctl<TControl>("lbl_DownloadpgCancel").Enabled();
  });

  // The whole run happens inside this call: the fake loop is pumped between process polls, which
  // is how the timer and the single shot fire.
  Runner().OnDownloadFinished(true, 0, SetupFile());

  ASSERT_EQ(Processes().Started().size(), 1u);
  const TStartRequest& r = Processes().Started()[0];
  EXPECT_EQ(r.Executable, SetupFile());
  EXPECT_EQ(
      r.Parameters,
      "/sp- /verysilent /suppressmsgboxes /NORESTART /DIR=\"C:\\Program Files (x86)\\Quenvo VPN Browser\\\""
      " /TASKS=\"\" /CreateTaskbar");
  EXPECT_EQ(r.Folder, "");
  EXPECT_EQ(r.Verb, "open");
  EXPECT_EQ(r.ShowCommand, 1);
  // The wait returns only after the process has ended.
  EXPECT_FALSE(Processes().LastProcess().Running);

  // The bar moved from 6700 but stayed below the 9930 stop while the setup was running.
  EXPECT_GT(midPosition, 6700) << "the install timer ran during the wait";
  EXPECT_LT(midPosition, 9930);
  EXPECT_EQ(midCaption, "Installing: " + std::to_string(midPosition / 100) + "%");
  EXPECT_TRUE(cancelLocked);
  // The downloader's progress handler is cleared, so late reports cannot move the bar.
  EXPECT_FALSE(Run().FPackageDownloader->OnProgress) << "the downloader is silenced";
  EXPECT_FALSE(Ctl<TCCTrayIcon>("Tray").Hint().size());
  EXPECT_FALSE(Ctl<TControl>("Label_DownloadSize_DP").Visible());
  EXPECT_FALSE(Ctl<TControl>("Label_DownloadTotalSize_DP").Visible());
  EXPECT_FALSE(Ctl<TRdTimer>("Timer_InstallProgress").Enabled());
  // After the setup ends, the timer is off and the bar is animated to its maximum.
  EXPECT_EQ(Bar().Position(), 10000);
  EXPECT_EQ(Caption(), "Installing: 100%");
  // Without InstallFinished in the current user's key, a finished setup still leads to the failure
  // page.
  EXPECT_TRUE(FailurePageShown()) << "the setup wrote no install marker";
  const auto& debug = FFake->FakeDebug().Lines();
  EXPECT_NE(std::find(debug.begin(), debug.end(), "IsProcessRunning End..."), debug.end());
}

TEST_F(SetupRunnerTest, InstallMarkerLeadsToTheSuccessPage) {
  Files().AddFile(SetupFile(), "setup");
  Run().FPackageDownloader = std::make_unique<TDownloader>();
  Bar().SetPosition(6700);
  // The install marker IsInstallFinished reads decides the success page.
  SetRegistryInteger(HKEY_CURRENT_USER, "\\Software\\Quenvo VPN Browser", "InstallFinished", 1);
  Processes().SetNextRunPolls(3);

  Runner().RunSetup();

  EXPECT_FALSE(FailurePageShown());
  EXPECT_TRUE(Ctl<TControl>("btnFinished").Visible());
}

// The taskbar entry follows the bar through the install and ends full when the setup has ended.
TEST_F(SetupRunnerTest, TheTaskbarEntryEndsFullAfterTheSetup) {
  Files().AddFile(SetupFile(), "setup");
  Run().FPackageDownloader = std::make_unique<TDownloader>();
  Bar().SetPosition(6700);
  Processes().SetNextRunPolls(3);
  Runner().RunSetup();
  // Each call is a (completed, total) pair passed to the fake taskbar.
  const auto& calls = FFake->FakeTaskbar().Calls();
  ASSERT_FALSE(calls.empty());
  for (const auto& [completed, total] : calls) {
    EXPECT_EQ(total, 10000);
    EXPECT_GE(completed, 6700);
  }
  EXPECT_EQ(calls.back(), std::make_pair(int64_t(10000), int64_t(10000)));
}

TEST_F(SetupRunnerTest, CancelEndsTheWaitAndASetupThatCannotStartEndsItAtOnce) {
  Files().AddFile(SetupFile(), "setup");
  Run().FPackageDownloader = std::make_unique<TDownloader>();
  Bar().SetPosition(6700);
  // Polls of -1 keep the process running, so only the cancel flag can end the wait.
  Processes().SetNextRunPolls(-1);  // runs until the test ends it
  // The cancel is seen at the next poll, well before 600 ms.
  FLoop.SingleShot(500, [this] { Run().FCancelled = true; });
  const int64_t start = FLoop.NowMs();
  Runner().SynWaitForProcessEndShellExecute(SetupFile(), "/verysilent");
  EXPECT_LT(FLoop.NowMs() - start, 600);
  // A cancelled wait returns without ending the setup process.
  EXPECT_TRUE(Processes().LastProcess().Running);
  const auto& debug = FFake->FakeDebug().Lines();
  EXPECT_NE(std::find(debug.begin(), debug.end(), "SynWaitForProcessEndShellExecute user Cancel"),
            debug.end());

  Run().FCancelled = false;
  // When the start fails, the wait returns without pumping, so no fake time passes.
  Processes().FailStarts(2);
  const int64_t again = FLoop.NowMs();
  Runner().SynWaitForProcessEndShellExecute(SetupFile(), "/verysilent");
  EXPECT_EQ(FLoop.NowMs(), again);
}

// ---- the image test

// A 4096-byte ELF image: the header, the program headers asked for, and a dynamic section.
struct TElfFixture {
  // True for a 64-bit class; this also selects 8-byte words and 56-byte program headers instead of
  // 4 and 32.
  bool Wide{true};
  bool BigEndian{false};
  // Default e_type: a dynamic object.
  uint16_t Type{3};  // ET_DYN
  // Adds a PT_INTERP header pointing at the interpreter path.
  bool Interpreter{false};
  // Adds a DT_SONAME entry to the dynamic section.
  bool Soname{false};
  // Sets DF_1_PIE (with DF_1_NOW) in DT_FLAGS_1, otherwise only DF_1_NOW.
  bool PieFlag{false};
};

std::string BuildElfImage(const TElfFixture& f) {
  std::string b(4096, '\0');
  // Writes v over width bytes, least significant byte first, or in reverse when big-endian.
  auto put = [&](size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i)
      b[at + (f.BigEndian ? width - 1 - i : i)] = char((v >> (8 * i)) & 0xFF);
  };
  const size_t word = f.Wide ? 8 : 4, phent = f.Wide ? 56 : 32;
  b.replace(0, 4,
            "\x7F"
            "ELF");
  // EI_CLASS, EI_DATA and EI_VERSION of the identification bytes.
  b[4] = char(f.Wide ? 2 : 1);
  b[5] = char(f.BigEndian ? 2 : 1);
  b[6] = 1;
  put(16, f.Type, 2);
  const size_t phoff = 64;
  std::vector<std::pair<uint32_t, size_t>> headers;  // type, offset of the segment
  if (f.Interpreter) headers.push_back({3, 0x300});
  headers.push_back({2, 0x400});  // PT_DYNAMIC
  // e_phoff, e_phentsize and e_phnum sit at different offsets in the 32-bit and 64-bit headers.
  put(f.Wide ? 32 : 28, phoff, word);
  put(f.Wide ? 54 : 42, phent, 2);
  put(f.Wide ? 56 : 44, headers.size(), 2);
  std::vector<std::pair<uint64_t, uint64_t>> dynamic = {{1, 1}};  // DT_NEEDED
  if (f.Soname) dynamic.push_back({14, 1});
  // DT_FLAGS_1 is always present, so only the PIE bit tells the PIE fixtures apart from the
  // others.
  dynamic.push_back({0x6ffffffb, f.PieFlag ? 0x08000001u : 0x1u});  // DT_FLAGS_1
  // DT_NULL ends the dynamic section.
  dynamic.push_back({0, 0});
  for (size_t i = 0; i < headers.size(); ++i) {
    const size_t at = phoff + i * phent;
    // p_type, p_offset and p_filesz for each header. The dynamic segment's size covers every entry
    // at two words each, and 28 bytes is the interpreter string with its terminating NUL.
    put(at, headers[i].first, 4);
    put(at + (f.Wide ? 8 : 4), headers[i].second, word);
    put(at + (f.Wide ? 32 : 16), headers[i].first == 2 ? dynamic.size() * 2 * word : 28, word);
  }
  const std::string interpreter = "/lib64/ld-linux-x86-64.so.2";
  // The path is written even without a PT_INTERP header, where nothing points to it.
  b.replace(0x300, interpreter.size(), interpreter);
  for (size_t i = 0; i < dynamic.size(); ++i) {
    put(0x400 + i * 2 * word, dynamic[i].first, word);
    put(0x400 + i * 2 * word + word, dynamic[i].second, word);
  }
  return b;
}

TEST_F(SetupRunnerTest, ExecutableImageTestTellsProgramsFromLibraries) {
  TPeFixture pe;
  std::string exe = BuildPeImage(pe);
  exe.resize(4096, '\0');
  std::string dll = exe;
  // Offsets 22 and 23 past the NT header at 0x40 are the file header's Characteristics,
  // little-endian.
  dll[0x40 + 22] = char(0x02);
  dll[0x40 + 23] = char(0x21);  // characteristics 0x2102: DLL bit set
  std::string farHeader = exe;
  // e_lfanew becomes 0x0FF0, i.e. 4080, so the NT header would run past the 4096-byte file.
  farHeader[60] = char(0xF0);
  farHeader[61] = char(0x0F);  // the NT header would end past the file
  std::string noPe = exe;
  // Overwrites the first byte of the PE signature.
  noPe[0x40] = 'X';
  std::string garbage(8192, 'G');

  TElfFixture exec;
  exec.Type = 2;
  TElfFixture pie;
  pie.PieFlag = true;
  pie.Interpreter = true;
  TElfFixture oldPie;  // a linker without the PIE flag: interpreter, no soname
  oldPie.Interpreter = true;
  TElfFixture library;
  library.Soname = true;
  TElfFixture libcLike;  // a library that can also run (prints its version)
  libcLike.Soname = true;
  libcLike.Interpreter = true;
  TElfFixture bareDyn;
  TElfFixture exec32be;
  exec32be.Wide = false;
  exec32be.BigEndian = true;
  exec32be.Type = 2;
  TElfFixture pie32;
  pie32.Wide = false;
  pie32.PieFlag = true;
  TElfFixture relocatable;
  relocatable.Type = 1;

  struct TCase {
    const char* Name;
    std::string Bytes;
    int Kind;
  };
  // An ELF image is a program for ET_EXEC, for ET_DYN with the PIE flag, or for ET_DYN with an
  // interpreter and no soname. A soname makes it a library even when an interpreter is present,
  // and a bare ET_DYN is a library too. Relocatable objects and files shorter than 4096 bytes give
  // 0.
  const std::vector<TCase> cases = {
      {"PE executable", exe, 1},
      {"PE library", dll, 2},
      {"PE shorter than 4096 bytes", exe.substr(0, 4095), 0},
      {"NT header past the end", farHeader, 0},
      {"no PE signature", noPe, 0},
      {"garbage", garbage, 0},
      {"ELF ET_EXEC", BuildElfImage(exec), 1},
      {"ELF PIE executable", BuildElfImage(pie), 1},
      {"ELF PIE without the flag", BuildElfImage(oldPie), 1},
      {"ELF shared library", BuildElfImage(library), 2},
      {"ELF library with an interpreter", BuildElfImage(libcLike), 2},
      {"ELF ET_DYN without interpreter", BuildElfImage(bareDyn), 2},
      {"ELF 32-bit big-endian executable", BuildElfImage(exec32be), 1},
      {"ELF 32-bit PIE", BuildElfImage(pie32), 1},
      {"ELF relocatable object", BuildElfImage(relocatable), 0},
      {"ELF shorter than 4096 bytes", BuildElfImage(exec).substr(0, 4000), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case reuses one path, and each AddFile replaces the previous content.
    Files().AddFile("C:\\images\\file.bin", c.Bytes);
    EXPECT_EQ(TSetupRunner::IsExecutableImage("C:\\images\\file.bin"), c.Kind);
  }
  EXPECT_EQ(TSetupRunner::IsExecutableImage("C:\\images\\missing.exe"), 0);

  // A truncated program header table or dynamic section is unreadable, not a guess.
  std::string cut = BuildElfImage(pie);
  // e_phoff becomes 0x0FF8, i.e. 4088, so the first program header would end past 4096.
  cut[32] = char(0xF8);
  cut[33] = char(0x0F);  // e_phoff near the end: the headers run past the file
  Files().AddFile("C:\\images\\cut.bin", cut);
  EXPECT_EQ(TSetupRunner::IsExecutableImage("C:\\images\\cut.bin"), 0);
}

// The same test on real files of this machine, through the Linux platform.
TEST(SetupRunnerRealFiles, ThisTestProgramIsAnExecutableAndLibcIsALibrary) {
  // The running test binary, a program, found through /proc/self/exe.
  EXPECT_EQ(TSetupRunner::IsExecutableImage(std::filesystem::read_symlink("/proc/self/exe").string()), 1);
  for (const char* libc : {"/lib/x86_64-linux-gnu/libc.so.6", "/usr/lib/x86_64-linux-gnu/libc.so.6"}) {
    // Only the first libc found is checked; the test is skipped when neither path exists.
    if (!std::filesystem::exists(libc)) continue;
    EXPECT_EQ(TSetupRunner::IsExecutableImage(libc), 2) << libc;
    return;
  }
  GTEST_SKIP() << "no libc.so.6 at the usual places";
}

}  // namespace

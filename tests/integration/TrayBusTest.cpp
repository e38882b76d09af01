// The tray icon and the balloon hint on a private session bus, against a StatusNotifierWatcher
// double and a notification-server double (tests/fixtures/dbus).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/linux/LinuxNotificationService.h"
#include "platform/linux/LinuxTrayService.h"
#include "public/rdcontrol/controls/CCTrayIcon.h"
#include "public/rdcontrol/controls/RdBalloonHint.h"
#include "tests/unit/common/TempFolderTest.h"

namespace {

// Starts a program; its standard output goes to outFd when given.
pid_t Spawn(const std::vector<std::string>& args, int outFd = -1) {
  // In the child, fd 1 is replaced by outFd before execvp, so the program's output goes into the
  // pipe. A failed exec leaves through _exit(127) instead of returning into the test. The parent
  // gets the pid, or -1 when fork fails.
  const pid_t pid = fork();
  if (pid == 0) {
    if (outFd >= 0) dup2(outFd, 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Sends SIGTERM, reaps the child and zeroes pid, so a later Stop on the same variable does
// nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

class TrayBusTest : public TTempFolderTest {
 protected:
  void SetUp() override {
    TTempFolderTest::SetUp();
    PreviousLoop = TEventLoop::SetMain(&Loop);
    // A bus of its own: listens in the test folder and starts no services.
    WriteBytes(Path("bus.conf"),
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir=" +
                   FDir +
                   "</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    // The daemon prints its address on fd 1, which is this pipe's write end.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    Daemon =
        Spawn({"dbus-daemon", "--config-file=" + Path("bus.conf"), "--nofork", "--print-address=1"}, out[1]);
    // Closing the parent's write end lets read see end-of-file if the daemon exits without
    // printing.
    close(out[1]);
    std::string address;
    // Reads one byte at a time up to the newline, each poll waiting at most 5000 ms. A daemon that
    // prints nothing leaves address empty, and the assert fails.
    pollfd p{out[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') address += c;
    close(out[0]);
    ASSERT_FALSE(address.empty()) << "dbus-daemon gave no address";
    // TearDown restores the old address; doubles spawned later inherit the new one through the
    // environment.
    if (const char* previous = getenv("DBUS_SESSION_BUS_ADDRESS")) PreviousAddress = previous;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  void TearDown() override {
    // The doubles are stopped before the daemon whose bus they use; any pid still 0 is skipped.
    for (pid_t* pid : {&Watcher, &Server, &Daemon}) Stop(*pid);
    if (PreviousAddress.empty())
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      setenv("DBUS_SESSION_BUS_ADDRESS", PreviousAddress.c_str(), 1);
    TEventLoop::SetMain(PreviousLoop);
    TTempFolderTest::TearDown();
  }
  std::vector<std::string> Lines(const std::string& report) const {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(Path(report)));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Runs the loop until done holds, at most 10 seconds.
  bool RunUntil(const std::function<bool()>& done) {
    // done is checked before each loop step, so false comes back only when the deadline passes
    // with done still false.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Loop.RunOnce(20);
    }
    return true;
  }
  // Rereads the whole report on each turn, comparing whole lines, while the loop keeps handling
  // this process's bus traffic.
  bool Reported(const std::string& report, const std::string& line) {
    return RunUntil([&] {
      for (const std::string& l : Lines(report))
        if (l == line) return true;
      return false;
    });
  }
  // The double gets the report path as its argument and writes "ready" there. A failed wait is
  // only an EXPECT, and the pid is returned either way so TearDown still stops it.
  pid_t StartDouble(const char* program, const std::string& report) {
    const pid_t pid = Spawn({program, Path(report)});
    EXPECT_TRUE(Reported(report, "ready")) << program;
    return pid;
  }
  // Built from this process's pid and n; every test here expects n to be 1 for its single icon.
  std::string ItemName(int n) const {
    return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(n);
  }

  TEventLoop Loop;
  TEventLoop* PreviousLoop{};
  pid_t Daemon{0}, Watcher{0}, Server{0};
  std::string PreviousAddress;
};

// An icon named Tray on the session bus's tray, on the fake platform otherwise.
struct TBusTray {
  TBusTray() {
    // Only the tray is the Linux service; the scope keeps every other service fake.
    Fake->ReplaceTray(std::make_unique<TLinuxTrayService>());
    Icon.SetName("Tray");
  }
  void Load() {
    Icon.BeginLoading();
    Icon.Loaded();
  }
  TFakePlatformScope Fake;
  TCCTrayIcon Icon;
};

TBitmap RedDot() {
  // The watcher double reports this pixel as 1x1:ffff0000, with the last MakePixel argument first.
  TBitmap b(1, 1);
  b.SetPixel(0, 0, MakePixel(0xFF, 0, 0, 0xFF));
  return b;
}

TEST_F(TrayBusTest, TheItemRegistersWithItsPropertiesAndActivateIsALeftDoubleClick) {
  Watcher = StartDouble(SNI_WATCHER_DOUBLE, "watcher.txt");
  TBusTray bus;
  TCCTrayIcon& tray = bus.Icon;
  tray.FRestoreOn = TCCTrayIcon::ticNone;
  tray.Icon().SetBitmap(RedDot());
  // This hint has 129 characters; the registration line below shows a tip of 127: the 126 h's and
  // the c.
  tray.SetHint(std::string(126, 'h') + "cut");
  std::vector<std::string> events;
  tray.OnLButtonDown = [&](TComponent*) { events.push_back("down"); };
  tray.OnLButtonDblClick = [&](TComponent*) { events.push_back("dbl"); };
  bus.Load();
  // The watcher double activates the item after registering it. The events show that activation as
  // a left button down followed by a double click.
  ASSERT_TRUE(Reported("watcher.txt", "activated"));
  ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "dbl"}));
  EXPECT_EQ(Lines("watcher.txt"),
            (std::vector<std::string>{
                "ready",
                "registered " + ItemName(1) +
                    " id=Tray title=Tray status=Active icon=1x1:ffff0000 tip=" + std::string(126, 'h') + "c",
                "activated"}));
  // Changes made after registration reach the watcher as separate report lines.
  tray.SetHint("Almost done");
  EXPECT_TRUE(Reported("watcher.txt", "tooltip Almost done"));
  TBitmap blue(2, 1, MakePixel(0, 0, 0xFF, 0xFF));
  tray.Icon().SetBitmap(blue);
  EXPECT_TRUE(Reported("watcher.txt", "icon 2x1:ff0000ffff0000ff"));
}

TEST_F(TrayBusTest, ANewWatcherGetsTheItemAgain) {
  Watcher = StartDouble(SNI_WATCHER_DOUBLE, "first.txt");
  TBusTray bus;
  TCCTrayIcon& tray = bus.Icon;
  tray.SetHint("Installing");
  bus.Load();
  ASSERT_TRUE(Reported("first.txt", "activated"));
  Stop(Watcher);
  Watcher = StartDouble(SNI_WATCHER_DOUBLE, "second.txt");
  ASSERT_TRUE(Reported("second.txt", "activated"));
  // The second watcher gets the item again with the current hint. icon= is empty because no bitmap
  // was set.
  EXPECT_EQ(Lines("second.txt").at(1),
            "registered " + ItemName(1) + " id=Tray title=Tray status=Active icon= tip=Installing");
}

TEST_F(TrayBusTest, WithoutAWatcherTheItemWaitsAndRegistersWhenOneComes) {
  TBusTray bus;
  TCCTrayIcon& tray = bus.Icon;
  bus.Load();
  EXPECT_TRUE(tray.Enabled());
  Loop.PumpFor(300);  // the refused registration comes back
  // The watcher appears only now; the item reaches it without another Load.
  Watcher = StartDouble(SNI_WATCHER_DOUBLE, "late.txt");
  EXPECT_TRUE(Reported("late.txt", "activated"));
}

TEST_F(TrayBusTest, TheBalloonSendsNotifyAndTheExpiryIsTheTraysTimeout) {
  Server = StartDouble(NOTIFICATION_SERVER_DOUBLE, "server.txt");
  TFakePlatformScope fake;
  // Only the notification service is the Linux one, so the balloon goes to the server double while
  // the tray stays fake.
  fake->ReplaceNotifications(std::make_unique<TLinuxNotificationService>());
  TCCTrayIcon tray;
  TRdBalloonHint balloon;
  balloon.SetTrayIcon(&tray);
  balloon.FAppName = "Quenvo VPN Browser";
  balloon.FTitle = "Installing";
  balloon.FDescription = "Click to open";
  balloon.FHideAfter = 9000;
  std::vector<std::string> events;
  tray.OnBalloonHintClose = [&](TComponent*) { events.push_back("timed out"); };
  tray.OnBalloonHintHide = [&](TComponent*) { events.push_back("hidden"); };
  balloon.ShowHint();
  ASSERT_TRUE(RunUntil([&] { return !events.empty(); })) << ReadBytes(Path("server.txt"));
  // The double lets the notification expire, so only the close handler runs, and FHideAfter
  // arrives as timeout=9000.
  EXPECT_EQ(events, (std::vector<std::string>{"timed out"}));
  EXPECT_FALSE(balloon.Showing());
  EXPECT_EQ(Lines("server.txt"),
            (std::vector<std::string>{"ready",
                                      "notify app=Quenvo VPN Browser replaces=0 icon= "
                                      "summary=Installing body=Click to open actions=default, "
                                      "hints=0 timeout=9000"}));
}

}  // namespace

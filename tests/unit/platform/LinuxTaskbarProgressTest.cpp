/*
 * Tests TLinuxTaskbarProgress, which reports progress by starting gdbus to emit a launcher-entry
 * Update signal on the session bus. The platform scope records each started process, and a manual
 * clock drives the main event loop. This lets the test decide when each gdbus run ends and when
 * queued values go out.
 */
#include <gtest/gtest.h>

#include "platform/EventLoop.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/linux/LinuxTaskbarProgress.h"

namespace {

TEST(TaskbarProgressTest, SignalGoesOutOnlyWithASessionBusAndNeverPilesUp) {
  TFakePlatformScope fake;
  TManualClock clock;
  TEventLoop loop(&clock);
  // The loop is made main so the taskbar's callbacks run on it; the previous main loop is restored
  // at the end.
  TEventLoop* previous = TEventLoop::SetMain(&loop);
  TFakeProcesses& processes = fake->FakeProcesses();
  TLinuxTaskbarProgress taskbar(fake->FakeEnv(), processes);

  fake->FakeEnv().Unset("DBUS_SESSION_BUS_ADDRESS");
  // 5000 of 10000 is progress 0.5.
  taskbar.SetProgress(5000, 10000);
  EXPECT_TRUE(processes.Started().empty()) << "no session bus: nothing happens";

  fake->FakeEnv().Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
  taskbar.SetProgress(5000, 10000);
  ASSERT_EQ(processes.Started().size(), 1u);
  EXPECT_EQ(processes.Started()[0].Executable, "gdbus");
  EXPECT_EQ(processes.Started()[0].Parameters,
            TLinuxTaskbarProgress::SignalParameters("qvb-installer.desktop", 0.5));
  EXPECT_NE(processes.Started()[0].Parameters.find("com.canonical.Unity.LauncherEntry.Update"),
            std::string::npos);

  // While one signal is on its way, newer values wait; only the newest goes out after it.
  taskbar.SetProgress(6000, 10000);
  taskbar.SetProgress(7000, 10000);
  EXPECT_EQ(processes.Started().size(), 1u);
  // Ending the first gdbus run lets the queued value go out. 6000 was replaced by 7000 while it
  // waited, so only 0.7 is sent.
  processes.LastProcess().Finish(0);
  // Pumps 200 ms of virtual time so the loop sees the end of the process.
  loop.PumpFor(200);
  ASSERT_EQ(processes.Started().size(), 2u);
  EXPECT_EQ(processes.Started()[1].Parameters,
            TLinuxTaskbarProgress::SignalParameters("qvb-installer.desktop", 0.7));

  processes.LastProcess().Finish(0);
  taskbar.SetProgress(7000, 10000);
  EXPECT_EQ(processes.Started().size(), 2u) << "an unchanged value is not sent again";
  // With a total of zero there is no fraction, and nothing is started.
  taskbar.SetProgress(1, 0);
  EXPECT_EQ(processes.Started().size(), 2u) << "no total, no progress";
  // 20000 of 10000 is sent as 1.0, not 2.0.
  taskbar.SetProgress(20000, 10000);
  EXPECT_EQ(processes.Started().back().Parameters,
            TLinuxTaskbarProgress::SignalParameters("qvb-installer.desktop", 1.0));

  processes.LastProcess().Finish(0);
  // The next two starts fail, as if gdbus were missing.
  processes.FailStarts(2);
  EXPECT_NO_THROW(taskbar.SetProgress(100, 10000)) << "a missing gdbus never reaches the caller";
  TEventLoop::SetMain(previous);
}

TEST(TaskbarProgressTest, ParametersFormTheLauncherEntrySignal) {
  EXPECT_EQ(TLinuxTaskbarProgress::SignalParameters("x.desktop", 0.25),
            "emit --session --object-path / --signal com.canonical.Unity.LauncherEntry.Update "
            "'application://x.desktop' \"{'progress': <0.2500>, 'progress-visible': <true>}\"");
}

}  // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/linux/LinuxProcesses.h"

namespace {

// How many of this process's descriptors are pidfds.
int OpenPidfds() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string() == "anon_inode:[pidfd]") ++count;
  }
  return count;
}

TStartRequest Shell(const std::string& script) {
  TStartRequest request;
  request.Executable = "/bin/sh";
  request.Parameters = "-c \"" + script + "\"";
  return request;
}

// A real child is watched through a pidfd: the loop sleeps in one blocking round (no timer
// polls it) and wakes when the child ends; the exit code is there when the handler runs.
TEST(LinuxProcessWatch, ThePidfdWakesTheLoopWhenTheChildEnds) {
  TEventLoop loop;
  TLinuxProcesses processes;
  std::unique_ptr<TProcess> child = processes.Start(Shell("sleep 0.3; exit 7"));
  ASSERT_NE(child, nullptr);
  const int before = OpenPidfds();
  int calls = 0, codeSeen = -1;
  auto watch = child->WatchExit(loop, [&] {
    ++calls;
    codeSeen = child->IsRunning() ? -2 : child->ExitCode();
  });
  EXPECT_EQ(OpenPidfds(), before + 1) << "the watch holds a pidfd";
  const auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  while (calls == 0 && rounds < 50) {
    loop.RunOnce(-1);
    ++rounds;
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(codeSeen, 7);
  EXPECT_LE(rounds, 2) << "a polling watch would need a round every 10 ms";
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  watch.reset();
  EXPECT_EQ(OpenPidfds(), before) << "the pidfd is closed with the watch";
}

TEST(LinuxProcessWatch, AWatchDestroyedBeforeTheExitNeverCalls) {
  TEventLoop loop;
  TLinuxProcesses processes;
  std::unique_ptr<TProcess> child = processes.Start(Shell("sleep 0.1"));
  ASSERT_NE(child, nullptr);
  int calls = 0;
  auto watch = child->WatchExit(loop, [&] { ++calls; });
  watch.reset();
  for (int i = 0; i < 100 && child->IsRunning(); ++i) usleep(5000);
  loop.RunOnce(50);
  EXPECT_EQ(calls, 0);
}

// A child already reaped has no pidfd any more: the watch still reports its end.
TEST(LinuxProcessWatch, AnAlreadyReapedChildIsReportedToo) {
  TEventLoop loop;
  TLinuxProcesses processes;
  std::unique_ptr<TProcess> child = processes.Start(Shell("exit 3"));
  ASSERT_NE(child, nullptr);
  for (int i = 0; i < 1000 && child->IsRunning(); ++i) usleep(5000);
  ASSERT_FALSE(child->IsRunning());
  int calls = 0;
  auto watch = child->WatchExit(loop, [&] { ++calls; });
  for (int i = 0; i < 10 && calls == 0; ++i) loop.RunOnce(100);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(child->ExitCode(), 3);
}

// Fake processes are polled on the loop's timer, so a manual clock drives their end: a
// process that ends after n polls is reported n * 10 ms of virtual time later, once.
TEST(FakeProcessWatch, TheManualClockDrivesThePolls) {
  TFakePlatformScope fake;
  TManualClock clock;
  TEventLoop loop(&clock);
  struct TCase {
    int Polls;
    int64_t EndsAfterMs;
  };
  for (const TCase& c : {TCase{0, 10}, TCase{1, 20}, TCase{50, 510}}) {
    fake->FakeProcesses().SetNextRunPolls(c.Polls);
    std::unique_ptr<TProcess> process = fake->Processes().Start(Shell("x"));
    ASSERT_NE(process, nullptr);
    const int64_t start = loop.NowMs();
    int calls = 0;
    int64_t endedAt = -1;
    auto watch = process->WatchExit(loop, [&] {
      ++calls;
      endedAt = loop.NowMs();
    });
    loop.PumpFor(1000);
    EXPECT_EQ(calls, 1) << c.Polls;
    EXPECT_EQ(endedAt - start, c.EndsAfterMs) << c.Polls;
  }

  fake->FakeProcesses().SetNextRunPolls(-1);
  std::unique_ptr<TProcess> running = fake->Processes().Start(Shell("x"));
  int calls = 0;
  auto watch = running->WatchExit(loop, [&] { ++calls; });
  loop.PumpFor(500);
  EXPECT_EQ(calls, 0) << "still running";
  watch.reset();
  fake->FakeProcesses().LastProcess().Finish(0);
  loop.PumpFor(500);
  EXPECT_EQ(calls, 0) << "a destroyed watch stays silent";
}

}  // namespace

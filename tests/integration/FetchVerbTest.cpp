// `qvbtool fetch` (the package downloader) as an administrator runs it: against nginx, with and
// without an MD5, killed with SIGKILL mid-transfer and started again.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "support/SafeIniFile.h"
#include "tests/integration/TestServers.h"

namespace {

// Outcome of one tool run; ExitCode stays -1 when the child could not be started or did not exit
// normally.
struct TRun {
  int ExitCode{-1};
  std::string Out;
  // Drops trailing newlines first, then returns what follows the last remaining newline, or the
  // whole text when there is none; "a\nfinished: true 0\n\n" gives "finished: true 0".
  std::string LastLine() const {
    std::string text = Out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  }
};

// Reads until read returns 0 (end of file) or -1; an error ends the loop quietly and keeps what
// was read so far.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  return text;
}

// Runs the tool with QVBTOOL_PATH as argv[0], reads its standard output to the end and only then
// waits for it, so Out holds everything the child printed before it was reaped.
TRun RunQvbtool(const std::vector<std::string>& args, const std::string& stderrFile) {
  std::vector<std::string> argv = {QVBTOOL_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  TChildProcess child;
  TRun run;
  if (!child.Start(argv, true, stderrFile)) return run;
  run.Out = ReadAll(child.StdoutFd());
  const int status = child.Wait();
  // Death by a signal maps to -1, the same value as a failed start.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The "(missing)" default tells an absent key apart from one whose value is empty.
std::string StateValue(const std::string& path, const std::string& section, const std::string& key) {
  TSafeIniFile ini;
  ini.LoadFromFile(path);
  return ini.ReadString(section, key, "(missing)");
}

class FetchVerbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 3 MiB + 5 bytes is 3145733, which four parts cannot split evenly (786433.25 each).
    MakeTestFile(Files / "big.bin", 3 * 1024 * 1024 + 5, 11);
    MakeTestFile(Files / "slow.bin", 2 * 1024 * 1024, 12);
    Nginx = std::make_unique<TNginxServer>(Files.Path());
    ASSERT_TRUE(Nginx->Started()) << Nginx->ErrorText();
    // The child inherits the environment: no system proxy for the fall-back to find.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"}) unsetenv(name);
  }
  // Files is what nginx serves; Work receives the downloads, their ".dat" state files and the
  // captured standard error.
  TTempFolder Files, Work;
  std::unique_ptr<TNginxServer> Nginx;
};

TEST_F(FetchVerbTest, FourRangesWithAStateFile) {
  const std::string target = Work / "big.bin";
  TRun run = RunQvbtool({"fetch", Nginx->Url("big.bin"), target, "--parts", "4"}, Work / "stderr.txt");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.LastLine(), "finished: true 0");
  EXPECT_EQ(FileMd5(target), FileMd5(Files / "big.bin"));
  EXPECT_EQ(StateValue(target + ".dat", "GLOBAL", "PartCount"), "4");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(StateValue(target + ".dat", "PART_" + std::to_string(i), "Done"), "1");
  // Five logged requests for four parts: one more than the number of parts.
  EXPECT_EQ(Nginx->RangesOf("/big.bin").size(), 5u);
  EXPECT_EQ(ReadFileText(Work / "stderr.txt"), "");  // no progress bar off a terminal

  // A missing file is asked for four times (the first attempt and three retries).
  TRun missing = RunQvbtool({"fetch", Nginx->Url("missing.bin"), Work / "missing.bin"}, Work / "stderr.txt");
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.LastLine(), "finished: false 2");
  EXPECT_EQ(Nginx->RangesOf("/missing.bin").size(), 4u);
  // Leaving out the target path gives exit code 2, and so does a malformed MD5.
  EXPECT_EQ(RunQvbtool({"fetch", Nginx->Url("big.bin")}, Work / "stderr.txt").ExitCode, 2);
  EXPECT_EQ(
      RunQvbtool({"fetch", Nginx->Url("big.bin"), target, "--md5", "xyz"}, Work / "stderr.txt").ExitCode, 2);
}

TEST_F(FetchVerbTest, Md5IsCheckedAndPrinted) {
  const std::string target = Work / "big.bin";
  const std::string md5 = FileMd5(Files / "big.bin");
  struct TCase {
    std::string MD5;
    std::string LastLine;
    int ExitCode;
  };
  for (const TCase& c :
       {TCase{md5, "finished: true 0", 0}, TCase{std::string(32, 'c'), "finished: true 4", 1}}) {
    SCOPED_TRACE(c.MD5);
    TRun run = RunQvbtool({"fetch", Nginx->Url("big.bin"), target, "--no-state", "--md5", c.MD5},
                          Work / "stderr.txt");
    EXPECT_EQ(run.LastLine(), c.LastLine);
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    // With --no-state no ".dat" file is written; FileSizeOf gives -1 for a missing file.
    EXPECT_EQ(FileSizeOf(target + ".dat"), -1);
  }
  TRun sum = RunQvbtool({"md5", target}, Work / "stderr.txt");
  EXPECT_EQ(sum.ExitCode, 0);
  // The file on disk still hashes to the right sum after the wrong-MD5 case.
  EXPECT_EQ(sum.LastLine(), md5);
  EXPECT_EQ(RunQvbtool({"md5", Work / "none.bin"}, Work / "stderr.txt").ExitCode, 1);
}

TEST_F(FetchVerbTest, ResumesAfterSigkill) {
  const std::string target = Work / "slow.bin";
  const std::string state = target + ".dat";
  const std::vector<std::string> args = {"fetch", Nginx->Url("slow/slow.bin"), target, "--parts", "4"};
  {
    std::vector<std::string> argv = {QVBTOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    TChildProcess child;
    ASSERT_TRUE(child.Start(argv, false, Work / "stderr1.txt"));
    // Killed once it has saved progress.
    for (int i = 0; i < 300 && child.Running(); ++i) {
      if (FileSizeOf(state) > 0 && StateValue(state, "GLOBAL", "DownloadedSize") != "0") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If the transfer finished within the polling window, there is nothing left to resume and the
    // test cannot check resumption.
    ASSERT_TRUE(child.Running()) << "the transfer ended before it could be killed";
    child.Stop(SIGKILL);
  }
  std::map<int64_t, int64_t> stored;  // range end -> its byte count at the kill
  for (int i = 0; i < 4; ++i) {
    const std::string section = "PART_" + std::to_string(i);
    stored[std::stoll(StateValue(state, section, "EndOffset"))] =
        std::stoll(StateValue(state, section, "DataCount"));
  }
  TRun run = RunQvbtool(args, Work / "stderr2.txt");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.LastLine(), "finished: true 0");
  EXPECT_EQ(FileMd5(target), FileMd5(Files / "slow.bin"));
  // The second run asked each unfinished range from its stored count on.
  std::map<int64_t, std::vector<int64_t>> startsByEnd;
  for (const auto& range : Nginx->RangesOf("/slow/slow.bin")) {
    long long start = 0, end = 0;
    // Open ranges such as "bytes=5-" match only one field and are skipped.
    if (std::sscanf(range.c_str(), "bytes=%lld-%lld", &start, &end) == 2) startsByEnd[end].push_back(start);
  }
  int64_t total = 0;
  for (const auto& [end, count] : stored) {
    const auto& starts = startsByEnd[end];
    ASSERT_FALSE(starts.empty());
    total += count;
    // A range asked for twice must restart at its stored count; with a first start of 0 and 300000
    // stored bytes, the second request starts at 300000. A range finished before the kill appears
    // only once.
    if (starts.size() == 2) EXPECT_EQ(starts[1] - starts[0], count) << end;
  }
  // A positive total proves the kill came after real progress was saved.
  EXPECT_GT(total, 0);
}

}  // namespace

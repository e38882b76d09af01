// The package downloader against real servers on 127.0.0.1: nginx (ranges, a slow path) and
// the fault-injecting fixture server (ignored ranges, stalls, and a proxy).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Installer/Downloader/Engine/Downloader.h"
#include "platform/EventLoop.h"
#include "tests/integration/TestServers.h"

namespace {

using TReport = std::pair<bool, int>;

// The system proxy of the Linux platform is the environment's http_proxy.
class TProxyEnv {
 public:
  explicit TProxyEnv(const std::string& httpProxy = "") {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"}) unsetenv(name);
    if (!httpProxy.empty()) setenv("http_proxy", httpProxy.c_str(), 1);
  }
  ~TProxyEnv() { unsetenv("http_proxy"); }
};

int Probes(const std::vector<std::string>& ranges) {
  int count = 0;
  for (const auto& range : ranges) count += range == "-" || range.empty();
  return count;
}

class DownloaderServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTestFile(Files / "pkg.bin", 3 * 1024 * 1024 + 7, 5);
    MakeTestFile(Files / "slow.bin", 2 * 1024 * 1024, 6);
    Md5 = FileMd5(Files / "pkg.bin");
    Target = Work / "dl/QVBSetup.exe";
  }
  std::unique_ptr<TDownloader> Make() {
    auto downloader = std::make_unique<TDownloader>(&Loop);
    downloader->OnFinished = [this](bool success, int code, const std::string&) {
      Reports.emplace_back(success, code);
      Loop.Post([this] { Loop.Quit(); });
    };
    return downloader;
  }
  // Runs the loop until the downloader reports (or the guard fails the test).
  void Run(TDownloader& downloader, const std::string& url, int64_t guardMs = 60000) {
    Reports.clear();
    const auto guard = Loop.SingleShot(guardMs, [this] {
      ADD_FAILURE() << "no finish report";
      Loop.Quit();
    });
    downloader.Start(Target, url);
    if (Reports.empty()) Loop.Exec();
    Loop.KillTimer(guard);
  }

  TTempFolder Files, Work;
  std::string Md5, Target;
  TEventLoop Loop;
  std::vector<TReport> Reports;
};

TEST_F(DownloaderServerTest, CompleteDownloadsFromNginx) {
  TProxyEnv noProxy;
  TNginxServer nginx(Files.Path());
  ASSERT_TRUE(nginx.Started()) << nginx.ErrorText();
  struct TCase {
    const char* Name;
    std::string MD5;
    TReport Expected;
    int Attempts;
  };
  const TCase cases[] = {
      {"right MD5", Md5, {true, 0}, 1},
      {"wrong MD5 every time", std::string(32, 'a'), {true, 4}, 4},
      {"check without MD5", "", {true, 6}, 1},
  };
  size_t seen = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto downloader = Make();
    downloader->FCheckMD5 = true;
    downloader->FMD5 = c.MD5;
    Run(*downloader, nginx.Url("pkg.bin"));
    EXPECT_EQ(Reports, std::vector<TReport>{c.Expected});
    EXPECT_EQ(FileMd5(Target), Md5);
    // nginx writes a line when it sees a request end, which may come a moment later.
    auto ranges = nginx.RangesOf("/pkg.bin");
    for (int i = 0; i < 100 && ranges.size() < seen + size_t(5 * c.Attempts); ++i) {
      usleep(20000);
      ranges = nginx.RangesOf("/pkg.bin");
    }
    const std::vector<std::string> mine(ranges.begin() + long(seen), ranges.end());
    seen = ranges.size();
    EXPECT_EQ(Probes(mine), c.Attempts);
    EXPECT_EQ(mine.size(), size_t(5 * c.Attempts));
    downloader.reset();
    std::remove(Target.c_str());
    std::remove((Target + ".dat").c_str());
  }
}

TEST_F(DownloaderServerTest, TlsPeerIsVerifiedAgainstTheGivenCaBundle) {
  TProxyEnv noProxy;
  const TCertificate certificate = MakeCertificate(Work.Path());
  TNginxServer nginx(Files.Path(), &certificate);
  ASSERT_TRUE(nginx.Started()) << nginx.ErrorText();
  for (const bool withCa : {true, false}) {
    SCOPED_TRACE(withCa ? "with the CA" : "without it");
    auto downloader = Make();
    downloader->FCheckMD5 = true;
    downloader->FMD5 = Md5;
    if (withCa) downloader->FCaFile = certificate.CertFile;
    Run(*downloader, nginx.HttpsUrl("pkg.bin"));
    const TReport expected = withCa ? TReport{true, 0} : TReport{false, 2};
    EXPECT_EQ(Reports, std::vector<TReport>{expected});
    downloader.reset();
    std::remove(Target.c_str());
    std::remove((Target + ".dat").c_str());
  }
}

TEST_F(DownloaderServerTest, ServerIgnoringRangesIsDownloadedAgainWithOnePart) {
  TProxyEnv noProxy;
  TFaultServer server(Files.Path());
  ASSERT_TRUE(server.Started());
  auto downloader = Make();
  downloader->FCheckMD5 = true;
  downloader->FMD5 = Md5;
  Run(*downloader, server.Url("/files/pkg.bin?ignore-range"));
  EXPECT_EQ(Reports, (std::vector<TReport>{{true, 0}}));
  EXPECT_EQ(downloader->FReDownCount, 1);
  EXPECT_EQ(downloader->FPartCount, 1);
  EXPECT_EQ(FileMd5(Target), Md5);
  const auto ranges = server.RangesOf("/files/pkg.bin?ignore-range");
  ASSERT_EQ(ranges.size(), 7u);  // probe and 4 ranges, then probe and 1 range
  EXPECT_EQ(ranges[5], "");
  EXPECT_EQ(ranges[6], "bytes=0-" + std::to_string(3 * 1024 * 1024 + 7));
}

TEST_F(DownloaderServerTest, StallsEndWithCode1AfterThreeResumedRestarts) {
  TProxyEnv noProxy;
  TFaultServer server(Files.Path());
  ASSERT_TRUE(server.Started());
  auto downloader = Make();
  downloader->FTimeOut = 1;
  Run(*downloader, server.Url("/files/pkg.bin?stall=100000"));
  EXPECT_EQ(Reports, (std::vector<TReport>{{false, 1}}));
  EXPECT_EQ(downloader->FReDownCount, 3);
  const auto ranges = server.RangesOf("/files/pkg.bin?stall=100000");
  EXPECT_EQ(Probes(ranges), 4);
  // Each attempt gets 100000 more bytes of every range before the stall, and every restart
  // continues the ranges after them.
  const int64_t end0 = (3 * 1024 * 1024 + 7) / 4;
  std::vector<long long> starts;
  for (const auto& range : ranges) {
    long long start = 0, end = 0;
    if (std::sscanf(range.c_str(), "bytes=%lld-%lld", &start, &end) == 2 && end == end0)
      starts.push_back(start);
  }
  EXPECT_EQ(starts, (std::vector<long long>{0, 100000, 200000, 300000}));
}

TEST_F(DownloaderServerTest, NetworkFailureAtZeroTriesTheSystemProxyOnTheFifthAttempt) {
  TFaultServer proxy(Files.Path());
  ASSERT_TRUE(proxy.Started());
  TProxyEnv env("http://127.0.0.1:" + std::to_string(proxy.HttpPort()));
  auto downloader = Make();
  downloader->FCheckMD5 = true;
  downloader->FMD5 = Md5;
  // Nothing listens on the download server's port: only the proxy can reach "it".
  Run(*downloader, "http://127.0.0.1:" + std::to_string(FreePort()) + "/files/pkg.bin");
  EXPECT_EQ(Reports, (std::vector<TReport>{{true, 0}}));
  EXPECT_EQ(downloader->FProxyType, ptWindowsIE);
  EXPECT_EQ(downloader->FProxyHost, "127.0.0.1");
  EXPECT_EQ(downloader->FProxyPort, std::to_string(proxy.HttpPort()));
  EXPECT_EQ(downloader->FReDownCount, 4);
  EXPECT_EQ(FileMd5(Target), Md5);
  EXPECT_EQ(Probes(proxy.RangesOf("/files/pkg.bin")), 1);
}

// The proxy of http_proxy demands Basic credentials: those of the URL, percent-decoded, are
// given whichever scheme it asks for.
TEST_F(DownloaderServerTest, SystemProxyDemandingBasicGetsTheCredentialsOfHttpProxy) {
  TFaultServer proxy(Files.Path(), nullptr, "qvb user:p@ss:w;rd");
  ASSERT_TRUE(proxy.Started());
  TProxyEnv env("http://qvb%20user:p%40ss%3Aw%3Brd@127.0.0.1:" + std::to_string(proxy.HttpPort()));
  auto downloader = Make();
  downloader->FCheckMD5 = true;
  downloader->FMD5 = Md5;
  Run(*downloader, "http://127.0.0.1:" + std::to_string(FreePort()) + "/files/pkg.bin");
  EXPECT_EQ(Reports, (std::vector<TReport>{{true, 0}}));
  EXPECT_EQ(FileMd5(Target), Md5);
  int withCredentials = 0;
  for (const auto& request : proxy.Requests()) {
    if (request.Path != "/files/pkg.bin" || request.ProxyAuth.empty()) continue;
    ++withCredentials;
    EXPECT_EQ(request.ProxyAuth, "Basic cXZiIHVzZXI6cEBzczp3O3Jk");  // "qvb user:p@ss:w;rd"
  }
  EXPECT_GE(withCredentials, 5);  // the probe and the four ranges
}

TEST_F(DownloaderServerTest, NetworkFailureAfterHalfEndsWithCode2WithoutTheProxy) {
  TFaultServer proxy(Files.Path());
  ASSERT_TRUE(proxy.Started());
  TProxyEnv env("http://127.0.0.1:" + std::to_string(proxy.HttpPort()));
  auto server = std::make_unique<TFaultServer>(Files.Path());
  ASSERT_TRUE(server->Started());
  auto downloader = Make();
  downloader->FTimeOut = 1;
  downloader->OnProgress = [&](int64_t, double, double percent, int64_t) {
    if (percent >= 50 && server) server.reset();  // the server goes away mid-download
  };
  Run(*downloader, server->Url("/files/pkg.bin?rate=400000"));
  EXPECT_EQ(server, nullptr);
  EXPECT_EQ(Reports, (std::vector<TReport>{{false, 2}}));
  EXPECT_EQ(downloader->FReDownCount, 4);
  EXPECT_TRUE(proxy.Requests().empty());
}

TEST_F(DownloaderServerTest, CompleteTargetThatCannotBeOpenedIsReportedWithoutATransfer) {
  TProxyEnv noProxy;
  TNginxServer nginx(Files.Path());
  ASSERT_TRUE(nginx.Started()) << nginx.ErrorText();
  mkdir((Work / "dl").c_str(), 0755);
  std::ofstream(Target, std::ios::binary) << ReadFileText(Files / "pkg.bin");
  std::ofstream(Target + ".dat") << "[GLOBAL]\nContentLength=1\n";
  // The immutable flag keeps even root from opening it for writing.
  if (std::system(("chattr +i '" + Target + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "chattr +i is not allowed here";
  struct TCase {
    std::string MD5;
    TReport Expected;
  };
  for (const TCase& c : {TCase{Md5, {true, 0}}, TCase{std::string(32, 'b'), {false, 5}}}) {
    auto downloader = Make();
    downloader->FCheckMD5 = true;
    downloader->FMD5 = c.MD5;
    Run(*downloader, nginx.Url("pkg.bin"), 5000);
    EXPECT_EQ(Reports, std::vector<TReport>{c.Expected});
  }
  std::system(("chattr -i '" + Target + "'").c_str());
  EXPECT_TRUE(nginx.AccessLog().empty());
}

TEST_F(DownloaderServerTest, SecondDownloaderResumesWhatTheFirstLeft) {
  TProxyEnv noProxy;
  TNginxServer nginx(Files.Path());
  ASSERT_TRUE(nginx.Started()) << nginx.ErrorText();
  auto first = Make();
  first->OnProgress = [&](int64_t, double, double percent, int64_t) {
    if (percent >= 30) Loop.Quit();
  };
  first->Start(Target, nginx.Url("slow/slow.bin"));
  Loop.Exec();
  first.reset();  // stops and leaves the state file
  auto second = Make();
  second->FCheckMD5 = true;
  second->FMD5 = FileMd5(Files / "slow.bin");
  Run(*second, nginx.Url("slow/slow.bin"));
  EXPECT_EQ(Reports, (std::vector<TReport>{{true, 0}}));
  EXPECT_EQ(FileMd5(Target), FileMd5(Files / "slow.bin"));
  // nginx logs a request when it ends, so the runs are told apart by their ranges: the first
  // range of the layout was asked for once, and the second run continued ranges mid-way.
  const auto ranges = nginx.RangesOf("/slow/slow.bin");
  const auto layout = ExpectedRanges(2 * 1024 * 1024, 4);
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), layout[0]), 1);
  int continued = 0;
  for (const auto& range : ranges)
    continued += range != "-" && std::find(layout.begin(), layout.end(), range) == layout.end();
  EXPECT_GT(continued, 0);
}

}  // namespace

// The package downloader over the real download engine, with scripted HTTP clients, the manual
// clock (a 30 s watchdog takes no real time) and real files in a temporary folder.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Installer/Downloader/Engine/DownloadState.h"
#include "Installer/Downloader/Engine/Downloader.h"
#include "Installer/Downloader/Engine/MultipartHttpDownloader.h"
#include "Installer/Downloader/Engine/PrefixMD5.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakePlatformScope.h"
#include "platform/fake/FakeSystemInfo.h"
#include "tests/unit/common/ScriptedHttpClient.h"
#include "tests/unit/common/TempFolderTest.h"

namespace {

// ---- fixtures: a scripted server

// How the scripted server answers.
enum class TServe {
  Ok,            // 206 with the requested range
  IgnoreRanges,  // 200 with the whole resource to every request
  Refuse,        // every request fails at once (connection refused)
  HalfThen416,   // ranges get half of their bytes and fail; once continued, 416
  Stall,         // the probe is answered, the ranges never send a byte
  Huge,          // the probe announces 10^15 bytes
};

std::string Resource(int64_t size, int seed = 1) {
  std::string bytes(size_t(size), '\0');
  for (int64_t i = 0; i < size; ++i) bytes[size_t(i)] = char((i * 7 + i / 251 + seed) & 0xFF);
  return bytes;
}

std::string Md5Of(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    static const char* const digits = "0123456789abcdef";
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

class DownloaderTest : public TTempFolderTest {
 protected:
  void SetUp() override {
    TTempFolderTest::SetUp();
    Target = Path("pkg/QVBSetup.exe");
    Data = Resource(40000);
    MakeDownloader();
  }
  void TearDown() override {
    Downloader.reset();
    Settle();
    TTempFolderTest::TearDown();
  }
  void MakeDownloader() {
    Downloader = std::make_unique<TDownloader>(&Loop);
    Downloader->FClientFactory = [this] { return std::make_unique<TScriptedClient>(&Loop, Net); };
    Downloader->OnFinished = [this](bool success, int code, const std::string& file) {
      Finished.emplace_back(success, code);
      EXPECT_EQ(file, Target);
    };
  }
  void Settle() {
    while (Loop.ProcessPendingMessages()) {
    }
  }
  // Answers every running request as mode says until the downloader has reported, at most
  // rounds rounds; a stalled round lets a second of virtual time pass.
  void Serve(TServe mode, int rounds = 200) {
    for (int round = 0; round < rounds && Finished.empty(); ++round) {
      Settle();
      bool answered = false;
      for (TScriptedClient* client : std::vector<TScriptedClient*>(Net.Live)) {
        // An earlier answer may have freed this client: check it is alive before touching it.
        if (std::find(Net.Live.begin(), Net.Live.end(), client) == Net.Live.end()) continue;
        if (!client->Running) continue;
        answered = Answer(*client, mode) || answered;
        Settle();
      }
      if (!answered) Loop.PumpFor(1000);
    }
    Settle();
  }
  // False when the request is left hanging.
  bool Answer(TScriptedClient& client, TServe mode) {
    const THttpSettings& s = client.Settings();
    const int64_t size = int64_t(Data.size());
    if (mode == TServe::Refuse) {
      client.Finish(7);
      return true;
    }
    if (s.RangeBegin < 0) {
      client.Head(200, mode == TServe::Huge ? int64_t(1000000000000000) : size);  // the probe
      return true;
    }
    if (mode == TServe::Stall) return false;
    if (mode == TServe::IgnoreRanges) {
      client.Head(200, size);
      client.Body(Data);
      client.Finish(httperrNone);
      return true;
    }
    const int64_t first = s.RangeBegin;
    const int64_t last = std::min<int64_t>(s.RangeEnd, size - 1);
    const bool continued = first % (size / 4 + 1) != 0;
    if (mode == TServe::HalfThen416 && continued) {
      client.Head(416, 0);
      client.Finish(httperrNone);
      return true;
    }
    client.Head(206, last - first + 1, "bytes",
                "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
    std::string body = Data.substr(size_t(first), size_t(last - first + 1));
    if (mode == TServe::HalfThen416) {
      body.resize(body.size() / 2);
      client.Body(body);
      client.Finish(56);
      return true;
    }
    client.Body(body);
    client.Finish(httperrNone);
    return true;
  }
  // Starts the download; range 0 sends its first count bytes, the other ranges nothing.
  void StartWithTheHeadOfRange0(int64_t count) {
    Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
    Serve(TServe::Stall, 2);
    ASSERT_EQ(Net.Live.size(), 4u);
    TScriptedClient& first = *Net.Live[0];
    first.Head(206, 10001, "bytes", "bytes 0-10000/40000");
    first.Body(Data.substr(0, size_t(count)));
    Settle();
  }
  int Probes() const {
    return int(std::count_if(Net.Gets.begin(), Net.Gets.end(),
                             [](const THttpSettings& s) { return s.RangeBegin < 0; }));
  }
  std::string TargetBytes() const { return ReadBytes(Target); }
  bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

  TManualClock Clock;
  TEventLoop Loop{&Clock};
  TNet Net;
  std::string Target;
  std::string Data;
  std::unique_ptr<TDownloader> Downloader;
  std::vector<std::pair<bool, int>> Finished;
};

using TReports = std::vector<std::pair<bool, int>>;

// The system proxy of the Linux platform comes from the environment.
class TProxyEnv {
 public:
  explicit TProxyEnv(const char* httpProxy) {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"}) unsetenv(name);
    if (httpProxy) setenv("http_proxy", httpProxy, 1);
  }
  ~TProxyEnv() { unsetenv("http_proxy"); }
};

// ---- the settings

// What the downloader is set to reaches every request of its engine and the state file; a
// direct download sends no proxy even when a proxy host is known.
TEST_F(DownloaderTest, SettingsReachEveryRequestAndTheStateFile) {
  Downloader->FPartCount = 2;
  Downloader->FCaFile = "/etc/qvb-test-ca.pem";
  Downloader->FProxyHost = "proxy.lan";
  Downloader->FProxyPort = "3128";
  Downloader->FMD5 = Md5Of(Data);
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Serve(TServe::Stall, 2);  // the probe is answered, the ranges hang
  ASSERT_EQ(Net.Gets.size(), 3u);
  EXPECT_EQ(Net.Gets[1].RangeBegin, 0);
  EXPECT_EQ(Net.Gets[2].RangeBegin, 20001);
  for (const THttpSettings& s : Net.Gets) {
    EXPECT_EQ(s.URL, "http://dl.test/QVBSetup.exe");
    EXPECT_EQ(s.CaFile, "/etc/qvb-test-ca.pem");
    EXPECT_EQ(s.Proxy, "");
    EXPECT_EQ(s.ProxyPort, "");
  }
  Downloader->Stop();  // saves the state
  Settle();
  TDownloadState state;
  ASSERT_TRUE(TDownloadState::ReadFile(Target + ".dat", state));
  EXPECT_EQ(state.ConfigMD5, Md5Of(Data));
  EXPECT_EQ(state.Url, "http://dl.test/QVBSetup.exe");
  EXPECT_EQ(state.PartCount, 2);
  EXPECT_EQ(TDownloadState::StoredConfigMD5(Target + ".dat"), Md5Of(Data));
}

// ---- finish codes of complete downloads

TEST_F(DownloaderTest, CompleteDownloadsAndTheirFinishCodes) {
  struct TCase {
    const char* Name;
    bool CheckMD5;
    std::string MD5;
    TServe Mode;
    TReports Expected;
    int Probes;  // one per attempt
    int ReDownCount;
  };
  const std::string right = Md5Of(Data);
  std::string upper = right;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  const TCase cases[] = {
      {"verified", true, right, TServe::Ok, {{true, 0}}, 1, 0},
      {"verified, MD5 in capitals", true, upper, TServe::Ok, {{true, 0}}, 1, 0},
      {"no check", false, "", TServe::Ok, {{true, 0}}, 1, 0},
      {"check without MD5", true, "", TServe::Ok, {{true, 6}}, 1, 0},
      {"MD5 wrong every time", true, std::string(32, '0'), TServe::Ok, {{true, 4}}, 4, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeDownloader();
    Finished.clear();
    Net.Gets.clear();
    std::filesystem::remove_all(Path("pkg"));
    Downloader->FCheckMD5 = c.CheckMD5;
    Downloader->FMD5 = c.MD5;
    Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
    Serve(c.Mode);
    EXPECT_EQ(Finished, c.Expected);
    EXPECT_EQ(Probes(), c.Probes);
    EXPECT_EQ(Downloader->FReDownCount, c.ReDownCount);
    EXPECT_TRUE(TargetBytes() == Data);
    EXPECT_EQ(Downloader->GetContentLength(), int64_t(Data.size()));
  }
}

TEST_F(DownloaderTest, ServerIgnoringRangesCostsOneRestartWithOnePart) {
  Downloader->FCheckMD5 = true;
  Downloader->FMD5 = Md5Of(Data);
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Serve(TServe::IgnoreRanges);
  EXPECT_EQ(Finished, (TReports{{true, 0}}));
  EXPECT_EQ(Downloader->FReDownCount, 1);
  EXPECT_EQ(Downloader->FPartCount, 1);
  // Four ranges in the first attempt, one in the second.
  std::vector<int64_t> begins;
  for (const auto& s : Net.Gets)
    if (s.RangeBegin >= 0) begins.push_back(s.RangeBegin);
  ASSERT_EQ(begins.size(), 5u);
  EXPECT_EQ(begins.back(), 0);
  EXPECT_TRUE(TargetBytes() == Data);
}

TEST_F(DownloaderTest, ServerIgnoringRangesEveryTimeEndsWithCode4) {
  Downloader->FMaxReDownCount = 0;
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Serve(TServe::IgnoreRanges);
  EXPECT_EQ(Finished, (TReports{{true, 4}}));
}

// ---- failures, retries and the proxy

TEST_F(DownloaderTest, TransferFailuresSpendTheBudgetThenTryTheSystemProxyOnce) {
  struct TCase {
    const char* Name;
    const char* HttpProxy;  // the environment's http_proxy
    TServe Mode;
    int Attempts;
    bool LastThroughProxy;
    THttpAuthType Auth;  // of the proxy attempt
    const char* User;
    const char* Password;
  };
  const TCase cases[] = {
      {"at 0 %, no system proxy", nullptr, TServe::Refuse, 4, false, httpAuthNone, "", ""},
      // Without credentials the login's Kerberos ticket (Negotiate, empty user name).
      {"at 0 %, a system proxy", "http://p1:3128", TServe::Refuse, 5, true, httpAuthNegotiate, "", ""},
      // With credentials whatever scheme the proxy asks for.
      {"at 0 %, a system proxy with credentials", "http://us%40er:p%3Bw@p1:3128", TServe::Refuse, 5, true,
       httpAuthAny, "us@er", "p;w"},
      {"after 50 %, a system proxy", "http://p1:3128", TServe::HalfThen416, 4, false, httpAuthNone, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TProxyEnv env(c.HttpProxy);
    MakeDownloader();
    Finished.clear();
    Net.Gets.clear();
    std::filesystem::remove_all(Path("pkg"));
    Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
    if (c.Mode == TServe::HalfThen416) {
      Serve(TServe::HalfThen416, 3);  // the first attempt gets half, then 416 ends it
      Serve(TServe::Refuse);
    } else {
      Serve(c.Mode);
    }
    EXPECT_EQ(Finished, (TReports{{false, 2}}));
    EXPECT_EQ(Probes(), c.Attempts);
    ASSERT_FALSE(Net.Gets.empty());
    const THttpSettings& last = Net.Gets.back();
    EXPECT_EQ(last.Proxy, c.LastThroughProxy ? "p1" : "");
    if (c.LastThroughProxy) {
      EXPECT_EQ(last.ProxyPort, "3128");
      EXPECT_EQ(last.ProxyAuth, c.Auth);
      EXPECT_EQ(last.ProxyUsername, c.User);
      EXPECT_EQ(last.ProxyPassword, c.Password);
      EXPECT_EQ(Net.Gets[Net.Gets.size() - 2].Proxy, "");
    }
    // The proxy is set for a later Start either way.
    EXPECT_EQ(Downloader->FProxyType, ptWindowsIE);
    EXPECT_EQ(Downloader->FReDownCount, 4);
  }
}

TEST_F(DownloaderTest, StallsRestartThreeTimesFromTheSavedStateThenCode1) {
  // The first attempt gets a quarter of range 0, then nothing more arrives.
  StartWithTheHeadOfRange0(2500);
  Loop.PumpFor(1000);  // a tick with progress saves the state
  Serve(TServe::Stall);
  EXPECT_EQ(Finished, (TReports{{false, 1}}));
  EXPECT_EQ(Downloader->FReDownCount, 3);
  EXPECT_EQ(Probes(), 4);
  // Every restart continues range 0 where the first attempt stopped.
  int continued = 0;
  for (const auto& s : Net.Gets)
    if (s.RangeBegin == 2500) ++continued;
  EXPECT_EQ(continued, 3);
  EXPECT_TRUE(Exists(Target + ".dat"));
}

TEST_F(DownloaderTest, RefusedRangeStartsTheDownloadAfresh) {
  Downloader->FCheckMD5 = true;
  Downloader->FMD5 = Md5Of(Data);
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  // Every range gets half of its bytes and fails; continued, it is refused with 416. Served
  // round by round until the next attempt's probe goes out.
  for (int round = 0; round < 20 && Probes() < 2; ++round) Serve(TServe::HalfThen416, 1);
  ASSERT_EQ(Probes(), 2);
  const size_t secondAttempt = Net.Gets.size() - 1;
  Serve(TServe::Ok);
  EXPECT_EQ(Finished, (TReports{{true, 0}}));
  EXPECT_EQ(Downloader->FReDownCount, 1);
  // The refused offsets are not asked again: every range starts at its first byte.
  std::vector<int64_t> begins;
  for (size_t i = secondAttempt; i < Net.Gets.size(); ++i)
    if (Net.Gets[i].RangeBegin >= 0) begins.push_back(Net.Gets[i].RangeBegin);
  EXPECT_EQ(begins, (std::vector<int64_t>{0, 10001, 20002, 30003}));
  EXPECT_TRUE(TargetBytes() == Data);
}

TEST_F(DownloaderTest, TargetThatCannotGrowEndsAtOnceWithCode5) {
  // 10^15 bytes cannot fit on the drive of the target: no range is asked for, no retry made.
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Serve(TServe::Huge);
  EXPECT_EQ(Finished, (TReports{{false, 5}}));
  EXPECT_EQ(Probes(), 1);
  EXPECT_EQ(Net.Gets.size(), 1u);
  EXPECT_EQ(Downloader->FReDownCount, 0);
}

TEST_F(DownloaderTest, FinishedDownloaderIgnoresPauseAndResume) {
  Downloader->FCheckMD5 = true;
  Downloader->FMD5 = Md5Of(Data);
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Serve(TServe::Ok);
  ASSERT_EQ(Finished, (TReports{{true, 0}}));
  const size_t requests = Net.Gets.size();
  // As a cancel question answered "No" would do between the finish and the setup's start.
  Downloader->Pause();
  Downloader->Resume();
  Serve(TServe::Ok, 5);
  Loop.PumpFor(2000);
  Settle();
  EXPECT_EQ(Finished, (TReports{{true, 0}}));
  EXPECT_EQ(Net.Gets.size(), requests);
  EXPECT_TRUE(TargetBytes() == Data);
}

// A package from an earlier run that cannot be opened for writing (the setup runs it) is
// compared by MD5, letters in either case, instead of being downloaded again.
TEST(DownloaderResumeTest, TargetThatCannotBeOpenedIsCheckedByMD5IgnoringCase) {
  const std::string data = Resource(5000, 3);
  std::string upper = Md5Of(data);
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  struct TCase {
    std::string MD5;
    TReports Expected;
  };
  for (const TCase& c : {TCase{upper, {{true, 0}}}, TCase{std::string(32, 'A'), {{false, 5}}}}) {
    SCOPED_TRACE(c.MD5);
    TFakePlatformScope fake;
    fake->FakeFiles().AddFile("C:\\pkg\\QVBSetup.exe", data);
    fake->FakeFiles().AddFile("C:\\pkg\\QVBSetup.exe.dat", "[GLOBAL]\r\nContentLength=5000\r\n");
    fake->FakeFiles().DenyWrites("C:\\pkg\\QVBSetup.exe");
    TManualClock clock;
    TEventLoop loop{&clock};
    TNet net;
    TDownloader downloader(&loop);
    downloader.FClientFactory = [&] { return std::make_unique<TScriptedClient>(&loop, net); };
    TReports finished;
    downloader.OnFinished = [&](bool success, int code, const std::string&) {
      finished.emplace_back(success, code);
    };
    downloader.FCheckMD5 = true;
    downloader.FMD5 = c.MD5;
    downloader.Start("C:\\pkg\\QVBSetup.exe", "http://dl.test/QVBSetup.exe");
    while (loop.ProcessPendingMessages()) {
    }
    EXPECT_EQ(finished, c.Expected);
    EXPECT_TRUE(net.Gets.empty());
  }
}

// ---- start, the target and the state file

TEST_F(DownloaderTest, StartKeepsStoredNamesForShortArgumentsAndRefusesEmptyOnes) {
  auto message = [&](const std::string& file, const std::string& url) {
    try {
      Downloader->Start(file, url);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("started");
  };
  EXPECT_EQ(message("", "http://dl.test/a"), "Save File Name is Empty!");
  EXPECT_EQ(message("x", "http://dl.test/a"), "Save File Name is Empty!");
  EXPECT_EQ(message(Target, ""), "URL is Empty!");
  EXPECT_EQ(message(Target, "h"), "URL is Empty!");
  // The stored values stay: a later Start with one-character arguments downloads them.
  Downloader->FUrl = "http://dl.test/QVBSetup.exe";
  EXPECT_EQ(message("-", "-"), "started");
  EXPECT_TRUE(std::filesystem::is_directory(Path("pkg")));  // created with its parents
  Serve(TServe::Ok);
  EXPECT_EQ(Finished, (TReports{{true, 0}}));
  EXPECT_EQ(Net.Gets.front().URL, "http://dl.test/QVBSetup.exe");

  // The engine refuses to start: reported, not thrown.
  Finished.clear();
  Downloader->FPartCount = 0;
  EXPECT_EQ(message("-", "-"), "started");
  EXPECT_EQ(Finished, (TReports{{false, -1}}));
}

TEST_F(DownloaderTest, StateFileWithoutItsTargetIsDeletedAndTheDownloadStartsFromZero) {
  std::filesystem::create_directories(Path("pkg"));
  std::ofstream(Target + ".dat") << "[GLOBAL]\nContentLength=40000\nPartCount=1\n[PART_0]\nStartOffset=0\n"
                                    "EndOffset=40000\nDataCount=30000\n";
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  EXPECT_FALSE(Exists(Target + ".dat"));
  Serve(TServe::Ok);
  EXPECT_EQ(Finished, (TReports{{true, 0}}));
  for (const auto& s : Net.Gets)
    if (s.RangeBegin >= 0) EXPECT_EQ(s.RangeBegin % 10001, 0);
  EXPECT_TRUE(TargetBytes() == Data);
}

TEST_F(DownloaderTest, TargetThatCannotBeCreatedReportsCode5) {
  std::filesystem::create_directories(Path("pkg/QVBSetup.exe"));  // a folder in the way
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Settle();
  EXPECT_EQ(Finished, (TReports{{false, 5}}));
  EXPECT_TRUE(Net.Gets.empty());
}

TEST_F(DownloaderTest, PauseAndResumeContinueTheRun) {
  Downloader->FCheckMD5 = true;
  Downloader->FMD5 = Md5Of(Data);
  StartWithTheHeadOfRange0(5000);
  Downloader->Pause();
  Settle();
  EXPECT_TRUE(Exists(Target + ".dat"));
  EXPECT_TRUE(Finished.empty());
  Net.Gets.clear();
  Downloader->Resume();
  Serve(TServe::Ok);
  EXPECT_EQ(Finished, (TReports{{true, 0}}));
  ASSERT_FALSE(Net.Gets.empty());
  EXPECT_EQ(Net.Gets.front().RangeBegin, 5000);
  EXPECT_TRUE(TargetBytes() == Data);
}

TEST_F(DownloaderTest, StopThenStartAgainResumesFromTheStateFile) {
  StartWithTheHeadOfRange0(6000);
  Downloader->Stop();
  Settle();
  EXPECT_TRUE(Finished.empty());  // the abort's completion is not a finish
  // A second downloader on the same files, as in a later run of the installer.
  MakeDownloader();
  Net.Gets.clear();
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Serve(TServe::Ok);
  EXPECT_EQ(Finished, (TReports{{true, 0}}));
  EXPECT_EQ(Net.Gets[1].RangeBegin, 6000);
  EXPECT_TRUE(TargetBytes() == Data);
}

TEST_F(DownloaderTest, ReleaseLaterFromTheFinishEventFreesAfterTheEvent) {
  bool released = false;
  Downloader->OnFinished = [&](bool, int, const std::string&) {
    TDownloader::ReleaseLater(std::move(Downloader));
    released = true;
  };
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Serve(TServe::Ok, 20);
  EXPECT_TRUE(released);
  EXPECT_EQ(Downloader, nullptr);
  Settle();  // the posted release runs here, outside every event
  EXPECT_TRUE(Net.Live.empty());
}

// The owner keeps the size a downloader learned and hands it to the one that follows; a
// downloader that was given none knows none, whatever other downloaders have seen.
TEST_F(DownloaderTest, ContentLengthOutlivesTheDownloader) {
  Downloader->Start(Target, "http://dl.test/QVBSetup.exe");
  Serve(TServe::Ok);
  const int64_t known = Downloader->GetContentLength();
  Downloader.reset();
  TDownloader other(&Loop, known);
  EXPECT_EQ(other.GetContentLength(), 40000);
  TDownloader unrelated(&Loop);
  EXPECT_EQ(unrelated.GetContentLength(), 0);
}

TEST(DownloaderProxyTest, SystemProxyList) {
  struct TCase {
    std::string List;
    bool Found;
    std::string Host, Port;
    std::string User, Password;
  };
  const TCase cases[] = {
      {"Http=p1:3128;Https=p2:443", true, "p1", "3128"},
      {"Https=p2:443;Http=p1:3128", true, "p1", "3128"},
      {"p3:8080", true, "p3", "8080"},
      {"Https=p2:443", false, "", "0"},
      {"http=p1:3128", false, "", "0"},  // the protocol name is compared case-sensitively
      {"Http=p1", false, "p1", "0"},
      {"", false, "", "0"},
      // Credentials before the host, percent-encoded: '@', ':' and ';' inside them.
      {"Http=us%40er:p%3Aw%3Bx@p1:3128;Https=p2:443", true, "p1", "3128", "us@er", "p:w;x"},
      {"Http=solo@p1:3128", true, "p1", "3128", "solo", ""},
  };
  TFakePlatformScope fake;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.List);
    static_cast<TFakeSystemInfo&>(fake->System()).SetSystemProxyList(c.List);
    std::string host = "old", port = "old", user = "old", password = "old";
    EXPECT_EQ(TDownloader::GetSystemProxy("Http", host, port, &user, &password), c.Found);
    if (c.Found) {
      EXPECT_EQ(host, c.Host);
      EXPECT_EQ(port, c.Port);
      EXPECT_EQ(user, c.User);
      EXPECT_EQ(password, c.Password);
    } else {
      EXPECT_EQ(port, "0");
    }
  }
}

// ---- the digest collected while the bytes land

class PrefixMD5Test : public TTempFolderTest {};

TEST_F(PrefixMD5Test, DigestEqualsAFullReadOrGivesWayToIt) {
  const std::string data = Resource(3 * TPrefixMD5::kBlock + 12345, 3);
  const int64_t size = int64_t(data.size());
  const int64_t q = size / 4;
  struct TBlock {
    int64_t Offset, Count;
  };
  struct TCase {
    const char* Name;
    std::vector<TBlock> Earlier;  // on disk before the hasher starts
    std::vector<TBlock> Writes;
    bool Collected;  // false: Final gives "" and the caller reads the file
  };
  const TCase cases[] = {
      {"in order", {}, {{0, q}, {q, q}, {2 * q, q}, {3 * q, size - 3 * q}}, true},
      {"ranges side by side, out of order",
       {},
       {{2 * q, 100}, {0, q}, {3 * q, size - 3 * q}, {2 * q + 100, q - 100}, {q, q}},
       true},
      {"overlapping blocks past the prefix",
       {},
       {{q, 2 * q}, {q + 10, 50}, {0, q}, {3 * q, size - 3 * q}},
       true},
      {"a restarted range writes below the prefix",
       {},
       {{0, q}, {q, 3 * q}, {0, 10}, {size - 10, 10}},
       false},
      {"resumed: the start was written by an earlier run", {{0, q}}, {{q, size - q}}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Path("f.bin");
    std::filesystem::remove(path);
    TFileSystem& files = TPlatform::Current().Files();
    auto writer = files.Open(path, TOpenMode::CreateAlways);
    ASSERT_TRUE(writer);
    for (const TBlock& b : c.Earlier)
      ASSERT_EQ(writer->WriteAt(b.Offset, data.data() + b.Offset, b.Count), b.Count);
    TPrefixMD5 hasher(files.Open(path, TOpenMode::Read));
    for (const TBlock& b : c.Writes) {
      ASSERT_EQ(writer->WriteAt(b.Offset, data.data() + b.Offset, b.Count), b.Count);
      hasher.Written(b.Offset, b.Count);
    }
    const std::string collected = hasher.Final(writer->Size());
    EXPECT_EQ(collected, c.Collected ? Md5Of(data) : "");
    EXPECT_EQ(TPrefixMD5::FullRead(*writer), Md5Of(data));
  }
}

}  // namespace

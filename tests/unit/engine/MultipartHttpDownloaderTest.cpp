// The download engine against scripted HTTP clients, on the manual clock (a 30 s watchdog takes
// no real time) and the fake platform (the state file lives in its file system).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "Installer/Downloader/Engine/DownloadState.h"
#include "Installer/Downloader/Engine/MultipartHttpDownloader.h"
#include "platform/fake/FakePlatform.h"
#include "support/SafeIniFile.h"
#include "tests/unit/common/ScriptedHttpClient.h"

namespace {

// ---- fixtures: a target in memory, a file system that can refuse writes

class TMemFile : public TFile {
 public:
  // Reads at or past the end return 0, and the count is clipped to what remains: with 10 bytes
  // held, a read of 5 at offset 8 copies and returns 2.
  int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
    if (offset >= int64_t(Data.size())) return 0;
    count = std::min<int64_t>(count, int64_t(Data.size()) - offset);
    std::copy_n(Data.data() + offset, count, static_cast<char*>(buffer));
    return count;
  }
  // While FailWrites is set, the write returns -1 and leaves Data as it was, so the engine sees
  // the write fail with no bytes landed. Otherwise Data grows to offset + count first, and a write
  // past the end leaves a run of '\0' bytes before it.
  int64_t WriteAt(int64_t offset, const void* data, int64_t count) override {
    if (FailWrites) return -1;
    if (int64_t(Data.size()) < offset + count) Data.resize(size_t(offset + count));
    std::copy_n(static_cast<const char*>(data), count, Data.data() + offset);
    return count;
  }
  int64_t Size() override { return int64_t(Data.size()); }
  // Truncates or extends Data and counts the call in SetSizes.
  bool SetSize(int64_t size) override {
    Data.resize(size_t(size));
    ++SetSizes;
    return true;
  }
  // Records "sync" in the shared trace when one is attached, so a test can check that the target
  // is synced before the state file is written.
  bool Sync() override {
    if (Trace) Trace->push_back("sync");
    return true;
  }
  // Reports WriteError only while writes fail. Tests set it to ENOSPC or EFBIG to drive the
  // engine's no-space outcome.
  int LastError() const override { return FailWrites ? WriteError : 0; }

  std::string Data;
  // Makes every WriteAt fail. Reads, SetSize and Sync still succeed.
  bool FailWrites{false};
  int WriteError{EIO};
  // Number of SetSize calls since the object was made or reassigned.
  int SetSizes{0};
  // Optional shared event log. Null means nothing is recorded.
  std::vector<std::string>* Trace{nullptr};
};

// The fake file system with a switch that makes every whole-file write fail.
class TFlakyFiles : public TFileSystem {
 public:
  // Takes ownership of the wrapped file system. Every call except WriteAtomic is passed straight
  // through to it.
  explicit TFlakyFiles(std::unique_ptr<TFileSystem> inner) : FInner(std::move(inner)) {}
  char Separator() const override { return FInner->Separator(); }
  bool CaseSensitive() const override { return FInner->CaseSensitive(); }
  std::string CurrentFolder() const override { return FInner->CurrentFolder(); }
  bool FileExists(const std::string& p) const override { return FInner->FileExists(p); }
  bool FolderExists(const std::string& p) const override { return FInner->FolderExists(p); }
  int CreateFolder(const std::string& p) override { return FInner->CreateFolder(p); }
  int ForceFolders(const std::string& p) override { return FInner->ForceFolders(p); }
  int RemoveFolder(const std::string& p) override { return FInner->RemoveFolder(p); }
  int ReadAll(const std::string& p, std::string& b) const override { return FInner->ReadAll(p, b); }
  // Logs "state" for a durable write and "state-unsynced" otherwise. The log entry is made before
  // the failure switch is checked, so a refused write still shows in the trace. While FailWrites
  // is set it returns a nonzero code and the inner file system, with any earlier file, is left
  // untouched.
  int WriteAtomic(const std::string& p, const std::string& b, bool durable = true) override {
    if (Trace) Trace->push_back(durable ? "state" : "state-unsynced");
    return FailWrites ? 28 : FInner->WriteAtomic(p, b, durable);
  }
  int Append(const std::string& p, const std::string& b) override { return FInner->Append(p, b); }
  int DeleteFile(const std::string& p) override { return FInner->DeleteFile(p); }
  int RenameFile(const std::string& f, const std::string& t) override { return FInner->RenameFile(f, t); }
  int CopyFile(const std::string& f, const std::string& t) override { return FInner->CopyFile(f, t); }
  std::unique_ptr<TFile> Open(const std::string& p, TOpenMode m, int* e) override {
    return FInner->Open(p, m, e);
  }
  int64_t FileSize(const std::string& p) const override { return FInner->FileSize(p); }
  uint32_t GetAttributes(const std::string& p) const override { return FInner->GetAttributes(p); }
  int SetAttributes(const std::string& p, uint32_t a) override { return FInner->SetAttributes(p, a); }
  std::vector<TDirEntry> List(const std::string& p) const override { return FInner->List(p); }
  std::unique_ptr<TFileLock> LockExclusive(const std::string& p, int* e) override {
    return FInner->LockExclusive(p, e);
  }
  std::unique_ptr<TFileLock> TryLockExclusive(const std::string& p, int* e) override {
    return FInner->TryLockExclusive(p, e);
  }

  // Affects only WriteAtomic, so the state file can be refused while the target, which is a
  // TMemFile, keeps working.
  bool FailWrites{false};
  std::vector<std::string>* Trace{nullptr};

 private:
  std::unique_ptr<TFileSystem> FInner;
};

class TFlakyPlatform : public TFakePlatform {
 public:
  // Wraps the inherited FFiles in TFlakyFiles. The raw pointer is taken before ownership moves
  // back into FFiles, and it stays valid as long as the platform lives.
  TFlakyPlatform() {
    auto flaky = std::make_unique<TFlakyFiles>(std::move(FFiles));
    Files = flaky.get();
    FFiles = std::move(flaky);
  }
  TFlakyFiles* Files{nullptr};
};

// Builds a fixed pattern whose byte values change with the offset, so tests can compare Target
// with Resource byte for byte. A size of 0 gives an empty string.
std::string MakeResource(int64_t size) {
  std::string bytes(size_t(size), '\0');
  for (int64_t i = 0; i < size; ++i) bytes[size_t(i)] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// A full path, so the engine keeps it as given and does not prefix the current folder as it does
// for a bare name.
const char* const kStateFile = "C:\\dl\\file.bin.dat";

class MultipartHttpDownloaderTest : public ::testing::Test {
 protected:
  // Installs the flaky platform for the whole test and keeps the previous one to reinstall in
  // TearDown. Platform stays a usable raw pointer while the installed platform owns the object.
  void SetUp() override {
    auto platform = std::make_unique<TFlakyPlatform>();
    Platform = platform.get();
    FPrevious = TPlatform::Install(std::move(platform));
    MakeEngine();
  }
  // The engine is destroyed and its queued messages are drained while the flaky platform is still
  // installed. Only then is the previous platform restored.
  void TearDown() override {
    Engine.reset();
    Settle();
    TPlatform::Install(std::move(FPrevious));
  }
  // A new engine on a clean slate, for the next case of a table.
  void Fresh() {
    // Same teardown order as TearDown, then every piece of per-case state is reset: the results,
    // the trace, the target and the state file. Without this, one case of a table could resume
    // from the state file left by the previous case.
    Engine.reset();
    Settle();
    Done.clear();
    Trace.clear();
    Target = TMemFile();
    Platform->Files->DeleteFile(kStateFile);
    MakeEngine();
  }
  void MakeEngine() {
    // Every client the engine asks for is a TScriptedClient on the shared Net, so the test can
    // reach it through Net.Live.
    Engine = std::make_unique<TMultipartHttpDownloader>(&Loop);
    Engine->Settings().ClientFactory = [this] { return std::make_unique<TScriptedClient>(&Loop, Net); };
    Engine->Settings().Http.URL = "http://dl.test/file.bin";
    Engine->Settings().PartCount = 4;
    Engine->SetFileStream(&Target);
    Engine->Settings().StateFileName = kStateFile;
    // Besides the result, "done" goes into Trace so its order relative to "timeout", "sync" and
    // "state" can be checked.
    Engine->OnRequestDone = [this](int status, const std::string& text) {
      Done.emplace_back(status, text);
      Trace.push_back("done");
    };
    Engine->OnTimeOut = [this] { Trace.push_back("timeout"); };
    Engine->OnShowStats = [this] { ++Stats; };
  }

  // Runs queued messages until none are left. It does not advance the manual clock, so timers stay
  // pending until PumpFor.
  void Settle() {
    while (Loop.ProcessPendingMessages()) {
    }
  }
  // Starts the run and answers the probe with 200.
  void StartAndProbe(int64_t size, const std::string& acceptRanges = "bytes") {
    // A negative size, meaning none announced, gives an empty Resource. The layout test then
    // replaces it before serving.
    Resource = MakeResource(std::max<int64_t>(size, 0));
    Engine->Start();
    Probe()->Head(200, size, acceptRanges);
    Settle();
  }
  // The newest live client, which is the probe while no ranges exist yet.
  TScriptedClient* Probe() { return Net.Live.back(); }
  // Clients in Net.Live order. After the probe, index i holds the client of range i.
  TScriptedClient* Range(int i) { return Net.Live.at(size_t(i)); }
  std::vector<std::string> CurrentRequests() {
    std::vector<std::string> ranges;
    // Uses "(none)" for a client that never sent a request, which is how a part already complete
    // on resume shows up.
    for (auto* client : Net.Live)
      ranges.push_back(client->Requests.empty() ? "(none)" : client->Requests.back());
    return ranges;
  }
  void ServeAll() {
    // Loops over a copy, so serving a client cannot break the loop if that changes Net.Live. Idle
    // clients are skipped.
    for (auto* client : std::vector<TScriptedClient*>(Net.Live))
      if (client->Busy()) client->Serve(Resource);
    Settle();
  }
  void WriteStateText(const std::string& text) {
    // Creates the folder first, because the atomic write needs it to exist. The ASSERT stops the
    // calling test if the write fails.
    Platform->Files->ForceFolders("C:\\dl");
    ASSERT_EQ(Platform->Files->WriteAtomic(kStateFile, text), 0);
  }
  std::string StateValue(const std::string& section, const std::string& key) {
    TSafeIniFile ini;
    // Reads the file as the engine left it. Any section or key not present comes back as
    // "(missing)".
    ini.LoadFromFile(kStateFile);
    return ini.ReadString(section, key, "(missing)");
  }
  bool StateExists() { return TPlatform::Current().Files().FileExists(kStateFile); }
  // The state a finished or partial run of 4000 bytes in 4 parts leaves, with these counts.
  std::string StateFor(const std::vector<int64_t>& counts, int64_t size = 4000) {
    std::string text = "[GLOBAL]\nUrl=http://dl.test/file.bin\nContentLength=" + std::to_string(size) +
                       "\nPartCount=" + std::to_string(counts.size()) + "\n";
    // For 4000 bytes in 4 parts, partSize is 1000. Part 0 spans 0-1000, part 1 spans 1001-2001,
    // part 2 spans 2002-3002, and the last part, 3003-4000, ends at size itself. This matches the
    // engine's own layout.
    const int64_t partSize = size / int64_t(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
      const int64_t start = int64_t(i) * (partSize + 1);
      const int64_t end = i + 1 == counts.size() ? size : start + partSize;
      text += "[PART_" + std::to_string(i) + "]\nStartOffset=" + std::to_string(start) +
              "\nEndOffset=" + std::to_string(end) + "\nDataCount=" + std::to_string(counts[i]) + "\n";
    }
    return text;
  }

  TFlakyPlatform* Platform{nullptr};
  std::unique_ptr<TPlatform> FPrevious;
  // The loop is timed by the manual clock, so PumpFor moves time forward instantly. This is how
  // the 200 ms restart pause and the watchdog run without real waiting.
  TManualClock Clock;
  TEventLoop Loop{&Clock};
  // Bodies arrive in small blocks, so that a range fills over many events.
  TNet Net{{}, {}, 300};
  // The engine holds a pointer to this object, so Fresh reassigns it rather than replacing it.
  TMemFile Target;
  std::unique_ptr<TMultipartHttpDownloader> Engine;
  std::string Resource;
  // Every OnRequestDone call as status and text. Tests expect exactly one entry per run.
  std::vector<std::pair<int, std::string>> Done;
  std::vector<std::string> Trace;
  // Counts OnShowStats calls.
  int Stats{0};
};

using TDone = std::vector<std::pair<int, std::string>>;
// The only result of a complete run.
const TDone kOk{{200, "OK"}};

// ---- layout and the complete run

TEST_F(MultipartHttpDownloaderTest, RangeLayoutOfTheProbedSize) {
  struct TCase {
    int64_t Size;
    int Parts;
    std::string AcceptRanges;
    std::vector<std::string> Ranges;
  };
  // For 4000 bytes in 4 parts, each range but the last holds partSize + 1 = 1001 bytes. For 3
  // parts, partSize is 1333. A 1023-byte size, or an Accept-Ranges other than "bytes" (compared
  // with case and spaces ignored), gives one whole range. An unknown size gives one request with
  // no Range header.
  const TCase cases[] = {
      {4000, 4, "bytes", {"bytes=0-1000", "bytes=1001-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {1024, 4, "bytes", {"bytes=0-256", "bytes=257-513", "bytes=514-770", "bytes=771-1024"}},
      {4000, 3, " Bytes ", {"bytes=0-1333", "bytes=1334-2667", "bytes=2668-4000"}},
      {1023, 4, "bytes", {"bytes=0-1023"}},  // under 1024 bytes: one range
      {4000, 4, "", {"bytes=0-4000"}},       // no range support announced
      {4000, 4, "none", {"bytes=0-4000"}},
      {-1, 4, "bytes", {""}},     // no size: one open request from the start
      {2000, 1500, "bytes", {}},  // more parts than the size allows shrink
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size) + " in " + std::to_string(c.Parts) + " '" + c.AcceptRanges + "'");
    Fresh();
    // 5000 bytes in a target for a 4000-byte resource. The final comparison only passes if the
    // engine cuts the target to size.
    Target.Data = std::string(5000, 'x');  // an older, longer file: cut to size at the end
    Engine->Settings().PartCount = c.Parts;
    StartAndProbe(c.Size, c.AcceptRanges);
    if (c.Parts == 1500) {  // as many ranges of 3 bytes as fit in the resource
      // 2000 bytes at 3 bytes per range gives 667 ranges: 667 × 3 = 2001 bytes, covering offsets
      // 0-2000, so the last range is 1998-2000.
      ASSERT_EQ(Engine->Settings().PartCount, 667);
      EXPECT_EQ(CurrentRequests().back(), "bytes=1998-2000");
      EXPECT_EQ(CurrentRequests().front(), "bytes=0-2");
    } else {
      EXPECT_EQ(CurrentRequests(), c.Ranges);
      EXPECT_EQ(Engine->Settings().PartCount, int(c.Ranges.size()));
    }
    // An open request has no size to lay out, so the body served is simply 2500 bytes.
    if (c.Size < 0) Resource = MakeResource(2500);
    ServeAll();
    EXPECT_EQ(Done, kOk);
    EXPECT_TRUE(Target.Data == Resource) << "target of " << Target.Data.size() << " bytes";
    // The reported total matches the served bytes in every layout.
    EXPECT_EQ(Engine->TotalCount(), int64_t(Resource.size()));
  }
}

TEST_F(MultipartHttpDownloaderTest, ProbeSendsNoRangeAndCarriesBeforeHeadersStr) {
  Engine->Settings().BeforeHeaders = "X-One: 1\r\nX-Two: 2";
  Engine->Settings().Http.FromEmail = "qa@example.test";
  Engine->Start();
  TScriptedClient* probe = Probe();
  // One empty request means the probe sends no Range header.
  EXPECT_EQ(probe->Requests, std::vector<std::string>{""});
  // BeforeHeaders is split at CRLF into one header per line.
  EXPECT_EQ(probe->Headers, (std::vector<std::string>{"X-One: 1", "X-Two: 2"}));
  EXPECT_EQ(probe->Settings().FromEmail, "qa@example.test");
  probe->Head(200, 4000);
  // The probe is aborted once its head has told the engine the size.
  EXPECT_EQ(probe->Aborts, 1);  // its body is not read
  Settle();
  for (int i = 0; i < 4; ++i) {
    // The extra headers go only on the probe, while the HTTP settings, such as FromEmail, reach
    // every range.
    EXPECT_TRUE(Range(i)->Headers.empty());
    EXPECT_EQ(Range(i)->Settings().FromEmail, "qa@example.test");
  }
}

// A range other than the last holds partSize + 1 bytes and is not complete one byte short.
TEST_F(MultipartHttpDownloaderTest, RangeOneByteShortIsContinued) {
  // Range 0 asks 0-1000, which is 1001 bytes. The server here ends after 1000, so the engine waits
  // 200 ms and asks for the single missing byte, 1000-1000, instead of reporting success.
  StartAndProbe(4000);
  Range(0)->Head(206, 1000, "bytes", "bytes 0-999/4000");  // a server that sends a byte less
  Range(0)->Body(Resource.substr(0, 1000));
  const int64_t before = Clock.NowMs();
  Range(0)->Finish();
  EXPECT_EQ(Range(0)->Requests.back(), "bytes=1000-1000");
  EXPECT_EQ(Clock.NowMs() - before, 200);
  EXPECT_TRUE(Done.empty());
  ServeAll();
  EXPECT_EQ(Done, kOk);
  EXPECT_TRUE(Target.Data == Resource);
}

// ---- the probe

TEST_F(MultipartHttpDownloaderTest, ProbeFailuresAreReportedOnce) {
  struct TCase {
    const char* Name;
    int Status;
    int Error;
    TDone Expected;
  };
  // A status error is reported with the server's text. A client error is reported with its own
  // code and "Download failed", even after a 500 head.
  const TCase cases[] = {
      {"status", 404, httperrNone, {{404, "Not Found"}}},
      {"error before any head", 0, 7, {{7, "Download failed"}}},
      {"error after a head", 500, 56, {{56, "Download failed"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same engine is restarted for each case without Fresh. The single live client shows that
    // the previous probe is gone and that no range started.
    Done.clear();
    Engine->Start();
    if (c.Status) Probe()->Head(c.Status, 10, "bytes", "", "", c.Status == 404 ? "Not Found" : "");
    Probe()->Finish(c.Error);
    Settle();
    EXPECT_EQ(Done, c.Expected);
    EXPECT_EQ(Net.Live.size(), 1u);  // no range was started
  }
}

TEST_F(MultipartHttpDownloaderTest, RedirectAndProxyAuthenticationOfTheProbeReachTheRanges) {
  Engine->Settings().Http.Proxy = "proxy.test";
  Engine->Settings().Http.ProxyUsername = "user";
  Engine->Start();
  // A 407 makes the engine pick Basic proxy authentication. The choice goes into both its own
  // settings and the probe's.
  Probe()->Head(407, 0);  // the client asks again with the scheme chosen here
  EXPECT_EQ(Engine->Settings().Http.ProxyAuth, httpAuthBasic);
  EXPECT_EQ(Probe()->Settings().ProxyAuth, httpAuthBasic);
  // The fifth argument is the redirected location. The engine takes it as its URL for the ranges
  // and for the saved state.
  Probe()->Head(200, 4000, "bytes", "", "https://mirror.test/file.bin");
  Settle();
  EXPECT_EQ(Engine->Settings().Http.URL, "https://mirror.test/file.bin");
  ASSERT_EQ(Net.Live.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Range(i)->Settings().URL, "https://mirror.test/file.bin");
    EXPECT_EQ(Range(i)->Settings().ProxyAuth, httpAuthBasic);
    EXPECT_EQ(Range(i)->Settings().Proxy, "proxy.test");
  }
  // The abort saves the state, so the new URL can be read back from both GLOBAL and PART_3.
  Engine->Abort();
  Settle();
  EXPECT_EQ(StateValue("GLOBAL", "Url"), "https://mirror.test/file.bin");
  EXPECT_EQ(StateValue("PART_3", "URL"), "https://mirror.test/file.bin");
}

TEST_F(MultipartHttpDownloaderTest, EmptyResourceEndsWithAnEmptyTarget) {
  Target.Data = "old content";
  // A probed size of 0 finishes the run with 200 "OK" and cuts the old target to nothing.
  StartAndProbe(0);
  // An abort after the run has been reported adds no second result.
  Engine->Abort();  // no effect on a reported run
  Settle();
  EXPECT_EQ(Done, kOk);
  EXPECT_TRUE(Target.Data.empty());
}

// ---- statistics and the watchdog

TEST_F(MultipartHttpDownloaderTest, StatisticsEveryHalfSecond) {
  StartAndProbe(4000);
  const int64_t start = Clock.NowMs();
  // Range 1 gets 1000 bytes of its 1001.
  Range(1)->Head(206, 1001, "bytes", "bytes 1001-2001/4000");
  Range(1)->Body(Resource.substr(1001, 1000));
  const int before = Stats;
  Loop.PumpFor(500);
  EXPECT_EQ(Stats, before + 1);
  // 1000 bytes in the 500 ms period is 1000 × 8 / 500 = 16 kilobits per second, and 1000 of 4000
  // bytes is 25 percent.
  EXPECT_DOUBLE_EQ(Engine->CurSpeed(), 1000 * 8.0 / 500);  // kilobits per second
  EXPECT_DOUBLE_EQ(Engine->PercentDone(), 25.0);
  EXPECT_EQ(Engine->ElapsedTime(), Clock.NowMs() - start);
  Loop.PumpFor(500);
  // The next half second has no new bytes, so the speed of that period is 0.
  EXPECT_DOUBLE_EQ(Engine->CurSpeed(), 0.0);
  ServeAll();
  EXPECT_DOUBLE_EQ(Engine->PercentDone(), 100.0);
  // Once the run has finished, CurSpeed is the average over the whole run rather than the last
  // period.
  EXPECT_DOUBLE_EQ(Engine->CurSpeed(), 4000 * 8.0 / double(Engine->ElapsedTime()));  // the run's average
}

TEST_F(MultipartHttpDownloaderTest, WatchdogAbortsAStalledRunAndSavesItsState) {
  // A watchdog of 30 seconds with no progress.
  Engine->Settings().TimeOut = 30;
  StartAndProbe(4000);
  Range(0)->Head(206, 1001, "bytes", "bytes 0-1000/4000");
  Range(0)->Body(Resource.substr(0, 100));
  Loop.PumpFor(20000);
  Range(2)->Head(206, 1001, "bytes", "bytes 2002-3002/4000");
  // At 20 s new bytes on range 2 restart the 30 s count. The next 30 s therefore pass without a
  // timeout, and 1 s more trips it.
  Range(2)->Body(Resource.substr(2002, 50));  // progress restarts the count
  Loop.PumpFor(30000);
  EXPECT_TRUE(Trace.empty());
  Loop.PumpFor(1000);
  EXPECT_TRUE(Engine->AbortFlag());
  EXPECT_EQ(Trace.front(), "timeout");
  Settle();
  // The timeout callback runs before the abort's single report.
  EXPECT_EQ(Trace, (std::vector<std::string>{"timeout", "done"}));
  EXPECT_EQ(Done, (TDone{{503, "Transfert aborted"}}));
  EXPECT_EQ(StateValue("PART_0", "DataCount"), "100");
  EXPECT_EQ(StateValue("PART_2", "DataCount"), "50");
  // The saved state keeps the bytes of both ranges: 100 + 50 = 150.
  EXPECT_EQ(StateValue("GLOBAL", "DownloadedSize"), "150");
}

TEST_F(MultipartHttpDownloaderTest, WatchdogCoversAProbeThatNeverAnswers) {
  Engine->Settings().TimeOut = 5;
  Engine->Start();
  // 5600 ms passes the 5 s limit while the probe is still unanswered.
  Loop.PumpFor(5600);
  Settle();
  EXPECT_EQ(Trace, (std::vector<std::string>{"timeout", "done"}));
  EXPECT_EQ(Done, (TDone{{503, "Transfert aborted"}}));
  // No size is known, so there is no layout to save.
  EXPECT_FALSE(StateExists());  // nothing to continue yet
}

// ---- ranges that fail

TEST_F(MultipartHttpDownloaderTest, FailedRangeRestartsWhereItStopped) {
  struct TCase {
    const char* Name;
    int Status;        // of the second answer; 0: none
    int Error;         // its end
    char Filler;       // its body: 0 for the resource's own bytes
    std::string Next;  // the third request
  };
  // Range 1 spans 1001-2001 and fails after 300 bytes, so the second request starts at 1301. A
  // good 600 bytes then move the third request to 1901. A 500 page or no answer at all count
  // nothing, so the third request repeats 1301.
  const TCase cases[] = {
      {"dropped again", 206, 56, 0, "bytes=1901-2001"},
      {"server error page", 500, httperrNone, 'E', "bytes=1301-2001"},  // its body is not the file
      {"no answer", 0, 7, 0, "bytes=1301-2001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    StartAndProbe(4000);
    Range(1)->Head(206, 1001, "bytes", "bytes 1001-2001/4000");
    Range(1)->Body(Resource.substr(1001, 300));
    const int64_t before = Clock.NowMs();
    Range(1)->Finish(56);
    // The failed range waits 200 ms of clock time before it asks again.
    EXPECT_EQ(Clock.NowMs() - before, 200);  // the pause before a restart
    EXPECT_EQ(Range(1)->Requests.back(), "bytes=1301-2001");
    if (c.Status) Range(1)->Head(c.Status, 600, "bytes", c.Status == 206 ? "bytes 1301-2001/4000" : "");
    if (c.Status) Range(1)->Body(c.Filler ? std::string(600, c.Filler) : Resource.substr(1301, 600));
    Range(1)->Finish(c.Error);
    EXPECT_EQ(Range(1)->Requests.back(), c.Next);
    ServeAll();
    EXPECT_EQ(Done, kOk);
    EXPECT_TRUE(Target.Data == Resource);
  }
}

TEST_F(MultipartHttpDownloaderTest, AbortDuringARestartWaitEndsTheRun) {
  StartAndProbe(4000);
  // Ranges 1 to 3 complete, so only range 0's restart is pending.
  for (int i = 1; i < 4; ++i) Range(i)->Serve(Resource);
  // The abort fires 100 ms into the 200 ms wait before range 0's restart.
  Loop.SingleShot(100, [this] { Engine->Abort(); });  // fires inside the 200 ms wait
  Range(0)->Finish(7);
  Settle();
  // The pending restart is cancelled by the abort, so range 0 sent only its first request.
  EXPECT_EQ(Range(0)->Requests.size(), 1u);  // not started again
  EXPECT_EQ(Done, (TDone{{503, "Transfert aborted"}}));
}

TEST_F(MultipartHttpDownloaderTest, Answer416EndsTheRunAndDropsTheState) {
  StartAndProbe(4000);
  // 500 bytes on range 0, and then a 500 ms tick, so a state file exists before the 416 arrives.
  Range(0)->Serve(Resource, 500);  // leaves progress to save
  Loop.PumpFor(500);
  ASSERT_TRUE(StateExists());
  Range(3)->Head(416, 0, "bytes", "bytes */3000", "", "Requested Range Not Satisfiable");
  Range(3)->Finish();
  Settle();
  EXPECT_EQ(Done, (TDone{{416, "Requested Range Not Satisfiable"}}));
  EXPECT_FALSE(StateExists());
  // A 416 is reported as its own status and deletes the state. The engine's abort flag stays
  // clear.
  EXPECT_FALSE(Engine->AbortFlag());  // the owner sees a failure, not its own stop
  // The owner's retry stops this engine: its abort must not bring the refused state back.
  Engine->Abort();
  Settle();
  EXPECT_FALSE(StateExists());
}

// An answer that asking again cannot mend ends the run at once as a transfer error; the bytes
// written before stay claimed in the state file for the next run.
TEST_F(MultipartHttpDownloaderTest, AnswersThatBreakTheProtocolEndTheRunAsATransferError) {
  struct TCase {
    const char* Name;
    std::string ContentRange;
    std::vector<std::string> HeadLines;
    int ClientError;  // how the request ends
  };
  // Each answer fails a check on range 1's head: a start other than the asked 1001, a
  // Content-Range without its total or with a sign, or a negative Content-Length. The last case
  // has a valid head and then fails in the client with httperrProtocol.
  const TCase cases[] = {
      {"starts after the asked byte", "bytes 1500-2001/4000", {}, httperrNone},
      {"starts before the asked byte", "bytes 900-2001/4000", {}, httperrNone},
      {"Content-Range of another form", "bytes 1001-2001", {}, httperrNone},
      {"Content-Range with a sign", "bytes +1001-2001/4000", {}, httperrNone},
      {"negative length", "bytes 1001-2001/4000", {"Content-Length: -1001"}, httperrNone},
      {"impossible chunk size (found by the client)", "bytes 1001-2001/4000", {}, httperrProtocol},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    StartAndProbe(4000);
    // Range 0 completes first, so the saved state must still claim its 1001 bytes after the error.
    Range(0)->Serve(Resource);
    Range(1)->HeadLines = c.HeadLines;
    Range(1)->Head(206, c.HeadLines.empty() ? 1001 : -1, "bytes", c.ContentRange);
    Range(1)->Body(Resource.substr(1001, 200));
    Range(1)->Finish(c.ClientError);
    Settle();
    // Two seconds of clock time would show a restart, since one comes after 200 ms. A single
    // request proves there was none.
    Loop.PumpFor(2000);  // a restart would ask again within 200 ms
    EXPECT_EQ(Done, (TDone{{httperrProtocol, "Invalid answer"}}));
    EXPECT_EQ(Range(1)->Requests.size(), 1u);
    EXPECT_EQ(StateValue("PART_0", "DataCount"), "1001");
    // With a rejected head nothing is counted. When the client fails after a valid head, the 200
    // bytes already written stay claimed.
    EXPECT_EQ(StateValue("PART_1", "DataCount"), c.ClientError == httperrProtocol ? "200" : "0");
    // Whatever the target holds past offset 1001 matches the resource, so no byte of a rejected
    // answer is written.
    EXPECT_TRUE(Target.Data.substr(1001) == Resource.substr(1001, Target.Data.size() - 1001));
  }

  // The probe's own length is checked too.
  Fresh();
  Engine->Start();
  // A negative Content-Length on the probe is rejected the same way, before any layout.
  Probe()->HeadLines = {"Content-Length: -5"};
  Probe()->Head(200, -1);
  Probe()->Finish(httperrAborted);
  Settle();
  EXPECT_EQ(Done, (TDone{{httperrProtocol, "Invalid answer"}}));
  EXPECT_EQ(Net.Live.size(), 1u);  // no ranges
}

TEST_F(MultipartHttpDownloaderTest, ContentRangeEndingAtTheLargestOffsetIsTakenWithoutOverflow) {
  StartAndProbe(4000);
  // The end offset is the largest int64 value and the total is "*". The engine still takes the
  // bytes from 3003 and completes.
  Range(3)->Head(206, 997, "bytes", "bytes 3003-9223372036854775807/*");
  Range(3)->Body(Resource.substr(3003));
  Range(3)->Finish();
  Settle();
  ServeAll();
  EXPECT_EQ(Done, kOk);
  EXPECT_TRUE(Target.Data == Resource);
}

TEST_F(MultipartHttpDownloaderTest, LargestAnnouncedSizeIsLaidOutWithoutOverflow) {
  Engine->Start();
  // With no byte ranges there is one part. Its range ends at the announced size, here the largest
  // int64 value, without wrapping.
  Probe()->Head(200, INT64_MAX, "none");  // one part: no byte ranges
  Settle();
  EXPECT_EQ(CurrentRequests(), std::vector<std::string>{"bytes=0-9223372036854775807"});
  Engine->Abort();
  Settle();
}

// A target that cannot take the resource ends the run at once with StatusNoSpace, before the
// first byte when the drive is too small for the announced size, else at the failed write.
TEST_F(MultipartHttpDownloaderTest, TargetWithoutRoomEndsTheRunAtOnce) {
  Engine->Settings().TargetFolder = "C:\\dl";
  Engine->Start();
  // With TargetFolder set, 10^15 bytes is refused at the probe: no range request is ever sent and
  // no state is written.
  Probe()->Head(200, int64_t(1000000000000000));  // 10^15 bytes
  Settle();
  EXPECT_EQ(Done, (TDone{{TMultipartHttpDownloader::StatusNoSpace, "Not enough space for the target"}}));
  // The only request sent, if any, is the probe's empty one.
  for (auto* client : Net.Live) EXPECT_TRUE(client->Requests.empty() || client->Requests.back().empty());
  EXPECT_FALSE(StateExists());

  for (int error : {ENOSPC, EFBIG}) {
    SCOPED_TRACE(error);
    Fresh();
    Engine->Settings().TargetFolder = "C:\\dl";
    StartAndProbe(4000);
    Range(0)->Serve(Resource);
    // The tick saves range 0's 1001 bytes before writes start failing.
    Loop.PumpFor(500);  // the state claims range 0
    Target.FailWrites = true;
    Target.WriteError = error;
    Range(1)->Serve(Resource);
    Settle();
    // No restart follows the write failure, even 2 s later, and the saved count of range 0 is
    // kept.
    Loop.PumpFor(2000);
    EXPECT_EQ(Done, (TDone{{TMultipartHttpDownloader::StatusNoSpace, "Not enough space for the target"}}));
    EXPECT_EQ(Range(1)->Requests.size(), 1u);
    EXPECT_EQ(StateValue("PART_0", "DataCount"), "1001");
  }
}

// ---- answers that do not fit their range

TEST_F(MultipartHttpDownloaderTest, ServerIgnoringRangesStillFillsEachRangeInPlace) {
  StartAndProbe(4000);
  // Every range gets the whole resource with 200. The engine writes only its own slice of each
  // body, and the result is the same whatever the order.
  for (int i = 3; i >= 0; --i) {
    Range(i)->Head(200, 4000);
    Range(i)->Body(Resource);
    Range(i)->Finish();  // the ones ended early were aborted by the engine
  }
  Settle();
  EXPECT_EQ(Done, kOk);
  EXPECT_TRUE(Target.Data == Resource);
  EXPECT_EQ(Engine->TotalCount(), 4000);
}

TEST_F(MultipartHttpDownloaderTest, AnswerLongerThanTheRangeWritesOnlyTheRange) {
  StartAndProbe(4000);
  // The answer claims the whole file for range 0.
  Range(0)->Head(206, 4000, "bytes", "bytes 0-3999/4000");
  Range(0)->Body(Resource);
  // Writing stops at the range's end, offset 1000, and the client is aborted once. Range 0 still
  // counts as done.
  EXPECT_EQ(Target.Data.size(), 1001u);  // nothing past range 0
  EXPECT_EQ(Range(0)->Aborts, 1);
  Settle();
  EXPECT_TRUE(Engine->Client(0).Done());
  ServeAll();
  EXPECT_EQ(Done, kOk);
  EXPECT_TRUE(Target.Data == Resource);
}

TEST_F(MultipartHttpDownloaderTest, WriteFailureCountsNothingAndRestartsTheRange) {
  StartAndProbe(4000);
  // Writes fail while range 0's whole body arrives.
  Target.FailWrites = true;
  Range(0)->Head(206, 1001, "bytes", "bytes 0-1000/4000");
  Range(0)->Body(Resource.substr(0, 1001));
  EXPECT_EQ(Engine->TotalCount(), 0);
  Settle();
  Target.FailWrites = false;
  // Nothing was counted, so the restart asks for the whole range again.
  EXPECT_EQ(Range(0)->Requests.back(), "bytes=0-1000");
  ServeAll();
  EXPECT_EQ(Done, kOk);
  EXPECT_TRUE(Target.Data == Resource);
}

// ---- Abort, Pause, Resume and the state file

TEST_F(MultipartHttpDownloaderTest, OperationsRefuseWhatTheyCannotDo) {
  // Returns the exception text, or a marker when the call does not throw.
  auto message = [](auto call) {
    try {
      call();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("(nothing thrown)");
  };
  // Start rejects a part count of 0. Pause and Resume reject an empty state file name, each naming
  // itself in the message.
  Engine->Settings().PartCount = 0;
  EXPECT_EQ(message([&] { Engine->Start(); }), "PartCount must be positive");
  Engine->Settings().StateFileName = "";
  EXPECT_EQ(message([&] { Engine->Pause(); }), "TMultipartHttpDownloader.Pause: No file name specified");
  EXPECT_EQ(message([&] { Engine->Resume(); }), "TMultipartHttpDownloader.Resume: No file name specified");
  Engine->Settings().StateFileName = "file.bin.dat";
  // A bare name is placed in the current folder.
  EXPECT_EQ(Engine->StateFileName(), ".\\file.bin.dat");
}

TEST_F(MultipartHttpDownloaderTest, PauseSavesEveryKeyAndResumeCompletes) {
  Engine->Settings().MD5 = "0123456789abcdef0123456789abcdef";
  StartAndProbe(4000);
  Range(0)->Serve(Resource);  // complete
  // Range 1 stops after 400 bytes.
  Range(1)->Serve(Resource, 400);
  Settle();
  Range(2)->Head(206, 1001, "bytes", "bytes 2002-3002/4000");
  Range(2)->Body(Resource.substr(2002, 10));
  Engine->Pause();
  // Pause returns before any report, and the single 204 result arrives once every client has
  // ended.
  EXPECT_TRUE(Done.empty());  // reported once every client has ended
  Settle();
  EXPECT_EQ(Done, (TDone{{204, "Transfert paused"}}));

  // DownloadedSize is 1001 + 400 + 10 = 1411. Done is 1 only for the range that is complete.
  const std::map<std::string, std::string> expected = {
      {"GLOBAL/DownloadConfigMD5", "0123456789abcdef0123456789abcdef"},
      {"GLOBAL/Url", "http://dl.test/file.bin"},
      {"GLOBAL/ContentLength", "4000"},
      {"GLOBAL/DownloadedSize", "1411"},
      {"GLOBAL/PartCount", "4"},
      {"PART_0/StartOffset", "0"},
      {"PART_0/EndOffset", "1000"},
      {"PART_0/DataCount", "1001"},
      {"PART_0/Done", "1"},
      {"PART_1/StartOffset", "1001"},
      {"PART_1/EndOffset", "2001"},
      {"PART_1/DataCount", "400"},
      {"PART_1/Done", "0"},
      {"PART_2/DataCount", "10"},
      {"PART_3/StartOffset", "3003"},
      {"PART_3/EndOffset", "4000"},
      {"PART_3/DataCount", "0"},
      {"PART_3/URL", "http://dl.test/file.bin"},
  };
  for (const auto& [path, value] : expected) {
    const size_t slash = path.find('/');
    EXPECT_EQ(StateValue(path.substr(0, slash), path.substr(slash + 1)), value) << path;
  }

  Done.clear();
  Engine->Resume();
  Settle();
  // On resume range 0 sends nothing. Range 1 continues at 1001 + 400 = 1401 and range 2 at 2002 +
  // 10 = 2012.
  EXPECT_EQ(CurrentRequests(),
            (std::vector<std::string>{"(none)", "bytes=1401-2001", "bytes=2012-3002", "bytes=3003-4000"}));
  EXPECT_EQ(Engine->TotalCount(), 1411);
  ServeAll();
  EXPECT_EQ(Done, kOk);
  EXPECT_TRUE(Target.Data == Resource);
}

TEST_F(MultipartHttpDownloaderTest, StateIsSavedAtTicksWithProgress) {
  Target.Trace = &Trace;
  Platform->Files->Trace = &Trace;
  StartAndProbe(4000);
  Range(3)->Head(206, 997, "bytes", "bytes 3003-3999/4000");
  Range(3)->Body(Resource.substr(3003, 600));
  // Bytes alone write no state. Only a tick does.
  EXPECT_FALSE(StateExists());
  Loop.PumpFor(500);
  // A tick syncs nothing: the page cache outlives a killed process.
  EXPECT_EQ(Trace, std::vector<std::string>{"state-unsynced"});
  EXPECT_EQ(StateValue("PART_3", "DataCount"), "600");
  // A tick with no new bytes since the last save writes nothing.
  Loop.PumpFor(1000);  // no new bytes: nothing written
  EXPECT_EQ(Trace.size(), 1u);

  // A state that cannot be written (a full disk) leaves the previous one, whose bytes are all
  // on disk, instead of losing it.
  Platform->Files->FailWrites = true;
  // 100 more bytes arrive, but the refused write leaves the saved count at 600.
  Range(3)->Body(Resource.substr(3603, 100));
  Loop.PumpFor(500);
  EXPECT_EQ(StateValue("PART_3", "DataCount"), "600");

  // A stop syncs the target before the state claims its bytes.
  Platform->Files->FailWrites = false;
  Trace.clear();
  Engine->Pause();
  Settle();
  // On a stop the target is synced first and the state is written durably only after that, then
  // the run is reported.
  EXPECT_EQ(Trace, (std::vector<std::string>{"sync", "state", "done"}));
  // The final save claims all 700 bytes received.
  EXPECT_EQ(StateValue("PART_3", "DataCount"), "700");
}

TEST_F(MultipartHttpDownloaderTest, StateOfAnotherSizeIsDeletedAndTheTargetCut) {
  // A state for 5000 bytes does not match the probed 4000.
  WriteStateText(StateFor({1001, 1001, 1001, 998}, 5000));
  Target.Data = std::string(5000, 'x');
  StartAndProbe(4000);
  EXPECT_FALSE(StateExists());
  // The mismatched state is deleted, the target cut to nothing, and the full layout requested.
  EXPECT_TRUE(Target.Data.empty());
  EXPECT_EQ(CurrentRequests(), (std::vector<std::string>{"bytes=0-1000", "bytes=1001-2001", "bytes=2002-3002",
                                                         "bytes=3003-4000"}));
}

// The saves at the ticks sync nothing, so after a power loss the state file may be empty or
// hold zeros or half a text: that is no state, and the download starts afresh.
TEST_F(MultipartHttpDownloaderTest, StateLeftEmptyOrDamagedByAPowerLossMeansAFreshStart) {
  const std::string whole = StateFor({500, 1001, 1001, 998});
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"empty", ""},
      {"zeros", std::string(whole.size(), '\0')},
      {"garbage", "\x01\x02 not a state\n=\n["},
      {"odd UTF-16", std::string("\xFF\xFE[\0G\0L", 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    WriteStateText(c.Text);
    Target.Data = std::string(4000, 'x');
    StartAndProbe(4000);
    // With no usable state the old target is cut and every range starts from its beginning.
    EXPECT_TRUE(Target.Data.empty());
    EXPECT_EQ(CurrentRequests(), (std::vector<std::string>{"bytes=0-1000", "bytes=1001-2001",
                                                           "bytes=2002-3002", "bytes=3003-4000"}));
    ServeAll();
    EXPECT_EQ(Done, kOk);
    EXPECT_TRUE(Target.Data == Resource);
  }
}

TEST_F(MultipartHttpDownloaderTest, FinishedStateSendsNoRequest) {
  struct TCase {
    const char* Name;
    std::string Target;
  };
  const std::string resource = MakeResource(4000);
  const TCase cases[] = {{"exact", resource}, {"with stale bytes past the end", resource + "tail"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    // Counts of 1001, 1001, 1001 and 997 sum to 4000, so every part is complete.
    WriteStateText(StateFor({1001, 1001, 1001, 997}));
    Target.Data = c.Target;
    StartAndProbe(4000);
    for (auto* client : Net.Live) EXPECT_TRUE(client->Requests.empty());
    // A finished state sends no range request and is reported with its own text. The stale tail
    // past 4000 bytes is cut.
    EXPECT_EQ(Done, (TDone{{200, "Check the last time download finished"}}));
    EXPECT_TRUE(Target.Data == resource);
  }
}

// Stored counts are trusted only where they fit the range they are read for; everything else
// is fetched again, and the file still comes out whole.
TEST_F(MultipartHttpDownloaderTest, DamagedStateNeverWritesOutsideARange) {
  struct TCase {
    const char* Name;
    std::string State;
    std::vector<std::string> Requests;
  };
  // With these counts, range 0 resumes at 500 and range 1 at 1001 + 600 = 1601.
  const std::string good = StateFor({500, 600, 0, 0});
  auto replace = [&](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // A part 0 count that does not parse, is negative or is oversized refetches all of range 0. A
  // part 1 count larger than its 1001 bytes, a moved start, or a section whose index does not
  // parse or is out of range refetches all of range 1. The other parts keep their counts.
  const TCase cases[] = {
      {"good", good, {"bytes=500-1000", "bytes=1601-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {"garbage count",
       replace(good, "DataCount=500", "DataCount=5x0"),
       {"bytes=0-1000", "bytes=1601-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {"negative count",
       replace(good, "DataCount=500", "DataCount=-500"),
       {"bytes=0-1000", "bytes=1601-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {"oversized count",
       replace(good, "DataCount=500", "DataCount=99999999999999999999"),
       {"bytes=0-1000", "bytes=1601-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {"count of the whole file",
       replace(good, "DataCount=600", "DataCount=4000"),
       {"bytes=500-1000", "bytes=1001-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {"other layout",
       replace(good, "StartOffset=1001", "StartOffset=1000"),
       {"bytes=500-1000", "bytes=1001-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {"non-numeric index",
       replace(good, "[PART_1]", "[PART_x]"),
       {"bytes=500-1000", "bytes=1001-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {"missing index",
       replace(good, "[PART_1]", "[PART_]"),
       {"bytes=500-1000", "bytes=1001-2001", "bytes=2002-3002", "bytes=3003-4000"}},
      {"index out of range",
       replace(good, "[PART_1]", "[PART_7]"),
       {"bytes=500-1000", "bytes=1001-2001", "bytes=2002-3002", "bytes=3003-4000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    WriteStateText(c.State);
    // The target already holds good bytes, so only the requested ranges show what was trusted.
    Target.Data = MakeResource(4000);  // what the earlier run wrote
    StartAndProbe(4000);
    EXPECT_EQ(CurrentRequests(), c.Requests);
    ServeAll();
    EXPECT_EQ(Done, kOk);
    EXPECT_TRUE(Target.Data == Resource);
  }
}

TEST_F(MultipartHttpDownloaderTest, ResumeOfAStateThatCannotBeContinuedStartsOver) {
  const char* states[] = {
      // a hole
      "[GLOBAL]\nContentLength=4000\nPartCount=2\n[PART_0]\nStartOffset=0\nEndOffset=1000\nDataCount=5\n",
      "[GLOBAL]\nContentLength=abc\n",
      "",
  };
  for (const char* state : states) {
    SCOPED_TRACE(state);
    WriteStateText(state);
    Engine->Resume();
    Settle();
    // Each of these states leads Resume back to a probe, not to range requests.
    ASSERT_EQ(Net.Live.size(), 1u);
    EXPECT_EQ(Probe()->Requests, std::vector<std::string>{""});  // a probe, not a range
    // The abort ends the probe before the next case reuses the engine.
    Engine->Abort();
    Settle();
  }
}

TEST_F(MultipartHttpDownloaderTest, CountsPastTheEndOfTheTargetAreNotTrusted) {
  WriteStateText(StateFor({1001, 1001, 1001, 997}));  // says finished
  Resource = MakeResource(4000);
  // The state claims 4000 bytes, but the target holds only 1500.
  Target.Data = Resource.substr(0, 1500);  // but the file was cut
  StartAndProbe(4000);
  // Range 0's 1001 bytes fit within the 1500 and are kept. Range 1 keeps only 1500 - 1001 = 499
  // bytes and resumes at 1500. Ranges 2 and 3 lie wholly past the end and start over.
  EXPECT_EQ(CurrentRequests(),
            (std::vector<std::string>{"(none)", "bytes=1500-2001", "bytes=2002-3002", "bytes=3003-4000"}));
  ServeAll();
  EXPECT_EQ(Done, kOk);
  EXPECT_TRUE(Target.Data == Resource);
}

}  // namespace

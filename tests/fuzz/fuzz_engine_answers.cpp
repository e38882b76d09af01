// The download engine's handling of answers: the probe's and every range's status line and
// head (Content-Length, Accept-Ranges, Content-Range against the asked range), bodies of any
// size, and the ends of requests, in any order the input chooses. Whatever arrives, the engine
// writes only inside the resource it announced, never counts a byte twice, and reports its run
// once at most; undefined behaviour halts the run through the sanitizers.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Installer/Downloader/Engine/MultipartHttpDownloader.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "tests/unit/common/ScriptedHttpClient.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The target in memory; a write past a few MiB fails as a full disk would.
class TFuzzFile : public TFile {
 public:
  static constexpr int64_t Limit = 4 << 20;
  int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
    if (offset < 0 || offset >= int64_t(Data.size())) return 0;
    count = std::min<int64_t>(count, int64_t(Data.size()) - offset);
    std::copy_n(Data.data() + offset, count, static_cast<char*>(buffer));
    return count;
  }
  int64_t WriteAt(int64_t offset, const void* data, int64_t count) override {
    Check(offset >= 0 && count >= 0);
    Check(Announced <= 0 || offset + count <= Announced);  // never past the resource
    if (offset + count > Limit) return -1;
    if (int64_t(Data.size()) < offset + count) Data.resize(size_t(offset + count));
    std::copy_n(static_cast<const char*>(data), count, Data.data() + offset);
    return count;
  }
  int64_t Size() override { return int64_t(Data.size()); }
  bool SetSize(int64_t size) override {
    Check(size >= 0);
    if (size > Limit) return false;
    Data.resize(size_t(size));
    return true;
  }
  bool Sync() override { return true; }
  int LastError() const override { return 28; }

  std::string Data;
  int64_t Announced{0};
};

std::string Text(FuzzedDataProvider& in) {
  return in.ConsumeRandomLengthString(40);
}

std::vector<std::string> HeadLines(FuzzedDataProvider& in, const THttpSettings& asked) {
  std::vector<std::string> lines;
  const int count = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < count; ++i) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
      case 0:
        lines.push_back("Content-Length: " + Text(in));
        break;
      case 1:
        lines.push_back("Content-Length: " + std::to_string(in.ConsumeIntegral<int64_t>()));
        break;
      case 2:
        lines.push_back(in.ConsumeBool() ? "Accept-Ranges: bytes" : "Accept-Ranges: " + Text(in));
        break;
      case 3: {
        // Near the asked range, so that the checks against it are reached.
        const int64_t first =
            std::max<int64_t>(asked.RangeBegin, 0) + in.ConsumeIntegralInRange<int64_t>(-2, 2);
        const int64_t last =
            in.ConsumeBool() ? INT64_MAX : first + in.ConsumeIntegralInRange<int64_t>(-2, 70000);
        lines.push_back("Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                        (in.ConsumeBool() ? "*" : std::to_string(in.ConsumeIntegral<int64_t>())));
        break;
      }
      case 4:
        lines.push_back("Content-Range: " + Text(in));
        break;
      default:
        lines.push_back(Text(in));
    }
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  TManualClock clock;
  TEventLoop loop(&clock);
  TFuzzFile target;
  TNet net;
  int reports = 0;
  {
    TMultipartHttpDownloader engine(&loop);
    engine.Settings().ClientFactory = [&] { return std::make_unique<TScriptedClient>(&loop, net); };
    engine.Settings().Http.URL = "http://dl.test/file.bin";
    engine.Settings().PartCount = in.ConsumeIntegralInRange(1, 8);
    engine.SetFileStream(&target);
    engine.Settings().NoStateFile = true;
    engine.OnRequestDone = [&](int, const std::string&) { ++reports; };
    engine.Start();
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
      if (engine.ContentLength() > 0) target.Announced = engine.ContentLength();
      std::vector<TScriptedClient*> running;
      for (TScriptedClient* client : net.Live)
        if (client->Running) running.push_back(client);
      if (running.empty()) {
        loop.PumpFor(in.ConsumeIntegralInRange(1, 1000));
        if (std::none_of(net.Live.begin(), net.Live.end(), [](TScriptedClient* c) { return c->Running; }))
          break;
        continue;
      }
      TScriptedClient* client = running[in.ConsumeIntegralInRange<size_t>(0, running.size() - 1)];
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: {
          static const int statuses[] = {200, 206, 206, 416, 407, 500, 204};
          const int status = in.ConsumeBool() ? statuses[in.ConsumeIntegralInRange<size_t>(0, 6)]
                                              : in.ConsumeIntegralInRange(0, 999);
          client->HeadFromLines(status, HeadLines(in, client->Settings()));
          break;
        }
        case 1:
          client->Body(std::string(in.ConsumeIntegralInRange<size_t>(0, 70000), 'b'));
          break;
        case 2: {
          static const int errors[] = {httperrNone, 56, 7, httperrProtocol, httperrAborted};
          client->Finish(errors[in.ConsumeIntegralInRange<size_t>(0, 4)]);
          break;
        }
        default:
          loop.PumpFor(in.ConsumeIntegralInRange(1, 1000));
      }
      while (loop.ProcessPendingMessages()) {
      }
      Check(engine.TotalCount() >= 0);
      Check(engine.ContentLength() <= 0 || engine.TotalCount() <= engine.ContentLength());
      Check(reports <= 1);
    }
    engine.Abort();
    while (loop.ProcessPendingMessages()) {
    }
  }
  while (loop.ProcessPendingMessages()) {
  }
  Check(reports <= 1);  // an abort after the run's report adds none
  return 0;
}

#pragma once
// HTTP clients whose answers a test scripts, for the download engine and the downloaders above
// it. Like the platform's client, an Abort is reported from the loop.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/http/HttpClient.h"

class TScriptedClient;
struct TNet {
  std::vector<TScriptedClient*> Live;  // in creation order
  std::vector<THttpSettings> Gets;     // the settings of every request sent
};

class TScriptedClient : public THttpClient {
 public:
  TScriptedClient(TEventLoop* loop, TNet& net) : THttpClient(loop), FNet(net) { net.Live.push_back(this); }
  ~TScriptedClient() override {
    *FAlive = false;
    FNet.Live.erase(std::find(FNet.Live.begin(), FNet.Live.end(), this));
  }
  void Get() override {
    Running = true;
    FResponse = {};
    FNet.Gets.push_back(FSettings);
  }
  void Post(const std::string&, const std::string&) override {}
  void Abort() override {
    if (!Running) return;
    Running = false;
    std::weak_ptr<bool> alive = FAlive;
    FLoop->Post([this, alive] {
      if (!alive.expired() && OnRequestDone) OnRequestDone(*this, httperrAborted);
    });
  }
  bool Busy() const override { return Running; }

  void Head(int status, int64_t length, const std::string& contentRange = "") {
    FResponse.StatusCode = status;
    FResponse.ReasonPhrase = status == 200 ? "OK" : status == 206 ? "Partial Content" : "Error";
    FResponse.ContentLength = length;
    FResponse.AcceptRanges = "bytes";
    FResponse.ContentRange = contentRange;
    FResponse.Location = FSettings.URL;
    if (OnHeaderEnd) OnHeaderEnd(*this);
  }
  // A head given as raw "Name: value" lines: the fields follow from them as the platform's
  // client derives them (a length that is not a count is -1).
  void HeadFromLines(int status, const std::vector<std::string>& lines) {
    FResponse = {};
    FResponse.StatusCode = status;
    FResponse.ReasonPhrase = "X";
    FResponse.Location = FSettings.URL;
    FResponse.Headers = lines;
    const std::string length = FResponse.Header("Content-Length");
    char* end = nullptr;
    const long long value = length.empty() ? -1 : std::strtoll(length.c_str(), &end, 10);
    FResponse.ContentLength = !length.empty() && end && *end == 0 && value >= 0 ? value : -1;
    FResponse.AcceptRanges = FResponse.Header("Accept-Ranges");
    FResponse.ContentRange = FResponse.Header("Content-Range");
    if (OnHeaderEnd) OnHeaderEnd(*this);
  }
  void Body(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size() && Running; at += 4096) {
      const std::string part = bytes.substr(at, 4096);
      if (OnDocumentData) OnDocumentData(*this, part.data(), part.size());
    }
  }
  void Finish(int error) {
    if (!Running) return;
    Running = false;
    if (OnRequestDone) OnRequestDone(*this, error);
  }

  bool Running{false};

 private:
  TNet& FNet;
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};

// Answers the running request of client as a sound server of resource would: the probe (no
// Range header) with 200 and the size, a range with 206 and its bytes; false when it is idle.
inline bool ServeCorrectly(TScriptedClient& client, const std::string& resource) {
  if (!client.Running) return false;
  const THttpSettings& s = client.Settings();
  const int64_t size = int64_t(resource.size());
  if (s.RangeBegin < 0) {
    client.Head(200, size);
    return true;
  }
  const int64_t first = s.RangeBegin;
  const int64_t last = std::min<int64_t>(s.RangeEnd < 0 ? size - 1 : s.RangeEnd, size - 1);
  client.Head(206, last - first + 1,
              "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
  client.Body(resource.substr(size_t(first), size_t(last - first + 1)));
  client.Finish(httperrNone);
  return true;
}

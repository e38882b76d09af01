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
  std::vector<TScriptedClient*> Live;  // live clients in creation order
  std::vector<THttpSettings> Gets;     // the settings of every request sent
  size_t Block{4096};                  // bytes of one block of a body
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
    Requests.push_back(RangeText());
    Headers = FSettings.ExtraHeaders;
    if (OnBeforeHeaderSend) OnBeforeHeaderSend(*this, Headers);
  }
  void Post(const std::string&, const std::string&) override {}
  void Abort() override {
    if (!Running) return;
    Running = false;
    ++Aborts;
    std::weak_ptr<bool> alive = FAlive;
    FLoop->Post([this, alive] {
      if (!alive.expired() && OnRequestDone) OnRequestDone(*this, httperrAborted);
    });
  }
  bool Busy() const override { return Running; }

  // The Range header of the running request ("" for none).
  std::string RangeText() const {
    if (FSettings.RangeBegin < 0) return "";
    return "bytes=" + std::to_string(FSettings.RangeBegin) + "-" +
           (FSettings.RangeEnd >= 0 ? std::to_string(FSettings.RangeEnd) : "");
  }

  // ---- the script
  void Head(int status, int64_t length, const std::string& acceptRanges = "bytes",
            const std::string& contentRange = "", const std::string& location = "",
            const std::string& reason = "") {
    FResponse.StatusCode = status;
    FResponse.ReasonPhrase = reason.empty() ? (status == 200   ? "OK"
                                               : status == 206 ? "Partial Content"
                                                               : "Error")
                                            : reason;
    FResponse.ContentLength = length;
    FResponse.AcceptRanges = acceptRanges;
    FResponse.ContentRange = contentRange;
    FResponse.Location = location.empty() ? FSettings.URL : location;
    FResponse.Headers = HeadLines;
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
  // The bytes in blocks of TNet::Block, while the request runs.
  void Body(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size() && Running; at += FNet.Block) {
      const std::string part = bytes.substr(at, FNet.Block);
      if (OnDocumentData) OnDocumentData(*this, part.data(), part.size());
    }
  }
  void Finish(int error = httperrNone) {
    if (!Running) return;
    Running = false;
    if (OnRequestDone) OnRequestDone(*this, error);
  }
  // A correct 206 answer to the running request, cut after count bytes when count >= 0 (the
  // request then ends with a transfer error).
  void Serve(const std::string& resource, int64_t count = -1) {
    const int64_t size = int64_t(resource.size());
    const int64_t first = std::max<int64_t>(FSettings.RangeBegin, 0);
    const int64_t last = FSettings.RangeEnd >= 0 ? std::min(FSettings.RangeEnd, size - 1) : size - 1;
    Head(206, last - first + 1, "bytes",
         "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
    std::string body = resource.substr(size_t(first), size_t(last - first + 1));
    if (count >= 0) body.resize(size_t(count));
    Body(body);
    Finish(count >= 0 && count < last - first + 1 ? 56 : httperrNone);
  }

  bool Running{false};
  std::vector<std::string> Requests;   // the Range header of every Get ("" for none)
  std::vector<std::string> Headers;    // the extra headers of the last Get
  std::vector<std::string> HeadLines;  // raw "Name: value" lines of the next answer's head
  int Aborts{0};

 private:
  TNet& FNet;
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};

// Answers the running request of client as a sound server of resource would: the probe (no
// Range header) with 200 and the size, a range with 206 and its bytes; false when it is idle.
inline bool ServeCorrectly(TScriptedClient& client, const std::string& resource) {
  if (!client.Running) return false;
  if (client.Settings().RangeBegin < 0) {
    client.Head(200, int64_t(resource.size()));
    return true;
  }
  client.Serve(resource);
  return true;
}

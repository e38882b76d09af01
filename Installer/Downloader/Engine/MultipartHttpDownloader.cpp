#include "Installer/Downloader/Engine/MultipartHttpDownloader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <stdexcept>

#include "Installer/Downloader/Engine/DownloadState.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "support/IniService.h"

// Sections: clients; Start and the probe; the start of the ranges; document data and the end
// of a range; completion; the timer and the watchdog; Abort, Pause, Resume; the state file.

namespace {
const char* const kAborted = "Transfert aborted";
const char* const kPaused = "Transfert paused";
const char* const kFailed = "Download failed";
const char* const kBadAnswer = "Invalid answer";
const char* const kNoSpace = "Not enough space for the target";

// A Content-Length header that is present must be a count.
bool LengthValid(const THttpResponse& head) {
  return head.ContentLength >= 0 || head.Header("Content-Length").empty();
}

// A decimal count of at most 63 bits; false for anything else.
bool ParseOffset(const std::string& text, size_t& at, int64_t& value) {
  const char* begin = text.data() + at;
  auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc() || end == begin || value < 0 || *begin == '-' || *begin == '+') return false;
  at = size_t(end - text.data());
  return true;
}

// "bytes a-b/total" (or "/*"): a and b; false when the value has another form.
bool ParseContentRange(const std::string& value, int64_t& first, int64_t& last) {
  if (value.compare(0, 6, "bytes ") != 0) return false;
  size_t at = 6;
  int64_t a = 0, b = 0;
  if (!ParseOffset(value, at, a) || at >= value.size() || value[at] != '-') return false;
  ++at;
  if (!ParseOffset(value, at, b) || b < a || at >= value.size() || value[at] != '/') return false;
  first = a;
  last = b;
  return true;
}

bool IsNoSpace(int error) {
  return error == ENOSPC || error == EFBIG;
}
}  // namespace

TMultipartHttpDownloader::TMultipartHttpDownloader(TEventLoop* loop, TDownloadSettings settings)
    : FLoop(loop ? loop : &TEventLoop::Main()), FSettings(std::move(settings)) {}

TMultipartHttpDownloader::~TMultipartHttpDownloader() {
  *FAlive = false;
  StopTimer();
  // The owner releases the engine from outside its events, so the clients can go at once.
  for (auto& client : FClients) client->SetReleased();
  FClients.clear();
}

std::string TMultipartHttpDownloader::StateFileName() const {
  const std::string& name = FSettings.StateFileName;
  return name.empty() ? name : TIniService::LocalPath(name);
}

void TMultipartHttpDownloader::Display(const std::string& text, int code) {
  if (OnDisplay) OnDisplay(text, code);
}

void TMultipartHttpDownloader::ShowStats() {
  if (OnShowStats) OnShowStats();
}

// ---- clients ----

std::unique_ptr<THttpClient> TMultipartHttpDownloader::MakeHttpClient() {
  return FSettings.ClientFactory ? FSettings.ClientFactory() : NewHttpClient(FLoop);
}

std::unique_ptr<TMyHttpCli> TMultipartHttpDownloader::NewClient(int index, const std::string& url) {
  auto client = std::make_unique<TMyHttpCli>(MakeHttpClient(), index);
  THttpSettings& s = client->Http().Settings();
  s = FSettings.Http;
  s.URL = url.empty() ? FSettings.Http.URL : url;
  TMyHttpCli* raw = client.get();
  client->Http().OnBgException = [this, raw](THttpClient&, const std::string& what) {
    if (!raw->Released()) Display("client " + std::to_string(raw->Index()) + ": " + what);
  };
  return client;
}

void TMultipartHttpDownloader::AttachRangeEvents(TMyHttpCli& client) {
  TMyHttpCli* raw = &client;
  THttpClient& http = client.Http();
  http.OnHeaderEnd = [this, raw](THttpClient&) {
    if (!raw->Released()) RangeHeaders(*raw);
  };
  http.OnDocumentData = [this, raw](THttpClient&, const char* data, size_t size) {
    if (!raw->Released()) DocumentData(*raw, data, int64_t(size));
  };
  http.OnLocationChange = [this, raw](THttpClient& c) {
    // libcurl keeps the byte range of the request across the redirect.
    if (!raw->Released())
      Display("range " + std::to_string(raw->Index()) + " moved to " + c.Response().Location);
  };
  http.OnRequestDone = [this, raw](THttpClient&, int error) {
    if (!raw->Released()) RangeDone(*raw, error);
  };
}

void TMultipartHttpDownloader::ReleaseClients() {
  // A client may be released from inside its own event (Resume from an OnRequestDone handler):
  // it is marked, stopped, and deleted from the loop once that event has returned.
  for (auto& client : FClients) {
    client->SetReleased();
    client->Http().Abort();
    FLoop->DeleteLater(std::move(client));
  }
  FClients.clear();
}

// ---- Start and the probe ----

void TMultipartHttpDownloader::Start() {
  if (FSettings.PartCount <= 0) throw std::runtime_error("PartCount must be positive");
  FAbortFlag = FPauseFlag = false;
  FContentLength = 0;
  FTotalCount = FPrevTotalCount = 0;
  FCurSpeed = FPercentDone = 0;
  FElapsedMs = 0;
  FFailStatus = 0;
  FFailText.clear();
  FReported = false;
  FRangesIgnored = false;
  FSizeKnown = true;
  FProbeAccepted = false;
  FLastTick = FStartTime = FLoop->NowMs();
  ShowStats();

  // NOTE: libcurl sets up TLS for every https connection itself, redirects included, so no TLS
  // context has to be made for an "HTTPS://" URL or a switch to HTTPS.
  ReleaseClients();
  ++FRun;
  FProbing = true;
  FClients.push_back(NewClient(0, FSettings.Http.URL));
  TMyHttpCli* probe = FClients.back().get();
  THttpClient& http = probe->Http();
  http.OnHeaderEnd = [this, probe](THttpClient&) {
    if (!probe->Released()) ProbeHeaders(*probe);
  };
  http.OnRequestDone = [this, probe](THttpClient&, int error) {
    if (!probe->Released()) ProbeDone(*probe, error);
  };
  if (!FSettings.BeforeHeaders.empty())
    http.OnBeforeHeaderSend = [this](THttpClient&, std::vector<std::string>& headers) {
      for (const auto& line : SplitLines(FSettings.BeforeHeaders))
        if (!Trim(line).empty()) headers.push_back(line);
    };
  http.Get();
  FBeginTime = FLoop->NowMs();
  StartTimer();  // the watchdog also covers a server that never answers
}

void TMultipartHttpDownloader::ProbeHeaders(TMyHttpCli& probe) {
  THttpClient& http = probe.Http();
  const THttpResponse& head = http.Response();
  StopTimer();
  if (!SameText(head.Location, FSettings.Http.URL))
    FSettings.Http.URL = head.Location;  // redirected (maybe to HTTPS)
  if (head.StatusCode == 407) {
    // The client asks again with Basic credentials; keep the watchdog on for that round.
    FSettings.Http.ProxyAuth = httpAuthBasic;
    http.Settings().ProxyAuth = httpAuthBasic;
    StartTimer();
  }
  if (head.StatusCode != 200) return;  // the probe runs to its end and reports it
  if (!LengthValid(head)) {
    // Retrying cannot mend an answer that breaks the protocol: the run ends as a transfer error.
    Display("probe: invalid Content-Length \"" + head.Header("Content-Length") + "\"", httperrProtocol);
    FFailStatus = httperrProtocol;
    FFailText = kBadAnswer;
    http.Abort();
    return;
  }
  if (!SameText(Trim(head.AcceptRanges), "bytes")) FSettings.PartCount = 1;
  if (head.ContentLength < 0) {
    FContentLength = FSettings.DefaultContentLength;
    FSettings.PartCount = 1;
    FSizeKnown = false;
  } else {
    FContentLength = head.ContentLength;
    if (FContentLength < 1024) FSettings.PartCount = 1;
  }
  FProbeAccepted = true;
  ShowStats();
  http.Abort();  // its body is not read
}

void TMultipartHttpDownloader::ProbeDone(TMyHttpCli& probe, int error) {
  StopTimer();
  probe.SetDone(true);
  if (FAbortFlag) return Completion(503, kAborted);
  if (FPauseFlag) return Completion(204, kPaused);
  const THttpResponse& head = probe.Http().Response();
  if (FFailStatus) return ReportOnce(FFailStatus, FFailText);
  if (FProbeAccepted && (FContentLength > 0 || !FSizeKnown)) {
    // The private message that starts the ranges once this event has returned.
    const uint64_t run = FRun;
    std::weak_ptr<bool> alive = FAlive;
    FLoop->Post([this, alive, run] {
      if (!alive.expired() && run == FRun && FProbing) StartMulti();
    });
    return;
  }
  if (error != httperrNone && !(FProbeAccepted && error == httperrAborted)) return ReportOnce(error, kFailed);
  if (head.StatusCode != 200) return ReportOnce(head.StatusCode, head.ReasonPhrase);
  // 200 with an announced size of 0: the resource is empty, and so is the target.
  if (FFileStream && !FFileStream->SetSize(0)) return ReportOnce(StatusWrongSize, kFailed);
  ReportOnce(200, "OK");
}

// ---- the start of the ranges ----

void TMultipartHttpDownloader::StartMulti() {
  // Stopped between the probe's end and this message: the probe is the run's last client.
  if (FAbortFlag) return Completion(503, kAborted);
  if (FPauseFlag) return Completion(204, kPaused);
  FProbing = false;
  try {
    bool haveState = StateFileExists();
    TDownloadState state;
    if (haveState && FContentLength > 0) {
      if (!ReadStateFile(state) || state.ContentLength != FContentLength) {
        // A state of another resource (or another version of it): start over.
        DeleteStateFile();
        if (FFileStream) FFileStream->SetSize(0);
        haveState = false;
      }
    }
    if (haveState && !FSizeKnown) {
      DeleteStateFile();  // a run of unknown size cannot continue from counts
      haveState = false;
    }

    // partSize = ContentLength div PartCount; range i starts at i * (partSize + 1) and holds
    // partSize + 1 bytes, the last one ends at ContentLength (one past the last byte).
    std::vector<std::unique_ptr<TMyHttpCli>> clients;
    if (!FSizeKnown) {
      clients.push_back(NewClient(0, FSettings.Http.URL));
      clients.back()->SetRange(0, FContentLength, 0);
    } else {
      int parts = FSettings.PartCount;
      // More parts than the size allows would place ranges past the end of the resource.
      while (parts > 1 && int64_t(parts - 1) * (FContentLength / parts + 1) > FContentLength - 1) --parts;
      FSettings.PartCount = parts;
      const int64_t partSize = FContentLength / parts;
      for (int i = 0; i < parts; ++i) {
        // (i == 0 apart: with one part partSize + 1 overflows for the largest size.)
        const int64_t start = i == 0 ? 0 : i * (partSize + 1);
        const int64_t end = i == parts - 1 ? FContentLength : start + partSize;
        clients.push_back(NewClient(i, FSettings.Http.URL));
        clients.back()->SetRange(start, end, FContentLength);
      }
    }
    ReleaseClients();  // the probe
    FClients = std::move(clients);

    if (!haveState) state = TDownloadState();
    FTotalCount = 0;
    for (auto& client : FClients) {
      AttachRangeEvents(*client);
      // A stored count is used only for the very range it was counted in: a state written
      // with another layout says nothing about the bytes of this one.
      client->SetDataCount(0);
      for (const auto& part : state.Parts)
        if (part.Index == client->Index() && part.StartOffset == client->StartOffset() &&
            part.EndOffset == client->EndOffset())
          client->SetDataCount(part.DataCount);
      ClampToTarget(*client);
      client->SetDone(client->Complete());
      client->ApplyRangeRequest();
      FTotalCount += client->DataCount();
    }
    FPrevTotalCount = FTotalCount;

    if (std::all_of(FClients.begin(), FClients.end(), [](const auto& c) { return c->Done(); }))
      return Completion(200, "Check the last time download finished");
    if (!RoomForTheRest()) {
      for (auto& client : FClients) client->SetDone(true);
      return ReportOnce(StatusNoSpace, kNoSpace);
    }
    for (auto& client : FClients)
      if (!client->Done()) client->Http().Get();
    FBeginTime = FLoop->NowMs();
    StartTimer();
  } catch (const std::exception& e) {
    Display(std::string("start of the ranges: ") + e.what(), httperrException);
    StopTimer();
    ReleaseClients();
    ReportOnce(httperrException, kFailed);
  }
}

bool TMultipartHttpDownloader::RoomForTheRest() {
  // The announced size is checked against the target's drive before the first byte: a size
  // that cannot fit would fill the disk and then fail in every range.
  if (!FSizeKnown || FSettings.TargetFolder.empty()) return true;
  int64_t free = 0;
  if (!TPlatform::Current().Drives().FreeSpace(FSettings.TargetFolder, free)) return true;
  const int64_t missing = FContentLength - FTotalCount;
  if (missing <= free) return true;
  Display(
      "the target needs " + std::to_string(missing) + " more bytes, its drive has " + std::to_string(free),
      ENOSPC);
  return false;
}

void TMultipartHttpDownloader::ClampToTarget(TMyHttpCli& client) {
  // Bytes claimed past the end of the target cannot have been written (the file was cut
  // behind the engine's back): only what the file still holds counts.
  if (!FFileStream) return;
  const int64_t size = FFileStream->Size();
  if (size >= 0 && client.NextOffset() > size)
    client.SetDataCount(std::max<int64_t>(0, size - client.StartOffset()));
}

// ---- document data and the end of a range ----

void TMultipartHttpDownloader::RangeHeaders(TMyHttpCli& client) {
  const THttpResponse& head = client.Http().Response();
  client.SetEndedFull(false);
  client.SetBodyOffset(client.NextOffset());
  client.SetAnswerEnd(INT64_MAX);
  if (FAbortFlag || FPauseFlag) return;
  if ((head.StatusCode == 206 || head.StatusCode == 200) && !LengthValid(head))
    return FailRun(httperrProtocol, kBadAnswer, true);
  if (head.StatusCode == 206) {
    int64_t first = 0, last = 0;
    if (!head.ContentRange.empty()) {
      // An answer that starts elsewhere than asked would land at the wrong offsets, and asking
      // again brings the same answer: the run ends as a transfer error.
      const int64_t asked = std::max<int64_t>(0, client.Http().Settings().RangeBegin);
      if (!ParseContentRange(head.ContentRange, first, last) || first != asked) {
        Display("range " + std::to_string(client.Index()) + ": asked from " + std::to_string(asked) +
                    ", answered \"" + head.ContentRange + "\"",
                httperrProtocol);
        return FailRun(httperrProtocol, kBadAnswer, true);
      }
      client.SetBodyOffset(first);
      client.SetAnswerEnd(last == INT64_MAX ? INT64_MAX : last + 1);
    }
  } else if (head.StatusCode == 200) {
    // The whole resource from its first byte: the server ignored the range.
    if (FClients.size() > 1) FRangesIgnored = true;
    client.SetBodyOffset(0);
    if (head.ContentLength >= 0) client.SetAnswerEnd(head.ContentLength);
  } else if (head.StatusCode == 416) {
    FailRun(416, head.ReasonPhrase, false);
  }
}

void TMultipartHttpDownloader::DocumentData(TMyHttpCli& client, const char* data, int64_t size) {
  if (size <= 0 || FPauseFlag || FAbortFlag || FFailStatus) return;
  // The body of an error answer is not the resource.
  const int status = client.Http().Response().StatusCode;
  if (status != 200 && status != 206) return;
  if (!FFileStream) {
    Display("no target stream: " + std::to_string(size) + " bytes dropped");
    return;
  }
  const int64_t offset = client.BodyOffset();  // where this block lies in the resource
  client.SetBodyOffset(offset + size);
  const int64_t next = client.StartOffset() + client.Received();
  const int64_t skip = next - offset;
  if (skip < 0) {
    // The answer starts past the range's next byte: taking it would leave a hole.
    Display("range " + std::to_string(client.Index()) + ": answer starts at " + std::to_string(offset) +
            ", expected " + std::to_string(next));
    client.Http().Abort();
    return;
  }
  if (skip >= size) return;  // still before the range's next byte
  const int64_t room = client.OpenEnded() ? size - skip : client.OwnedEnd() - next + 1;
  const int64_t take = std::min(size - skip, room);
  if (take > 0) {
    client.Pending().append(data + skip, size_t(take));
    if ((int64_t(client.Pending().size()) >= kWriteBlock || client.Full()) && !Flush(client)) {
      client.Http().Abort();
      return;
    }
  }
  // A range that is full ends its request when the answer has more to send (a body longer
  // than the range, or the whole resource).
  if (client.Full() && (take < size - skip || client.AnswerEnd() > client.OwnedEnd() + 1)) {
    client.SetEndedFull(true);
    client.Http().Abort();
  }
}

bool TMultipartHttpDownloader::Flush(TMyHttpCli& client) {
  std::string& pending = client.Pending();
  if (pending.empty()) return true;
  const int64_t count = int64_t(pending.size());
  const bool written =
      FFileStream && FFileStream->WriteAt(client.NextOffset(), pending.data(), count) == count;
  pending.clear();
  if (!written) {
    const int error = FFileStream ? FFileStream->LastError() : 0;
    Display("range " + std::to_string(client.Index()) + ": write failed", error);
    // A target that cannot grow fails the same way in every range and on every retry.
    if (IsNoSpace(error)) FailRun(StatusNoSpace, kNoSpace, true);
    return false;
  }
  const int64_t offset = client.NextOffset();
  client.AddData(count);  // counted only now that the write has returned
  FTotalCount += count;
  if (OnDataWritten) OnDataWritten(offset, count);
  return true;
}

void TMultipartHttpDownloader::FlushAll() {
  for (auto& client : FClients)
    if (!Flush(*client)) client->Http().Abort();
}

void TMultipartHttpDownloader::RangeDone(TMyHttpCli& client, int error) {
  const int status = client.Http().Response().StatusCode;
  if (client.EndedFull() && error == httperrAborted) error = httperrNone;
  if (!Flush(client)) {
    client.SetEndedFull(false);
    if (error == httperrNone) error = httperrAborted;  // the bytes were not written: fetch them again
  }
  // An answer that broke the protocol (a bad chunk size, a bad length) comes again when asked
  // again: the run ends as a transfer error instead of restarting the range for ever.
  if (error == httperrProtocol && !FAbortFlag && !FPauseFlag) FailRun(httperrProtocol, kBadAnswer, true);
  bool done = client.Complete() || FAbortFlag || FPauseFlag || FFailStatus != 0;
  if (error == httperrNone && client.OpenEnded() && (status == 200 || status == 206)) done = true;
  client.SetDone(done);
  if (FAbortFlag) return Completion(503, kAborted);
  if (FPauseFlag) return Completion(204, kPaused);
  if (FFailStatus) return Completion(FFailStatus, FFailText);
  if (error != httperrNone) return RestartRange(&client);
  // An answer that ended without an error before the range was full is continued too.
  if ((status == 200 || status == 206) && done) return Completion(200, "OK");
  RestartRange(&client);
}

void TMultipartHttpDownloader::RestartRange(TMyHttpCli* client) {
  // 200 ms in four pumped sleeps: other clients' events, the timer, and the owner's calls
  // (Abort, Pause, even the release of this engine) may run meanwhile.
  std::weak_ptr<bool> alive = FAlive;
  for (int i = 0; i < 4; ++i) {
    FLoop->PumpFor(50);
    if (alive.expired() || client->Released()) return;
    if (FAbortFlag || FPauseFlag || FFailStatus) {
      // Stopped while this range was not running: it will send no end of its own.
      client->SetDone(true);
      if (FAbortFlag) return Completion(503, kAborted);
      if (FPauseFlag) return Completion(204, kPaused);
      return Completion(FFailStatus, FFailText);
    }
  }
  THttpSettings& s = client->Http().Settings();
  const std::string url = s.URL;
  s = FSettings.Http;
  s.URL = url;
  client->ApplyRangeRequest();
  client->SetDone(false);
  client->Http().Get();
}

void TMultipartHttpDownloader::FailRun(int status, const std::string& text, bool keepState) {
  // An answer that asking again cannot mend ends the run; the other ranges are stopped so that
  // the run reports once. A refused range (416) means the stored state cannot be continued; for
  // the others the bytes written so far stay good and the state is saved for the next run.
  if (FFailStatus) return;
  FlushAll();
  FFailStatus = status;
  FFailText = text;
  StopTimer();
  Display("the run ends with " + std::to_string(status) + " (" + text + ")", status);
  if (keepState)
    SaveState(true);
  else
    DeleteStateFile();
  for (auto& client : FClients) client->Http().Abort();
}

// ---- completion ----

void TMultipartHttpDownloader::Completion(int status, const std::string& text) {
  if (!std::all_of(FClients.begin(), FClients.end(), [](const auto& c) { return c->Done(); })) return;
  if (FReported) return;
  StopTimer();
  Tick(true);
  if (status == 200 && !TargetHasRightSize()) {
    Display("every range is complete but the target has not " + std::to_string(FContentLength) + " bytes");
    DeleteStateFile();
    return ReportOnce(StatusWrongSize, kFailed);
  }
  if (FPauseFlag) SaveState();
  ReportOnce(status, text);
}

void TMultipartHttpDownloader::ReportOnce(int status, const std::string& text) {
  if (FReported) return;
  FReported = true;
  if (OnRequestDone) OnRequestDone(status, text);
}

bool TMultipartHttpDownloader::TargetHasRightSize() {
  if (!FSizeKnown) {
    // The answer's end was the resource's end: whatever lies past it is older content.
    if (FFileStream && !FClients.empty() && FFileStream->Size() > FClients[0]->DataCount())
      return FFileStream->SetSize(FClients[0]->DataCount());
    return true;
  }
  if (FContentLength <= 0) return true;
  int64_t owned = 0;
  for (const auto& client : FClients) {
    if (!client->Complete()) return false;
    owned += client->OwnedLength();
  }
  if (owned != FContentLength) return false;
  if (!FFileStream) return true;
  const int64_t size = FFileStream->Size();
  // Bytes past the end are left from an older, longer file: cut them off.
  if (size > FContentLength) return FFileStream->SetSize(FContentLength);
  return size == FContentLength;
}

// ---- the timer and the watchdog ----

void TMultipartHttpDownloader::StartTimer() {
  StopTimer();
  FTimer = FLoop->SingleShot(500, [this] {
    FTimer = 0;
    Tick(false);
  });
}

void TMultipartHttpDownloader::StopTimer() {
  if (FTimer) FLoop->KillTimer(FTimer);
  FTimer = 0;
}

// The last tick of a run (from completion) updates the statistics only: the run has ended, so
// there is nothing left for the watchdog to stop.
void TMultipartHttpDownloader::Tick(bool last) {
  StopTimer();
  FlushAll();
  const bool allDone = std::all_of(FClients.begin(), FClients.end(), [](const auto& c) { return c->Done(); });
  const int64_t now = FLoop->NowMs();
  FCurSpeed = now != FLastTick ? double(FTotalCount - FPrevTotalCount) * 8.0 / double(now - FLastTick) : 0.0;
  FElapsedMs = now - FStartTime;
  FPercentDone = FContentLength != 0 ? double(FTotalCount) * 100.0 / double(FContentLength) : 0.0;
  ShowStats();
  FLastTick = now;
  if (FTotalCount != FPrevTotalCount) {
    FBeginTime = now;
    // Saved at every tick with progress, so a killed process resumes from what it had. The
    // target is not synced here: that would tie the download to the disk's write speed (three
    // times slower on loopback); a byte is claimed once its write has returned.
    if (!FProbing && !FAbortFlag && !FFailStatus) SaveState(false);
  } else if (!last && now - FBeginTime > int64_t(FSettings.TimeOut) * 1000) {
    if (!OnTimeOut) {
      Display("no data for " + std::to_string(FSettings.TimeOut) + " s");
      return;
    }
    if (!FAbortFlag && !FPauseFlag) {
      std::weak_ptr<bool> alive = FAlive;
      Abort();
      if (!alive.expired() && OnTimeOut) OnTimeOut();
    }
    return;
  }
  FPrevTotalCount = FTotalCount;
  if (allDone) {
    FCurSpeed = FElapsedMs > 0 ? double(FTotalCount) * 8.0 / double(FElapsedMs) : 0.0;
    ShowStats();
  } else if (!last) {
    StartTimer();
  }
}

// ---- Abort, Pause, Resume ----

void TMultipartHttpDownloader::Abort() {
  FlushAll();
  FAbortFlag = true;
  StopTimer();
  bool save = true;
  try {
    for (auto& client : FClients) client->Http().Abort();
  } catch (const std::exception& e) {
    Display(std::string("abort: ") + e.what());
    save = false;
  }
  // A run that ended on a failed answer has already saved or dropped its state: a later abort
  // (the owner's retry replaces this engine) must not write it again.
  if (FFailStatus) save = false;
  int64_t sum = 0;
  for (const auto& client : FClients) sum += client->DataCount();
  if (!FProbing && sum != FTotalCount)
    Display("byte counts of the ranges (" + std::to_string(sum) + ") differ from the total (" +
            std::to_string(FTotalCount) + ")");
  if (FContentLength > 0 && save) {
    if (FTotalCount <= FContentLength)
      SaveState();
    else
      Display("more bytes than the resource has: state not saved");
  }
}

void TMultipartHttpDownloader::Pause() {
  if (StateFileName().empty())
    throw std::runtime_error("TMultipartHttpDownloader.Pause: No file name specified");
  FlushAll();
  FPauseFlag = true;
  StopTimer();
  for (auto& client : FClients) client->Http().Abort();
}

void TMultipartHttpDownloader::Resume() {
  if (StateFileName().empty())
    throw std::runtime_error("TMultipartHttpDownloader.Resume: No file name specified");
  FAbortFlag = FPauseFlag = false;
  ReleaseClients();
  FTotalCount = 0;
  FFailStatus = 0;
  FReported = false;
  FRangesIgnored = false;
  TDownloadState state;
  if (!ReadStateFile(state) || !state.Usable()) {
    // Nothing that can be continued without leaving holes or writing a byte twice: the run
    // starts over from the probe instead.
    Display("state file cannot be continued: starting over");
    return Start();
  }
  FContentLength = state.ContentLength;
  FSettings.Http.URL = state.Url;
  FSettings.PartCount = state.PartCount;
  FSettings.MD5 = state.ConfigMD5;
  FSizeKnown = true;
  FProbing = false;
  ++FRun;
  for (const auto& part : state.Parts) {
    FClients.push_back(NewClient(part.Index, part.URL));
    TMyHttpCli& client = *FClients.back();
    client.SetRange(part.StartOffset, part.EndOffset, FContentLength);
    client.SetDataCount(part.DataCount);
    ClampToTarget(client);
    client.SetDone(client.Complete());
    AttachRangeEvents(client);
    client.ApplyRangeRequest();
    FTotalCount += client.DataCount();
  }
  FPrevTotalCount = FTotalCount;
  FLastTick = FStartTime = FLoop->NowMs();
  FCurSpeed = 0;
  for (auto& client : FClients)
    if (!client->Done()) client->Http().Get();
  FBeginTime = FLoop->NowMs();
  Completion(0, "OK");  // reports only when every range was done already
  if (!FReported) StartTimer();
}

// ---- the state file ----

bool TMultipartHttpDownloader::StateFileExists() const {
  return !StateFileName().empty() && TPlatform::Current().Files().FileExists(StateFileName());
}

bool TMultipartHttpDownloader::ReadStateFile(TDownloadState& state) const {
  return StateFileExists() && TDownloadState::ReadFile(StateFileName(), state);
}

void TMultipartHttpDownloader::SaveState(bool durable) {
  if (FSettings.NoStateFile || StateFileName().empty()) return;
  // Only a layout of known size can be continued; the probe alone has none.
  if (FProbing || !FSizeKnown || FContentLength <= 0 || FClients.empty()) return;
  // When the run stops, the bytes reach the disk before the claim does. The saves at the ticks
  // only guard against a killed process, which the page cache outlives: they sync nothing,
  // and a state file that a power loss left empty or damaged reads as no state.
  if (durable && FFileStream && !FFileStream->Sync()) {
    Display("target could not be synced: state not saved", FFileStream->LastError());
    return;
  }
  TDownloadState state;
  state.ConfigMD5 = FSettings.MD5;
  state.Url = FSettings.Http.URL;
  state.ContentLength = FContentLength;
  state.DownloadedSize = FTotalCount;
  state.PartCount = int(FClients.size());
  for (auto& client : FClients) {
    TDownloadPartState part;
    part.Index = client->Index();
    part.StartOffset = client->StartOffset();
    part.EndOffset = client->EndOffset();
    if (client->DataCount() > client->OwnedLength()) {
      Display("range " + std::to_string(part.Index) + " counts more bytes than it holds: stored as 0");
      client->SetDataCount(0);
    }
    part.DataCount = client->DataCount();
    part.URL = client->Http().Settings().URL;
    part.Done = client->Complete();
    state.Parts.push_back(part);
  }
  // The file is replaced as a whole, so a failed save leaves the previous state, whose counts
  // were all written before it was saved: it stays (a full disk would fail here).
  const std::string error = state.WriteFile(StateFileName(), durable);
  if (!error.empty()) Display("state file not written (" + error + ")");
}

void TMultipartHttpDownloader::DeleteStateFile() {
  if (StateFileExists()) TPlatform::Current().Files().DeleteFile(StateFileName());
}

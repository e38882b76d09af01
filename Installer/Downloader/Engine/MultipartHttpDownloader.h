#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Installer/Downloader/Engine/DownloadSettings.h"
#include "Installer/Downloader/Engine/MyHttpCli.h"
#include "platform/EventLoop.h"
#include "platform/http/HttpClient.h"

class TFile;
struct TDownloadState;

// The multi-part download engine: fetches one HTTP or HTTPS resource into one target file with
// several byte-range requests side by side. A run probes the server once (size, range support,
// redirects), splits the resource into PartCount ranges, runs one client per range, writes
// each range's bytes at their own offsets, keeps a resume state file, restarts a range that
// fails, watches for stalls, and reports exactly one OnRequestDone when its last range has
// ended: 200 when every range is complete, 503 after Abort (or the watchdog), 204 after Pause,
// otherwise the probe's error or status. Everything runs on the event loop's thread.
//
// Beyond the bare protocol it guards the target: a range never writes outside the bytes it
// owns (an answer must start where it was asked to, bytes past the range are dropped),
// a byte counts only once its write has returned, a state file is trusted only where it matches
// the range layout, and 200 is never reported for a target of the wrong size.
class TMultipartHttpDownloader {
 public:
  // Status of OnRequestDone when every range reported complete but the target is not
  // ContentLength bytes long (it was changed behind the engine's back).
  static constexpr int StatusWrongSize = 2001;
  // Status of OnRequestDone when the target cannot take the resource: its drive has less room
  // than the bytes still to come, or a write failed with ENOSPC or EFBIG.
  static constexpr int StatusNoSpace = 2002;
  // Bytes of a range collected before one write of the target.
  static constexpr int64_t kWriteBlock = 512 * 1024;

  explicit TMultipartHttpDownloader(TEventLoop* loop = nullptr, TDownloadSettings settings = {});
  ~TMultipartHttpDownloader();
  TMultipartHttpDownloader(const TMultipartHttpDownloader&) = delete;
  TMultipartHttpDownloader& operator=(const TMultipartHttpDownloader&) = delete;

  // ---- settings (set before Start) ----
  // The download's settings; the run changes its copy (the URL after a redirect, the proxy
  // scheme after a 407, the part count to what the server allows, the layout of a resumed state).
  TDownloadSettings& Settings() { return FSettings; }
  const TDownloadSettings& Settings() const { return FSettings; }
  // The target, opened and owned by the owner; the engine only writes at offsets (and cuts it
  // to size when a run starts over or ends longer than the resource).
  TFile* FileStream() const { return FFileStream; }
  void SetFileStream(TFile* file) { FFileStream = file; }
  // The state file as used: a name without a folder part is in the current folder (".\name").
  std::string StateFileName() const;
  bool AbortFlag() const { return FAbortFlag; }
  bool PauseFlag() const { return FPauseFlag; }

  // ---- run state and statistics ----
  int64_t ContentLength() const { return FContentLength; }
  int64_t TotalCount() const { return FTotalCount; }   // bytes of the target written so far
  double CurSpeed() const { return FCurSpeed; }        // kilobits per second
  double PercentDone() const { return FPercentDone; }  // 0..100
  int64_t ElapsedTime() const { return FElapsedMs; }   // milliseconds since the run started
  int ClientCount() const { return int(FClients.size()); }
  const TMyHttpCli& Client(int i) const { return *FClients[size_t(i)]; }
  // A range request of a layout of several ranges was answered with the whole resource (200)
  // during this run: the server ignores byte ranges.
  bool RangesIgnored() const { return FRangesIgnored; }

  // Begins a run: the probe, then the ranges. Throws "PartCount must be positive".
  void Start();
  // Stops every client and saves the state; the run then reports 503 "Transfert aborted".
  void Abort();
  // Stops every client; once they have ended the state is saved and 204 "Transfert paused"
  // reported. Throws when StateFileName is empty.
  void Pause();
  // Continues from the state file. Throws when StateFileName is empty.
  void Resume();

  std::function<void(const std::string& text, int code)> OnDisplay;  // diagnostic lines
  std::function<void(int status, const std::string& reason)> OnRequestDone;
  std::function<void()> OnShowStats;
  std::function<void()> OnTimeOut;
  // A block of the target has been written (count bytes at offset); raised after the write has
  // returned, so a reader of the file sees the bytes.
  std::function<void(int64_t offset, int64_t count)> OnDataWritten;

 private:
  std::unique_ptr<THttpClient> MakeHttpClient();
  std::unique_ptr<TMyHttpCli> NewClient(int index, const std::string& url);
  void AttachRangeEvents(TMyHttpCli& client);
  void ReleaseClients();

  void ProbeHeaders(TMyHttpCli& probe);
  void ProbeDone(TMyHttpCli& probe, int error);
  void StartMulti();
  void ClampToTarget(TMyHttpCli& client);
  void RangeHeaders(TMyHttpCli& client);
  void DocumentData(TMyHttpCli& client, const char* data, int64_t size);
  bool Flush(TMyHttpCli& client);
  void FlushAll();
  void RangeDone(TMyHttpCli& client, int error);
  void RestartRange(TMyHttpCli* client);
  void FailRun(int status, const std::string& text, bool keepState);
  bool RoomForTheRest();
  void Completion(int status, const std::string& text);
  void ReportOnce(int status, const std::string& text);
  bool TargetHasRightSize();

  void Tick(bool last);
  void StartTimer();
  void StopTimer();

  bool StateFileExists() const;
  bool ReadStateFile(TDownloadState& state) const;
  // durable: the target and the state file reach the disk (pause, abort, the end of a run).
  void SaveState(bool durable = true);
  void DeleteStateFile();
  void Display(const std::string& text, int code = 0);
  void ShowStats();

  TEventLoop* FLoop;
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};

  TDownloadSettings FSettings;
  TFile* FFileStream{nullptr};
  bool FAbortFlag{false};
  bool FPauseFlag{false};

  std::vector<std::unique_ptr<TMyHttpCli>> FClients;
  bool FProbing{false};  // the only client is the probe; there is no range layout yet
  bool FProbeAccepted{false};
  bool FSizeKnown{true};  // false: one open range of unknown size
  uint64_t FRun{0};       // a posted start of the ranges belongs to the run it was posted in
  int FFailStatus{0};     // a range failed the whole run (416)
  std::string FFailText;
  bool FReported{false};
  bool FRangesIgnored{false};

  int64_t FContentLength{0};
  int64_t FTotalCount{0};
  int64_t FPrevTotalCount{0};
  int64_t FLastTick{0};
  int64_t FStartTime{0};
  int64_t FBeginTime{0};
  int64_t FElapsedMs{0};
  double FCurSpeed{0};
  double FPercentDone{0};
  TEventLoop::TTimerId FTimer{0};
};

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Installer/Downloader/Engine/DownloadSettings.h"

class TMultipartHttpDownloader;
class TFile;
class TEventLoop;
class TPrefixMD5;

// One download of one URL into one file with a single finish report: drives a fresh
// TMultipartHttpDownloader per start, owns the target file, checks the MD5, spends a shared
// retry budget on errors, time-outs and bad results, and falls back once to the system proxy.
//
// Finish codes (success, code): (true, 0) complete and verified (or no check asked), (true, 4)
// MD5 or ranges still wrong after the retries, (true, 6) check asked but no MD5 given,
// (false, 1) time-outs, (false, 2) transfer errors, (false, 5) target not writable,
// (false, -1) start failure.
class TDownloader {
 public:
  using TProgressEvent =
      std::function<void(int64_t elapsedMs, double speed, double percent, int64_t received)>;
  using TFinishedEvent = std::function<void(bool success, int code, const std::string& fileName)>;

  // knownContentLength: the size a downloader before this one learned, reported by
  // GetContentLength until an engine of this one learns it.
  explicit TDownloader(TEventLoop* loop = nullptr, int64_t knownContentLength = 0);
  ~TDownloader();
  TDownloader(const TDownloader&) = delete;
  TDownloader& operator=(const TDownloader&) = delete;

  // Arguments of more than one character replace FFileName / FUrl. Throws "Save File Name is
  // Empty!" or "URL is Empty!" when there is nothing to download.
  void Start(const std::string& fileName, const std::string& url);
  void Stop();
  void Pause();
  void Resume();
  void SetNoStateFile(bool on);
  // The last positive content length seen by this downloader's engines (or handed in).
  int64_t GetContentLength();
  void CloseFile();
  // Frees this downloader once the current event has returned (from inside its own event).
  // Its events are detached at once.
  static void ReleaseLater(std::unique_ptr<TDownloader> downloader);

  // Lower-case hex MD5 of the target, read from offset 0 in 5 MiB blocks (the digest collected
  // while the bytes landed when it covers the whole file); "" without a target.
  std::string CheckFileMD5();
  // The system proxy for protocol ("Http") from the list "Http=host:port;Https=host:port" or a
  // bare "host:port"; an entry may carry "user:password@" (percent-encoded) before the host,
  // decoded into user and password. host := "", port := "0" when there is none.
  static bool GetSystemProxy(const std::string& protocol, std::string& host, std::string& port,
                             std::string* user = nullptr, std::string* password = nullptr);

  TProgressEvent OnProgress;
  TFinishedEvent OnFinished;

  // The download's settings, handed whole to each engine this downloader starts. The fields
  // below are the names the installer sets them by.
  TDownloadSettings FSettings;
  int32_t& FMaxReDownCount{FSettings.MaxReDownCount};
  int32_t& FPartCount{FSettings.PartCount};
  bool& FCheckMD5{FSettings.CheckMD5};
  std::string& FMD5{FSettings.MD5};
  std::string& FUrl{FSettings.Http.URL};
  std::string& FFileName{FSettings.FileName};
  bool& FNoStateFile{FSettings.NoStateFile};
  TProxyType& FProxyType{FSettings.ProxyType};
  // The system proxy once it is used (ptWindowsIE); a direct download sends no proxy.
  std::string& FProxyHost{FSettings.Http.Proxy};
  std::string& FProxyPort{FSettings.Http.ProxyPort};
  // An extra CA bundle for TLS peers (tests); empty = the system store.
  std::string& FCaFile{FSettings.Http.CaFile};
  // Seconds without a byte before the engine's watchdog fires.
  uint32_t& FTimeOut{FSettings.TimeOut};
  // Where the engine's HTTP clients come from (tests); empty = the platform's.
  THttpClientFactory& FClientFactory{FSettings.ClientFactory};

  // The run: restarts spent, stopped by the owner, a successful finish reported.
  int32_t FReDownCount{0};
  bool FStopped{false};
  bool FFinishReported{false};

 private:
  bool InitHttp();
  bool OpenTarget();
  // The current engine's events.
  void EngineDone(int status, const std::string& reason);
  void EngineStats();
  void EngineTimedOut();
  void Finish(bool success, int code);
  void RestartFresh();

  TEventLoop* FLoop;
  std::unique_ptr<TMultipartHttpDownloader> FHttp;
  std::unique_ptr<TFile> FFile;
  std::unique_ptr<TPrefixMD5> FHasher;
  // The last positive size an engine announced: the next engine starts without one.
  int64_t FContentLength{0};
  // The highest percent done any run of this downloader has reached: a restarted run whose
  // probe fails reports 0 % although the direct connection has carried data before.
  double FProgress{0};
  bool FReleased{false};
  // A finish has been reported for the current start: Pause and Resume do nothing.
  bool FFinished{false};
  // Between Pause and Resume: the engine's last statistics of the paused run (delivered from the
  // loop after the pause) are not passed on, so nothing moves behind a modal question.
  bool FPaused{false};
};

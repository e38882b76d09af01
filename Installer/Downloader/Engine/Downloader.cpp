#include "Installer/Downloader/Engine/Downloader.h"

#include <algorithm>
#include <stdexcept>

#include "Installer/Downloader/Engine/MultipartHttpDownloader.h"
#include "Installer/Downloader/Engine/PrefixMD5.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/SystemInfo.h"
#include "platform/TextCodec.h"
#include "support/InstallerLog.h"

// Sections: life and the operations; InitHttp and the target; the engine's events; MD5 and
// the system proxy.

namespace {
const char* const kLogFile = "QMRInstaller_Downloader.log";
}  // namespace

// ---- life and the operations ----

TDownloader::TDownloader(TEventLoop* loop, int64_t knownContentLength)
    : FLoop(loop ? loop : &TEventLoop::Main()), FContentLength(knownContentLength) {}

TDownloader::~TDownloader() {
  FReleased = true;
  if (FHttp) {
    try {
      Stop();
    } catch (...) {
    }
    FHttp.reset();
  }
}

void TDownloader::ReleaseLater(std::unique_ptr<TDownloader> downloader) {
  if (!downloader) return;
  // Events are detached by the flag, not by clearing the handlers: the handler that calls this
  // may be the one running.
  downloader->FReleased = true;
  TEventLoop* loop = downloader->FLoop;
  loop->DeleteLater(std::move(downloader));
}

void TDownloader::Start(const std::string& fileName, const std::string& url) {
  if (fileName.size() > 1) FFileName = fileName;
  if (FFileName.empty()) throw std::runtime_error("Save File Name is Empty!");
  if (url.size() > 1) FUrl = url;
  if (FUrl.empty()) throw std::runtime_error("URL is Empty!");
  TFileSystem& files = TPlatform::Current().Files();
  const std::string folder = ExtractFileDir(FFileName);
  if (!folder.empty() && !files.FolderExists(folder)) files.ForceFolders(folder);
  if (!InitHttp()) return;
  FStopped = false;
  FPaused = false;
  try {
    FHttp->Start();
  } catch (...) {
    Finish(false, -1);
  }
}

void TDownloader::Stop() {
  FStopped = true;
  if (FHttp) {
    try {
      FHttp->Abort();  // saves the state file
    } catch (...) {
    }
  }
  CloseFile();
}

void TDownloader::Pause() {
  // A finished download has nothing to pause, and closing its file would take the verified
  // package away from the setup that is about to run.
  if (FFinished) return;
  FPaused = true;
  if (FHttp) {
    try {
      FHttp->Pause();
    } catch (...) {
    }
  }
  CloseFile();
}

void TDownloader::Resume() {
  // Resuming a finished run would start a new one that reopens the target for writing.
  if (!FHttp || FFinished) return;
  FPaused = false;
  if (!OpenTarget()) return;
  try {
    FHttp->Resume();
  } catch (...) {
    CloseFile();
    Finish(false, -1);
  }
}

void TDownloader::SetNoStateFile(bool on) {
  FNoStateFile = on;
  if (FHttp) FHttp->Settings().NoStateFile = on;
}

int64_t TDownloader::GetContentLength() {
  if (FHttp && FHttp->ContentLength() > 0) FContentLength = FHttp->ContentLength();
  return FContentLength;
}

void TDownloader::CloseFile() {
  FHasher.reset();
  if (FHttp) FHttp->SetFileStream(nullptr);
  FFile.reset();
}

void TDownloader::Finish(bool success, int code) {
  if (FReleased) return;
  FFinished = true;
  if (success) {
    // At most one successful report per start.
    if (FFinishReported) return;
    FFinishReported = true;
  }
  if (OnFinished) OnFinished(success, code, FFileName);
}

// ---- InitHttp and the target ----

bool TDownloader::InitHttp() {
  if (FHttp) {
    GetContentLength();  // keep the old engine's size before it goes
    Stop();
    // The old engine may be the one whose event is running: it goes once that has returned,
    // and its late events are ignored (they no longer come from FHttp).
    FLoop->DeleteLater(std::move(FHttp));
  }
  FFinishReported = false;
  FFinished = false;

  TDownloadSettings settings = FSettings;
  settings.StateFileName = FFileName + ".dat";
  settings.TargetFolder = ExtractFileDir(FFileName);
  std::string proxyHost, proxyPort;
  if (FProxyType == ptWindowsIE) {
    // The credentials of the system proxy answer whichever scheme it asks for; without any,
    // Negotiate with the login's Kerberos ticket stands in for the Windows logon credentials.
    std::string user, password;
    GetSystemProxy("Http", proxyHost, proxyPort, &user, &password);
    THttpSettings& http = settings.Http;
    const bool credentials = !user.empty() || !password.empty();
    http.ProxyAuth = credentials ? httpAuthAny : httpAuthNegotiate;
    http.Username.clear();
    http.Password.clear();
    http.ProxyUsername = user;
    http.ProxyPassword = password;
    http.Proxy = proxyHost;
    http.ProxyPort = proxyPort;
    http.SocksServer.clear();
    http.SocksPort.clear();
    http.SocksLevel.clear();
  } else {
    settings.Http.Proxy.clear();
    settings.Http.ProxyPort.clear();
  }

  auto engine = std::make_unique<TMultipartHttpDownloader>(FLoop, std::move(settings));
  TMultipartHttpDownloader* raw = engine.get();
  engine->OnRequestDone = [this, raw](int status, const std::string& reason) {
    if (raw == FHttp.get()) EngineDone(status, reason);
  };
  engine->OnShowStats = [this, raw] {
    if (raw == FHttp.get()) EngineStats();
  };
  engine->OnTimeOut = [this, raw] {
    if (raw == FHttp.get()) EngineTimedOut();
  };
  engine->OnDataWritten = [this, raw](int64_t offset, int64_t count) {
    if (raw == FHttp.get() && FHasher) FHasher->Written(offset, count);
  };
  FHttp = std::move(engine);
  if (!OpenTarget()) return false;
  if (FProxyType == ptWindowsIE) {
    FProxyHost = proxyHost;
    FProxyPort = proxyPort;
  }
  return true;
}

// Opens the target for the engine: kept for resuming when it has a state file, else created
// afresh. A target that cannot be opened for resuming but already has the expected MD5 is
// reported complete; everything else that fails reports (false, 5).
bool TDownloader::OpenTarget() {
  TFileSystem& files = TPlatform::Current().Files();
  const std::string stateFile = FHttp->StateFileName();
  CloseFile();
  if (files.FileExists(stateFile) && files.FileExists(FFileName)) {
    files.SetAttributes(FFileName, faNormal | faArchive);
    FFile = files.Open(FFileName, TOpenMode::ReadWrite);
    if (!FFile) {
      std::string md5;
      if (auto reader = files.Open(FFileName, TOpenMode::Read)) md5 = TPrefixMD5::FullRead(*reader);
      // An unreadable file matches nothing, not even an empty expected MD5.
      if (!md5.empty() && SameText(md5, FMD5)) {
        Finish(true, 0);
      } else {
        Finish(false, 5);
      }
      return false;
    }
  } else {
    if (files.FileExists(stateFile)) files.DeleteFile(stateFile);
    FFile = files.Open(FFileName, TOpenMode::CreateAlways);
    if (!FFile) {
      Finish(false, 5);
      return false;
    }
  }
  FHttp->SetFileStream(FFile.get());
  // The digest follows the writes only when there is something to compare it with.
  if (FCheckMD5 && !FMD5.empty())
    FHasher = std::make_unique<TPrefixMD5>(files.Open(FFileName, TOpenMode::Read));
  return true;
}

// ---- the engine's events ----

void TDownloader::RestartFresh() {
  ++FReDownCount;
  try {
    Stop();
  } catch (...) {
  }
  // Without the target the next InitHttp also deletes the state file: a fresh download.
  TPlatform::Current().Files().DeleteFile(FFileName);
  Start(FFileName, FUrl);
}

void TDownloader::EngineDone(int status, const std::string&) {
  if (FHttp->AbortFlag() || FHttp->PauseFlag()) return;
  try {
    if (status == 200) {
      // NOTE: the engine fills every range in place even when the server sends the whole
      // resource to each of them, so the file is right; the download is still done again with
      // one part, as the server cannot be trusted with ranges.
      if (FHttp->ClientCount() > 1 && FHttp->RangesIgnored()) {
        if (FReDownCount < FMaxReDownCount) {
          FPartCount = 1;
          RestartFresh();
        } else {
          CloseFile();
          Finish(true, 4);
        }
        return;
      }
      if (FCheckMD5) {
        if (FMD5.empty()) {
          CloseFile();
          Finish(true, 6);
          return;
        }
        if (!SameText(CheckFileMD5(), FMD5)) {
          if (FReDownCount < FMaxReDownCount) {
            RestartFresh();
          } else {
            CloseFile();
            Finish(true, 4);
          }
          return;
        }
      }
      CloseFile();
      Finish(true, 0);
      return;
    }
    CloseFile();
    if (status == TMultipartHttpDownloader::StatusNoSpace) {
      // Retrying cannot make room: the run ends at once, as for a target that cannot be written.
      WriteInstallerLog("Download stopped: not enough space for " + FFileName + " (" +
                            std::to_string(GetContentLength()) + " bytes)",
                        kLogFile);
      Finish(false, 5);
      return;
    }
    std::string host, port;
    if (FReDownCount < FMaxReDownCount) {
      ++FReDownCount;
      Start(FFileName, FUrl);  // resumes from the state file
    } else if (FProxyType == ptDirect && std::max(FHttp->PercentDone(), FProgress) < 0.1 &&
               GetSystemProxy("Http", host, port)) {
      ++FReDownCount;
      FProxyType = ptWindowsIE;
      Start(FFileName, FUrl);
    } else {
      if (FProxyType == ptDirect) {
        ++FReDownCount;
        FProxyType = ptWindowsIE;  // for a later Start
      }
      // The engine reports once per run, so nothing more arrives from it.
      Finish(false, 2);
    }
  } catch (...) {
    CloseFile();
    if (OnFinished) Finish(false, -1);
  }
}

void TDownloader::EngineStats() {
  if (FReleased) return;
  if (FPaused) return;
  FProgress = std::max(FProgress, FHttp->PercentDone());
  if (!OnProgress) return;
  try {
    OnProgress(FHttp->ElapsedTime(), FHttp->CurSpeed(), FHttp->PercentDone(), FHttp->TotalCount());
  } catch (...) {
  }
}

void TDownloader::EngineTimedOut() {
  try {
    if (FStopped || FReDownCount >= FMaxReDownCount) {
      CloseFile();
      Finish(false, 1);
      return;
    }
    ++FReDownCount;
    Start(FFileName, FUrl);  // resumes from the state the watchdog saved
  } catch (...) {
    CloseFile();
    Finish(false, 1);
  }
}

// ---- MD5 and the system proxy ----

std::string TDownloader::CheckFileMD5() {
  if (!FFile) return "";
  std::string md5;
  const int64_t began = FLoop->NowMs();
  if (FHasher) md5 = FHasher->Final(FFile->Size());
  const bool collected = !md5.empty();
  if (!collected) md5 = TPrefixMD5::FullRead(*FFile);
  DebugOut(std::string("CheckFileMD5: ") + (collected ? "collected during the download" : "full read") +
           ", " + std::to_string(FLoop->NowMs() - began) + " ms after the last byte");
  return md5;
}

bool TDownloader::GetSystemProxy(const std::string& protocol, std::string& host, std::string& port,
                                 std::string* user, std::string* password) {
  host.clear();
  port = "0";
  if (user) user->clear();
  if (password) password->clear();
  std::string list = TPlatform::Current().System().SystemProxyList();
  if (list.empty()) return false;
  const std::string key = protocol + "=";
  const size_t at = list.find(key);
  if (at != std::string::npos) {
    list = list.substr(at + key.size());
    const size_t end = list.find(';');
    if (end != std::string::npos) list.resize(end);
  } else if (list.find('=') != std::string::npos) {
    return false;  // a list per protocol without this protocol: "Https=h:p" is no HTTP proxy
  }
  // "user:password@host:port": the credentials are percent-encoded, as in the proxy URL.
  const size_t atSign = list.rfind('@');
  if (atSign != std::string::npos) {
    const std::string credentials = list.substr(0, atSign);
    list = list.substr(atSign + 1);
    const size_t split = credentials.find(':');
    if (user) *user = PercentDecode(credentials.substr(0, split));
    if (password && split != std::string::npos) *password = PercentDecode(credentials.substr(split + 1));
  }
  const size_t colon = list.find(':');
  if (colon == std::string::npos) return false;
  host = list.substr(0, colon);
  port = list.substr(colon + 1);
  return true;
}

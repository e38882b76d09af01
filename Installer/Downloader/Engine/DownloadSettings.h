#pragma once
#include <cstdint>
#include <string>

#include "platform/http/HttpClient.h"

// How a download reaches its server: directly, or through the system's proxy.
enum TProxyType : uint8_t { ptDirect = 0, ptWindowsIE = 1 };

// What one download is and how it runs. A downloader holds one and hands a copy to each engine
// it starts; the engine hands Http to each of its HTTP clients. The engine's copy follows the
// run (a redirect changes its URL, a server without ranges its part count), the downloader's
// stays as set.
struct TDownloadSettings {
  // What every request of the download sends: URL, credentials, proxy, SOCKS, From, CA bundle.
  THttpSettings Http;
  // The target file (the downloader's; the engine writes to the stream it is given).
  std::string FileName;
  // The resume state file; a name without a folder part means the current folder.
  std::string StateFileName;
  // Nothing of a run is saved to the state file.
  bool NoStateFile{false};
  // The target's folder: its drive's free space is checked before the first byte (empty: no check).
  std::string TargetFolder;
  int32_t PartCount{4};
  // Seconds without a byte before the watchdog fires.
  uint32_t TimeOut{30};
  // Restarts the downloader may spend on errors, time-outs and bad results.
  int32_t MaxReDownCount{3};
  // The expected MD5 (lower- or upper-case hex), also stored in the state file; whether the
  // finished target is checked against it.
  std::string MD5;
  bool CheckMD5{false};
  // Direct, or the system proxy (its host and port then go to Http.Proxy and Http.ProxyPort).
  TProxyType ProxyType{ptDirect};
  // Header lines (CR LF separated) added to the probe's request just before it is sent.
  std::string BeforeHeaders;
  // The size assumed when the server announces none.
  int64_t DefaultContentLength{0};
  // Where the engine's HTTP clients come from (tests); empty = the platform's.
  THttpClientFactory ClientFactory;
};

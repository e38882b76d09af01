#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo/ChildProcess.h"
#include "tools/demo/NginxServer.h"
#include "tools/demo/TempFolder.h"

// Shared pieces of the integration tests: a temporary folder, test files and their MD5, a
// self-signed certificate, and the real peers (nginx, the fault-injecting fixture server), each
// started on 127.0.0.1 with ports chosen at run time and stopped by its destructor. The folder,
// child-process and nginx pieces live in tools/demo/, which `qvbtool demo` uses as well.

// A file of size bytes whose every byte depends on its offset, so that a byte written at the
// wrong place changes the MD5.
void MakeTestFile(const std::string& path, int64_t size, uint32_t seed = 1);
std::string FileMd5(const std::string& path);  // lower-case hex; "" when unreadable
int64_t FileSizeOf(const std::string& path);   // -1 when missing

// The start of a command ("env" and its settings) that runs a program in a throw-away root:
// machine root root/sys, home root/home, and none of the user folders or invoking user of the
// test's own environment.
std::vector<std::string> InThrowAwayRoot(const std::string& root);

// A self-signed certificate for 127.0.0.1 and localhost, made with the openssl program.
TCertificate MakeCertificate(const std::string& folder);

// The fixture server of tests/fixtures/fault_server.py (see that file for the fault switches).
class TFaultServer {
 public:
  explicit TFaultServer(const std::string& root, const TCertificate* certificate = nullptr,
                        const std::string& proxyAuth = "");
  bool Started() const { return FHttpPort > 0; }
  int HttpPort() const { return FHttpPort; }
  int HttpsPort() const { return FHttpsPort; }
  std::string Url(const std::string& pathAndQuery) const;
  std::string HttpsUrl(const std::string& pathAndQuery) const;
  struct TRequest {
    std::string Method, Path, Range, ProxyAuth;
    int Port{0};
  };
  std::vector<TRequest> Requests() const;
  // Range headers ("" for none) of the requests whose path (with query) equals path.
  std::vector<std::string> RangesOf(const std::string& path) const;

 private:
  TTempFolder FFolder;
  TChildProcess FProcess;
  int FHttpPort{0}, FHttpsPort{0};
};

// The byte ranges ("bytes=a-b") that a download of size bytes in parts ranges requests.
std::vector<std::string> ExpectedRanges(int64_t size, int parts);

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo/ChildProcess.h"
#include "tools/demo/TempFolder.h"

// A self-signed certificate for 127.0.0.1 and localhost (see MakeCertificate of the tests).
struct TCertificate {
  std::string CertFile, KeyFile;  // CertFile doubles as the CA file of the clients
};

// nginx with its own configuration, logs and temporary paths in a temporary folder. It serves
// Root at / over HTTP (byte ranges included) and, with a certificate, over HTTPS; under /slow/
// the same files at a limited rate per connection (nginx lets the first second's worth through
// at once). The access log has one line per request: "URI|Range header|status|bytes".
class TNginxServer {
 public:
  explicit TNginxServer(const std::string& root, const TCertificate* certificate = nullptr,
                        int64_t slowRate = 200 * 1024);
  ~TNginxServer();
  bool Started() const { return FStarted; }
  int HttpPort() const { return FHttpPort; }
  int HttpsPort() const { return FHttpsPort; }
  std::string Url(const std::string& path) const;       // http://127.0.0.1:port/path
  std::string HttpsUrl(const std::string& path) const;  // https://127.0.0.1:port/path
  // Range header values of the requests for uri, in log order ("-" for none).
  std::vector<std::string> RangesOf(const std::string& uri) const;
  std::vector<std::string> AccessLog() const;
  const std::string& ErrorText() const { return FError; }

 private:
  TTempFolder FFolder{"qvb-nginx"};
  TChildProcess FProcess;
  int FHttpPort{0}, FHttpsPort{0};
  bool FStarted{false};
  std::string FError;
};

#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/demo/ChildProcess.h"
#include "tools/demo/NginxServer.h"
#include "tools/demo/TempFolder.h"

// The product API fixture of tests/fixtures/api_server.py on 127.0.0.1 over HTTPS with the
// test's certificate. It checks every request byte for byte and answers by the first path
// segment (see that file for the modes); stopped by the destructor.
class TApiServer {
 public:
  explicit TApiServer(const TCertificate& certificate);
  bool Started() const { return FPort > 0; }
  // The API base URL whose answers come in mode: "https://127.0.0.1:PORT/MODE".
  std::string BaseUrl(const std::string& mode) const;
  // The redirect base the fixture answers in mode.
  static std::string RedirectBase(const std::string& mode) { return "redirect.fixture.test/" + mode; }
  struct TRequest {
    std::string Path, Error;
    nlohmann::json Request;  // the descrambled request object (null when a check failed first)
  };
  std::vector<TRequest> Requests() const;

 private:
  TTempFolder FFolder;
  TChildProcess FProcess;
  int FPort{0};
};

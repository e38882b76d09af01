#include "tests/integration/ApiServer.h"

#include <cstdio>

#include "tests/integration/TestServers.h"

TApiServer::TApiServer(const TCertificate& certificate) : FFolder("qvb-api") {
  const std::vector<std::string> argv = {
      "python3", std::string(QVB_SOURCE_DIR) + "/tests/fixtures/api_server.py",
      "--cert",  certificate.CertFile,
      "--key",   certificate.KeyFile,
      "--log",   FFolder / "requests.log"};
  if (!FProcess.Start(argv, true, FFolder / "stderr.log")) return;
  const std::string line = ReadLineWithTimeout(FProcess.StdoutFd(), 10000);
  int port = 0;
  if (std::sscanf(line.c_str(), "https=%d", &port) == 1) FPort = port;
}

std::string TApiServer::BaseUrl(const std::string& mode) const {
  return "https://127.0.0.1:" + std::to_string(FPort) + "/" + mode;
}

std::vector<TApiServer::TRequest> TApiServer::Requests() const {
  std::vector<TRequest> requests;
  for (const auto& line : ReadFileLines(FFolder / "requests.log")) {
    const auto entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_discarded()) continue;
    requests.push_back(TRequest{entry.value("path", ""), entry.value("error", ""), entry["request"]});
  }
  return requests;
}

#include "tests/integration/TestServers.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#ifndef QVB_SOURCE_DIR
#error "QVB_SOURCE_DIR must name the source tree"
#endif

namespace fs = std::filesystem;

// ---- files ----

void MakeTestFile(const std::string& path, int64_t size, uint32_t seed) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> block(1 << 16);
  uint64_t state = 0x9E3779B97F4A7C15ull * (seed + 1);
  for (int64_t done = 0; done < size;) {
    const int64_t n = std::min<int64_t>(int64_t(block.size()), size - done);
    for (int64_t i = 0; i < n; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      block[i] = char(state >> 24);
    }
    out.write(block.data(), n);
    done += n;
  }
}

std::vector<std::string> InThrowAwayRoot(const std::string& root) {
  return {"env",
          "-u",
          "XDG_CONFIG_HOME",
          "-u",
          "XDG_DATA_HOME",
          "-u",
          "SUDO_UID",
          "-u",
          "PKEXEC_UID",
          "QVB_SYSROOT=" + root + "/sys",
          "HOME=" + root + "/home"};
}

std::string FileMd5(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  std::vector<char> block(1 << 20);
  while (in) {
    in.read(block.data(), std::streamsize(block.size()));
    if (in.gcount() > 0) EVP_DigestUpdate(context, block.data(), size_t(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (unsigned i = 0; i < length; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

int64_t FileSizeOf(const std::string& path) {
  std::error_code error;
  auto size = fs::file_size(path, error);
  return error ? -1 : int64_t(size);
}

TCertificate MakeCertificate(const std::string& folder) {
  TCertificate certificate{folder + "/cert.pem", folder + "/key.pem"};
  TChildProcess openssl;
  openssl.Start({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
                 certificate.KeyFile, "-out", certificate.CertFile},
                false, folder + "/openssl.log");
  openssl.Wait();
  return certificate;
}

// ---- the fixture server ----

TFaultServer::TFaultServer(const std::string& root, const TCertificate* certificate,
                           const std::string& proxyAuth) {
  std::vector<std::string> argv = {"python3", std::string(QVB_SOURCE_DIR) + "/tests/fixtures/fault_server.py",
                                   "--root",  root,
                                   "--log",   FFolder / "requests.log"};
  if (certificate) argv.insert(argv.end(), {"--cert", certificate->CertFile, "--key", certificate->KeyFile});
  if (!proxyAuth.empty()) argv.insert(argv.end(), {"--proxy-auth", proxyAuth});
  if (!FProcess.Start(argv, true, FFolder / "stderr.log")) return;
  std::string line = ReadLineWithTimeout(FProcess.StdoutFd(), 10000);
  int http = 0, https = 0;
  if (std::sscanf(line.c_str(), "http=%d https=%d", &http, &https) == 2) {
    FHttpPort = http;
    FHttpsPort = https;
  }
}

std::string TFaultServer::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(FHttpPort) + pathAndQuery;
}

std::string TFaultServer::HttpsUrl(const std::string& pathAndQuery) const {
  return "https://127.0.0.1:" + std::to_string(FHttpsPort) + pathAndQuery;
}

std::vector<TFaultServer::TRequest> TFaultServer::Requests() const {
  std::vector<TRequest> requests;
  for (const auto& line : ReadFileLines(FFolder / "requests.log")) {
    auto entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_discarded()) continue;
    auto text = [&](const char* key) {
      return entry[key].is_string() ? entry[key].get<std::string>() : std::string();
    };
    requests.push_back(TRequest{text("method"), text("path"), text("range"), text("proxy_auth"),
                                entry["port"].is_number() ? entry["port"].get<int>() : 0});
  }
  return requests;
}

std::vector<std::string> TFaultServer::RangesOf(const std::string& path) const {
  std::vector<std::string> ranges;
  for (const auto& request : Requests())
    if (request.Path == path) ranges.push_back(request.Range);
  return ranges;
}

std::vector<std::string> ExpectedRanges(int64_t size, int parts) {
  std::vector<std::string> ranges;
  const int64_t partSize = size / parts;
  for (int i = 0; i < parts; ++i) {
    const int64_t start = i * (partSize + 1);
    const int64_t end = i == parts - 1 ? size : start + partSize;
    ranges.push_back("bytes=" + std::to_string(start) + "-" + std::to_string(end));
  }
  return ranges;
}

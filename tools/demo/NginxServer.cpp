#include "tools/demo/NginxServer.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A path as one nginx parameter: in double quotes, so that a blank or a ';' in a temporary
// folder's name does not end it.
std::string Quoted(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

TNginxServer::TNginxServer(const std::string& root, const TCertificate* certificate, int64_t slowRate) {
  const std::string& dir = FFolder.Path();
  // The ports are free when chosen; another process may take one before nginx binds it, so a
  // failed start is retried with new ones.
  for (int attempt = 0; attempt < 5 && !FStarted; ++attempt) {
    FHttpPort = FreePort();
    FHttpsPort = certificate ? FreePort() : 0;
    std::ostringstream conf;
    // As root the workers would switch to "nobody", who cannot read the caller's private folders.
    if (geteuid() == 0) conf << "user root root;\n";
    conf << "worker_processes 1;\n"
         << "error_log " << Quoted(dir + "/error.log") << " warn;\n"
         << "pid " << Quoted(dir + "/nginx.pid") << ";\n"
         << "events { worker_connections 256; }\n"
         << "http {\n"
         << "  log_format ranges '$request_uri|$http_range|$status|$body_bytes_sent';\n"
         << "  access_log " << Quoted(dir + "/access.log") << " ranges;\n"
         << "  client_body_temp_path " << Quoted(dir + "/body") << ";\n  proxy_temp_path "
         << Quoted(dir + "/proxy") << ";\n  fastcgi_temp_path " << Quoted(dir + "/fastcgi")
         << ";\n  uwsgi_temp_path " << Quoted(dir + "/uwsgi") << ";\n  scgi_temp_path "
         << Quoted(dir + "/scgi") << ";\n"
         << "  sendfile on;\n  default_type application/octet-stream;\n"
         << "  server {\n    listen 127.0.0.1:" << FHttpPort << ";\n    root " << Quoted(root) << ";\n"
         << "    location /slow/ { alias " << Quoted(root + "/") << "; limit_rate " << slowRate
         << "; }\n  }\n";
    if (certificate)
      conf << "  server {\n    listen 127.0.0.1:" << FHttpsPort << " ssl;\n    root " << Quoted(root) << ";\n"
           << "    ssl_certificate " << Quoted(certificate->CertFile) << ";\n"
           << "    ssl_certificate_key " << Quoted(certificate->KeyFile) << ";\n  }\n";
    conf << "}\n";
    std::ofstream(dir + "/nginx.conf") << conf.str();
    // NOTE: an ordinary user's PATH on Debian lacks /usr/sbin, where the nginx packages put it.
    auto start = [&](const std::string& program) {
      return FProcess.Start({program, "-p", dir, "-c", dir + "/nginx.conf", "-g", "daemon off;"}, false,
                            dir + "/stderr.log");
    };
    if (!start("nginx") && !start("/usr/sbin/nginx")) {
      FError = "nginx could not be started";
      return;
    }
    for (int i = 0; i < 250 && FProcess.Running(); ++i) {
      if (PortOpen(FHttpPort) && (!certificate || PortOpen(FHttpsPort))) {
        FStarted = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!FStarted) {
      FError = ReadFileText(dir + "/stderr.log") + ReadFileText(dir + "/error.log");
      FProcess.Stop();
    }
  }
}

TNginxServer::~TNginxServer() {
  FProcess.Stop(SIGQUIT);
}

std::string TNginxServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(FHttpPort) + "/" + path;
}

std::string TNginxServer::HttpsUrl(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(FHttpsPort) + "/" + path;
}

std::vector<std::string> TNginxServer::AccessLog() const {
  return ReadFileLines(FFolder / "access.log");
}

std::vector<std::string> TNginxServer::RangesOf(const std::string& uri) const {
  std::vector<std::string> ranges;
  for (const auto& line : AccessLog()) {
    size_t bar = line.find('|');
    if (line.substr(0, bar) != uri) continue;
    size_t next = line.find('|', bar + 1);
    ranges.push_back(line.substr(bar + 1, next - bar - 1));
  }
  return ranges;
}

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Installer/Downloader/Engine/Downloader.h"
#include "platform/EventLoop.h"
#include "tools/qvbtool/Verb.h"

// qvbtool fetch URL FILE [--parts N] [--no-state] [--timeout S] [--md5 HEX] [--ca FILE]
//
// One download through the installer's package downloader into FILE, with the state file
// FILE.dat unless --no-state: it resumes when both files exist, retries and restarts as the
// installer does, and falls back to the system proxy (http_proxy) only when a direct
// download fails. With --md5 the file is verified. Progress goes to standard error when that
// is a terminal; the last line on standard output is "finished: true|false CODE". Exit code 0
// only for "finished: true 0".

namespace {

bool ParseNumber(const std::string& text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end && *end == 0;
}

void DrawProgress(double percent, double speed, int64_t received, int64_t size) {
  const int width = 30;
  percent = std::min(100.0, std::max(0.0, percent));
  const int filled = int(percent * width / 100.0);
  std::string bar(size_t(filled), '#');
  bar.resize(size_t(width), '.');
  // The speed is in kilobits per second.
  const double megabytesPerSecond = speed * 1000.0 / 8.0 / 1e6;
  std::fprintf(stderr, "\r[%s] %5.1f%%  %8.2f MB/s  %lld/%lld bytes ", bar.c_str(), percent,
               megabytesPerSecond, static_cast<long long>(received), static_cast<long long>(size));
  std::fflush(stderr);
}

int RunFetch(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  long long parts = 4, timeout = 30;
  bool noState = false;
  std::string caFile, md5;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](long long& out) { return i + 1 < args.size() && ParseNumber(args[++i], out); };
    auto text = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (arg == "--parts") {
      if (!value(parts) || parts <= 0 || parts > 64)
        return UsageError("fetch: --parts expects a number from 1 to 64");
    } else if (arg == "--timeout") {
      if (!value(timeout) || timeout <= 0 || timeout > 86400)
        return UsageError("fetch: --timeout expects seconds from 1 to 86400");
    } else if (arg == "--no-state") {
      noState = true;
    } else if (arg == "--ca") {
      if (!text(caFile)) return UsageError("fetch: --ca expects a file");
    } else if (arg == "--md5") {
      if (!text(md5) || md5.size() != 32 ||
          md5.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return UsageError("fetch: --md5 expects 32 hexadecimal digits");
    } else if (arg.rfind("--", 0) == 0) {
      return UsageError("fetch: unknown option '" + arg + "'");
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return UsageError("fetch: expected URL FILE");
  if (positional[0].size() < 2 || positional[1].size() < 2)
    return UsageError("fetch: URL and FILE need two characters");

  TEventLoop& loop = TEventLoop::Main();
  TDownloader downloader(&loop);
  downloader.FPartCount = int32_t(parts);
  downloader.FTimeOut = uint32_t(timeout);
  downloader.FNoStateFile = noState;
  downloader.FCaFile = caFile;
  downloader.FCheckMD5 = !md5.empty();
  downloader.FMD5 = md5;
  const bool terminal = isatty(2) != 0;
  if (terminal)
    downloader.OnProgress = [&](int64_t, double speed, double percent, int64_t received) {
      DrawProgress(percent, speed, received, downloader.GetContentLength());
    };
  bool finished = false;
  bool success = false;
  int code = -1;
  downloader.OnFinished = [&](bool ok, int result, const std::string&) {
    // The first report ends the run; a failure may follow a restart that itself failed.
    if (finished) return;
    finished = true;
    success = ok;
    code = result;
    loop.Post([&] { loop.Quit(); });
  };
  try {
    downloader.Start(positional[1], positional[0]);
  } catch (const std::exception& e) {
    std::cerr << "qvbtool: fetch: " << e.what() << "\n";
    finished = true;
  }
  if (!finished) loop.Exec();
  if (terminal) std::fprintf(stderr, "\n");
  std::cout << "finished: " << (success ? "true" : "false") << " " << code << std::endl;
  return success && code == 0 ? 0 : 1;
}

TVerbRegistration reg{
    "fetch",
    "fetch URL FILE [--parts N] [--no-state] [--timeout S] [--md5 HEX] [--ca FILE]\n"
    "                                             download as the installer does (state file FILE.dat)",
    RunFetch};

}  // namespace

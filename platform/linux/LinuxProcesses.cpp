#include "platform/linux/LinuxProcesses.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/linux/LinuxFileUri.h"
#include "platform/linux/LinuxPidfdWatch.h"
#include "platform/linux/LinuxSpawn.h"

namespace {

bool IsUrl(const std::string& target) {
  // A scheme of two or more characters before ':' ("https:", "mailto:", "file:").
  const size_t colon = target.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = target[i];
    const bool ok =
        std::isalpha(static_cast<unsigned char>(c)) ||
        (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

// The local file a shell-open target names, empty for other URLs.
std::string LocalFileOf(const std::string& target, const std::string& folder) {
  std::string path;
  if (IsUrl(target)) {
    path = FilePathOfUri(target);
    if (path.empty()) return std::string();
  } else {
    path = target;
  }
  if (!path.empty() && path.front() != '/' && !folder.empty()) path = folder + "/" + path;
  return path;
}

bool Reaped(pid_t pid, int& exitCode) {
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid, &status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == 0) return false;
  if (result < 0) {
    exitCode = -1;  // not (or no longer) our child
    return true;
  }
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return true;
}

}  // namespace

void TChildReaper::Reap() {
  for (size_t i = 0; i < FPids.size();) {
    int code = 0;
    if (Reaped(FPids[i], code)) {
      FPids.erase(FPids.begin() + long(i));
    } else {
      ++i;
    }
  }
}

TLinuxProcess::~TLinuxProcess() {
  if (FOutputFd >= 0) ::close(FOutputFd);
  if (!FDone) FReaper->Adopt(FPid);
}

bool TLinuxProcess::IsRunning() {
  ReadOutput();
  if (!FDone && Reaped(FPid, FExitCode)) {
    FDone = true;
    // What the child wrote before it ended is in the pipe now; a program it left running
    // that still holds the pipe is not waited for.
    ReadOutput();
    if (FOutputFd >= 0) ::close(FOutputFd);
    FOutputFd = -1;
  }
  return !FDone;
}

void TLinuxProcess::ReadOutput() {
  if (FOutputFd < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(FOutputFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nothing more for now, or the end
    FOutput.append(buffer, std::min(size_t(n), kMaxOutput - std::min(kMaxOutput, FOutput.size())));
  }
}

std::string TLinuxProcess::Output() {
  IsRunning();
  return FOutput;
}

std::unique_ptr<TProcessWatch> TLinuxProcess::WatchExit(TEventLoop& loop, std::function<void()> onExit) {
  if (!FDone) {
    const int pidfd = TLinuxPidfdWatch::Open(FPid);
    if (pidfd >= 0) return std::make_unique<TLinuxPidfdWatch>(pidfd, loop, std::move(onExit));
    // NOTE: only a kernel without pidfd_open (ENOSYS) is expected here; any other failure
    // (no descriptor left) also polls, as a wait without a watch would never end.
  }
  return TProcess::WatchExit(loop, std::move(onExit));  // also reports an already reaped child
}

int TLinuxProcess::ExitCode() {
  IsRunning();
  return FExitCode;
}

int TLinuxProcesses::Spawn(const std::string& program, const std::vector<std::string>& args,
                           const std::string& folder, bool forUser, pid_t& pid, int stdoutFd) const {
  if (forUser && FUser) return SpawnProgramAsUser(program, args, folder, *FUser, pid, stdoutFd);
  return SpawnProgram(program, args, folder, pid, nullptr, stdoutFd);
}

std::unique_ptr<TProcess> TLinuxProcesses::Start(const TStartRequest& request, int* error) {
  FReaper->Reap();
  int output[2] = {-1, -1};
  if (request.CaptureOutput && ::pipe2(output, O_CLOEXEC) != 0) {
    if (error) *error = errno;
    return nullptr;
  }
  pid_t pid = 0;
  const int failure = Spawn(request.Executable, SplitWindowsCommandLine(request.Parameters), request.Folder,
                            request.ForUser, pid, output[1]);
  if (output[1] >= 0) ::close(output[1]);
  if (error) *error = failure;
  if (failure) {
    if (output[0] >= 0) ::close(output[0]);
    return nullptr;
  }
  if (output[0] >= 0) ::fcntl(output[0], F_SETFL, O_NONBLOCK);
  return std::make_unique<TLinuxProcess>(pid, FReaper, output[0]);
}

int TLinuxProcesses::ShellOpen(const TStartRequest& request) {
  FReaper->Reap();
  if (request.Executable.empty()) return 2;
  const std::string file = LocalFileOf(request.Executable, request.Folder);
  struct stat st {};
  if (!file.empty() && ::stat(file.c_str(), &st) != 0) return 2;
  pid_t pid = 0;
  if (Spawn("xdg-open", {request.Executable}, request.Folder, true, pid) != 0) return 31;
  FReaper->Adopt(pid);
  return 42;
}

void TLinuxProcesses::ExitNow() {
  ::_exit(0);
}

int TLinuxProcesses::CurrentPid() const {
  return int(::getpid());
}

std::string TLinuxProcesses::OwnExecutable() const {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

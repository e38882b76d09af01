#pragma once
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Processes.h"
#include "platform/linux/LinuxUser.h"

// Children this process no longer watches; they are reaped on later calls so that none
// stays a zombie for long.
class TChildReaper {
 public:
  void Adopt(pid_t pid) { FPids.push_back(pid); }
  void Reap();

 private:
  std::vector<pid_t> FPids;
};

class TLinuxProcess : public TProcess {
 public:
  // outputFd: the read end of the child's standard output (non-blocking, owned), or -1.
  TLinuxProcess(pid_t pid, std::shared_ptr<TChildReaper> reaper, int outputFd = -1)
      : FPid(pid), FReaper(std::move(reaper)), FOutputFd(outputFd) {}
  ~TLinuxProcess() override;
  bool IsRunning() override;
  // 259 (the Windows "still active" code) while running; 128 + signal for a killed child.
  int ExitCode() override;
  int Pid() const override { return int(FPid); }
  std::string Output() override;
  // Through the process's pidfd; the 10 ms poll only where the kernel has no pidfd_open.
  std::unique_ptr<TProcessWatch> WatchExit(TEventLoop& loop, std::function<void()> onExit) override;

 private:
  void ReadOutput();

  pid_t FPid;
  bool FDone{false};
  int FExitCode{259};
  std::shared_ptr<TChildReaper> FReaper;
  int FOutputFd{-1};
  std::string FOutput;
};

// Programs started with posix_spawn, the parameter string split by the Windows rules;
// documents and URLs opened with xdg-open. Run as root for an invoking user, the programs
// started for the user and every shell open run as that user.
class TLinuxProcesses : public TProcesses {
 public:
  void SetInvokingUser(const TLinuxUser& user) { FUser = user; }

  std::unique_ptr<TProcess> Start(const TStartRequest& request, int* error = nullptr) override;
  // 42 once xdg-open runs, 31 when it cannot be started, 2 when a local file is missing.
  int ShellOpen(const TStartRequest& request) override;
  [[noreturn]] void ExitNow() override;
  int CurrentPid() const override;
  std::string OwnExecutable() const override;  // /proc/self/exe
  bool RaisedForUser() const override { return FUser.has_value(); }

 private:
  int Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            bool forUser, pid_t& pid, int stdoutFd = -1) const;

  std::shared_ptr<TChildReaper> FReaper{std::make_shared<TChildReaper>()};
  std::optional<TLinuxUser> FUser;
};

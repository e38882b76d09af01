#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A child process started through the platform's spawn (PATH searched, signal state reset);
// stopped (SIGTERM, then SIGKILL) when destroyed.
// The peers of the integration tests and of `qvbtool demo` (nginx, the fixture server) run as
// such children.
class TChildProcess {
 public:
  TChildProcess() = default;
  ~TChildProcess() { Stop(); }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  // stdoutPipe: the child's standard output is readable through StdoutFd() (its standard input
  // is then /dev/null); stderrFile: its standard error goes into that file.
  bool Start(const std::vector<std::string>& argv, bool stdoutPipe = false,
             const std::string& stderrFile = "");
  void Stop(int signal = 15);
  bool Running();
  int Wait();  // the exit status as waitpid reports it
  pid_t Pid() const { return FPid; }
  int StdoutFd() const { return FStdout; }

 private:
  pid_t FPid{-1};
  int FStdout{-1};
};

// Reads one line from fd, waiting at most timeoutMs; "" on time-out or end.
std::string ReadLineWithTimeout(int fd, int timeoutMs);
// Whether something accepts connections on 127.0.0.1:port.
bool PortOpen(int port);
int FreePort();

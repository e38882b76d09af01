/*
 * Wraps one spawned child and the pipe of its standard output. Start spawns it through
 * SpawnProgram and keeps the pipe's read end. Running polls without blocking and Wait blocks; both
 * reap the child and clear FPid, so every later call sees no process. Stop signals, waits, then
 * kills. The free functions read a line before a deadline and probe or pick loopback ports.
 */
#include "tools/demo/ChildProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/linux/LinuxSpawn.h"

bool TChildProcess::Start(const std::vector<std::string>& argv, bool stdoutPipe,
                          const std::string& stderrFile) {
  if (argv.empty()) return false;
  int pipeFds[2] = {-1, -1};
  // Without stdoutPipe both ends stay -1, and -1 is what reaches SpawnProgram and FStdout.
  if (stdoutPipe && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  const std::vector<std::string> args(argv.begin() + 1, argv.end());
  const int result = SpawnProgram(argv[0], args, "", FPid, nullptr, pipeFds[1], stderrFile);
  // The parent drops its copy of the write end, so reads on FStdout reach end of file once the
  // child's copies are gone.
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  FStdout = pipeFds[0];
  // A failed start leaves FPid at -1, so Running, Wait and Stop treat the object as never started.
  if (result != 0) FPid = -1;
  return result == 0;
}

bool TChildProcess::Running() {
  if (FPid <= 0) return false;
  int status = 0;
  // A reaped pid cannot be waited for again, hence the reset.
  if (waitpid(FPid, &status, WNOHANG) == FPid) {
    FPid = -1;
    return false;
  }
  return true;
}

int TChildProcess::Wait() {
  int status = -1;
  if (FPid > 0) waitpid(FPid, &status, 0);
  FPid = -1;
  return status;
}

void TChildProcess::Stop(int signal) {
  if (FPid > 0) {
    kill(FPid, signal);
    // 100 checks 20 ms apart give the child about two seconds to exit before SIGKILL.
    for (int i = 0; i < 100 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      Wait();
    }
  }
  if (FStdout >= 0) close(FStdout);
  FStdout = -1;
}

// Reads one byte at a time so nothing after the newline is consumed; a line cut off by the
// deadline or by end of stream is dropped.
std::string ReadLineWithTimeout(int fd, int timeoutMs) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

bool PortOpen(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool open = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return open;
}

// Binding to port 0 lets the kernel choose; the socket is then closed, so the port is only known
// free at that moment.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

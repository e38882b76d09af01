#pragma once
// An X server for tests: Xvfb on a display number it picks itself (-displayfd), made the
// process's DISPLAY, and the programs a test runs on it (window manager, compositing manager),
// all stopped again by Stop or the destructor.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class TXvfbServer {
 public:
  ~TXvfbServer() { Stop(); }

  // extra: more arguments of the server. Fails the test when it does not start.
  void Start(std::vector<std::string> extra = {}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1280x800x24",
                                     "-nolisten", "tcp",        "-noreset"};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t server = Spawn(args, fds[0]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_GT(server, 0);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("QVB_HEADLESS");
  }

  // Starts a program on the display (its own process group); -1 when it cannot be started.
  pid_t Spawn(const std::vector<std::string>& args, int closeInChild = -1) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      if (closeInChild >= 0) close(closeInChild);
      setpgid(0, 0);
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    FChildren.push_back(pid);
    return pid;
  }

  // What a shell command writes to its standard output.
  static std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[1024];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
      pclose(pipe);
    }
    return text;
  }

  // Stops the programs, the server last.
  void Stop() {
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
      kill(-*it, SIGTERM);
      waitpid(*it, nullptr, 0);
    }
    FChildren.clear();
  }

 private:
  std::vector<pid_t> FChildren;
};

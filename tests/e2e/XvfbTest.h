#pragma once
// A fixture for tests against a real X server: each test starts its own Xvfb (a display number
// the server picks), reaches it through CreateWindowSystem as the installer does, and acts on it
// with xprop, xwininfo and xdotool (XTEST input, as from a keyboard and mouse).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"

class TXvfbTest : public ::testing::Test {
 protected:
  // extra: more arguments of the server.
  void StartServer(std::vector<std::string> extra = {}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FServer = fork();
    ASSERT_GE(FServer, 0);
    if (FServer == 0) {
      close(fds[0]);
      setpgid(0, 0);
      std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                       "-screen",   "0",          "1280x800x24",
                                       "-nolisten", "tcp",        "-noreset"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("Xvfb", argv.data());
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("QVB_HEADLESS");
  }

  void TearDown() override {
    FWindows.reset();
    if (FServer > 0) {
      kill(-FServer, SIGTERM);
      waitpid(FServer, nullptr, 0);
    }
  }

  void Connect() {
    FWindows = CreateWindowSystem(FLoop);
    ASSERT_EQ(FWindows->Name(), "x11");
  }

  static std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[1024];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
      pclose(pipe);
    }
    return text;
  }

  static void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // A shown, focused window at (100, 100) that records its input.
  std::unique_ptr<TNativeWindow> InputWindow() {
    TWindowParams params;
    params.Bounds = {100, 100, 200, 150};
    params.Title = "input";
    auto window = FWindows->CreateNativeWindow(params);
    window->OnMouseDown = [this](const TMouseEvent& e) {
      FTrace += "down " + std::to_string(e.X) + "," + std::to_string(e.Y) + " x" +
                std::to_string(e.ClickCount) + ((e.Shift & ssDouble) ? " double" : "") + "\n";
    };
    window->OnMouseWheel = [this](const TMouseEvent& e) {
      FTrace += "wheel " + std::to_string(e.WheelDelta) + "\n";
    };
    window->OnKeyDown = [this](const TKeyEvent& e) { FTrace += "key " + std::to_string(e.Key) + "\n"; };
    window->OnKeyChar = [this](const TKeyEvent& e) { FTrace += "char " + e.Text + "\n"; };
    window->Show(true);
    FLoop.PumpFor(300);
    return window;
  }

  pid_t FServer{-1};
  TEventLoop FLoop;
  std::unique_ptr<TWindowSystem> FWindows;
  std::string FTrace;
};

#pragma once
// A fixture for tests against a real X server: each test starts its own Xvfb (a display number
// the server picks, see TXvfbServer), reaches it through CreateWindowSystem as the installer
// does, and acts on it with xprop, xwininfo and xdotool (XTEST input, as from a keyboard and mouse).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "tests/e2e/XvfbServer.h"

class TXvfbTest : public ::testing::Test {
 protected:
  // extra: more arguments of the server.
  void StartServer(std::vector<std::string> extra = {}) { FServer.Start(std::move(extra)); }

  void TearDown() override {
    FWindows.reset();
    FServer.Stop();
  }

  void Connect() {
    FWindows = CreateWindowSystem(FLoop);
    ASSERT_EQ(FWindows->Name(), "x11");
  }

  static std::string Output(const std::string& command) { return TXvfbServer::Output(command); }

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

  TXvfbServer FServer;
  TEventLoop FLoop;
  std::unique_ptr<TWindowSystem> FWindows;
  std::string FTrace;
};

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

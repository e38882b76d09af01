#pragma once
// A fixture base for tests of windows: a headless screen on an event loop with a manual clock,
// both installed as the process's own for the test's life, and a guard that fails a test whose
// modal loop never ends instead of hanging the run.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/HeadlessWindowSystem.h"

class THeadlessScreenTest : public ::testing::Test {
 protected:
  THeadlessScreenTest() {
    PreviousLoop = TEventLoop::SetMain(&Loop);
    auto system = std::make_unique<THeadlessWindowSystem>(Loop);
    Screen = system.get();
    PreviousSystem = TWindowSystem::Install(std::move(system));
    Loop.SingleShot(60000, [this] {
      ADD_FAILURE() << "the loop did not end";
      Loop.Quit(-1);
    });
  }
  ~THeadlessScreenTest() override {
    TWindowSystem::Install(std::move(PreviousSystem));
    TEventLoop::SetMain(PreviousLoop);
  }

  TManualClock Clock;
  TEventLoop Loop{&Clock};
  THeadlessWindowSystem* Screen{};

 private:
  TEventLoop* PreviousLoop{};
  std::unique_ptr<TWindowSystem> PreviousSystem;
};

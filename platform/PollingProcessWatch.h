#pragma once
#include <cstdint>
#include <functional>

#include "platform/EventLoop.h"
#include "platform/ProcessWatch.h"

class TProcess;

// Asks the process every kIntervalMs, on a repeating timer of the loop, whether it still runs:
// the watch where the system gives no exit notification, and the one of fake processes, so a
// test's manual clock drives it.
class TPollingProcessWatch : public TProcessWatch {
 public:
  static constexpr int64_t kIntervalMs = 10;
  TPollingProcessWatch(TProcess& process, TEventLoop& loop, std::function<void()> onExit);
  ~TPollingProcessWatch() override;

 private:
  void Poll();

  TProcess& FProcess;
  TEventLoop& FLoop;
  std::function<void()> FOnExit;
  TEventLoop::TTimerId FTimer{0};
};

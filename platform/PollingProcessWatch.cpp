/*
 * Watches for a process's exit by polling IsRunning() on a repeating loop timer and calls the exit
 * handler once.
 */
#include "platform/PollingProcessWatch.h"

#include "platform/Processes.h"

TPollingProcessWatch::TPollingProcessWatch(TProcess& process, TEventLoop& loop, std::function<void()> onExit)
    : FProcess(process), FLoop(loop), FOnExit(std::move(onExit)) {
  // The lambda captures this, which is why the destructor must kill the timer.
  FTimer = FLoop.SetTimer(kIntervalMs, [this] { Poll(); });
}

TPollingProcessWatch::~TPollingProcessWatch() {
  if (FTimer) FLoop.KillTimer(FTimer);
}

void TPollingProcessWatch::Poll() {
  if (FProcess.IsRunning()) return;
  // The timer is stopped before the handler runs so it cannot fire again. FTimer is zeroed so the
  // destructor skips a second KillTimer.
  FLoop.KillTimer(FTimer);
  FTimer = 0;
  // The handler may destroy this watch.
  const std::function<void()> onExit = FOnExit;
  if (onExit) onExit();
}

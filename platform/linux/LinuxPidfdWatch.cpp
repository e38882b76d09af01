/*
 * Watches a pidfd through the event loop and calls the exit handler once, the first time the
 * descriptor turns readable; the loop watch is dropped before the call, and the pidfd is closed
 * when the object goes.
 */
#include "platform/linux/LinuxPidfdWatch.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

TLinuxPidfdWatch::TLinuxPidfdWatch(int pidfd, TEventLoop& loop, std::function<void()> onExit)
    : FFd(pidfd), FLoop(loop), FOnExit(std::move(onExit)) {
  FWatch = FLoop.WatchFd(FFd, TEventLoop::fdRead, [this](int, int) { Ready(); });
}

TLinuxPidfdWatch::~TLinuxPidfdWatch() {
  if (FWatch) FLoop.Unwatch(FWatch);
  ::close(FFd);
}

int TLinuxPidfdWatch::Open(int pid) {
#ifdef SYS_pidfd_open
  return int(::syscall(SYS_pidfd_open, pid, 0));  // pidfds are close-on-exec
#else
  errno = ENOSYS;
  return -1;
#endif
}

void TLinuxPidfdWatch::Ready() {
  FLoop.Unwatch(FWatch);
  // Zeroed so that the destructor does not unwatch a second time.
  FWatch = 0;
  // The handler may destroy this watch.
  const std::function<void()> onExit = FOnExit;
  if (onExit) onExit();
}

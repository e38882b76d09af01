#pragma once
#include <functional>

#include "platform/EventLoop.h"
#include "platform/ProcessWatch.h"

// A process's exit seen through its pidfd, which becomes readable when the process ends: one
// descriptor watch of the loop, no polling. Owns the pidfd.
class TLinuxPidfdWatch : public TProcessWatch {
 public:
  TLinuxPidfdWatch(int pidfd, TEventLoop& loop, std::function<void()> onExit);
  ~TLinuxPidfdWatch() override;
  TLinuxPidfdWatch(const TLinuxPidfdWatch&) = delete;
  TLinuxPidfdWatch& operator=(const TLinuxPidfdWatch&) = delete;

  // A pidfd for pid (close-on-exec), or -1 with errno set; ENOSYS on kernels before 5.3.
  static int Open(int pid);

 private:
  void Ready();

  int FFd;
  TEventLoop& FLoop;
  std::function<void()> FOnExit;
  TEventLoop::TWatchId FWatch{0};
};

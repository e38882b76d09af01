/*
 * Drives an sd-bus connection from the event loop. Each wake-up from the fd watch or the timeout
 * timer calls Update, which processes pending messages. Arm then re-reads the fd, the wanted
 * events and the next deadline from the bus. A shared alive flag, cleared in the destructor, lets
 * callbacks still queued in the loop see that the object is gone.
 */
#include "platform/linux/DBusConnection.h"

#include <poll.h>
#include <time.h>

#include <cstdint>

std::unique_ptr<TDBusConnection> TDBusConnection::OpenSession(TEventLoop& loop) {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0 || !bus) return nullptr;
  return std::unique_ptr<TDBusConnection>(new TDBusConnection(loop, bus));
}

TDBusConnection::TDBusConnection(TEventLoop& loop, sd_bus* bus) : FLoop(loop), FBus(bus) {
  Arm();
}

TDBusConnection::~TDBusConnection() {
  *FAlive = false;
  if (FWatch) FLoop.Unwatch(FWatch);
  if (FTimer) FLoop.KillTimer(FTimer);
  sd_bus_flush_close_unref(FBus);
}

void TDBusConnection::Process() {
  // Each call handles at most one message; a positive answer means more may be waiting.
  for (int i = 0; i < 256; ++i)
    if (sd_bus_process(FBus, nullptr) <= 0) break;
}

void TDBusConnection::Update() {
  Process();
  Arm();
}

void TDBusConnection::Arm() {
  const int fd = sd_bus_get_fd(FBus);
  const int busEvents = sd_bus_get_events(FBus);
  if (fd < 0 || busEvents < 0) {
    // The connection is gone: nothing more will arrive.
    if (FWatch) FLoop.Unwatch(FWatch);
    FWatch = 0;
    return;
  }
  int events = 0;
  if (busEvents & POLLIN) events |= TEventLoop::fdRead;
  if (busEvents & POLLOUT) events |= TEventLoop::fdWrite;
  auto onReady = [this, alive = std::weak_ptr<bool>(FAlive)](int, int) {
    if (alive.lock()) Update();
  };
  if (!FWatch) {
    FWatch = FLoop.WatchFd(fd, events, onReady);
    FWatchEvents = events;
  } else if (events != FWatchEvents) {
    FLoop.ModifyWatch(FWatch, events);
    FWatchEvents = events;
  }
  if (FTimer) FLoop.KillTimer(FTimer);
  FTimer = 0;
  uint64_t dueUsec = UINT64_MAX;
  // The timeout is an absolute CLOCK_MONOTONIC time in microseconds, with UINT64_MAX meaning none.
  // The delay is rounded up to whole milliseconds, so 1500 µs left gives 2 ms, and a deadline
  // already passed gives 0.
  if (sd_bus_get_timeout(FBus, &dueUsec) >= 0 && dueUsec != UINT64_MAX) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowUsec = uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
    const int64_t delayMs = dueUsec > nowUsec ? int64_t((dueUsec - nowUsec + 999) / 1000) : 0;
    FTimer = FLoop.SingleShot(delayMs, [this, alive = std::weak_ptr<bool>(FAlive)] {
      if (!alive.lock()) return;
      FTimer = 0;
      Update();
    });
  }
}

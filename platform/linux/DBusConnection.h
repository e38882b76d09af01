#pragma once
#include <systemd/sd-bus.h>

#include <memory>

#include "platform/EventLoop.h"

// A connection to the session bus driven by the GUI event loop: the bus socket is watched for
// the events the library asks for and its next timeout runs on a loop timer, so messages are
// processed as they arrive, without a thread and without polling. Messages are processed (and
// their callbacks run) only from the loop, never inside a caller's request: after queuing
// messages call Arm, so that output still pending gets written when the socket takes it.
class TDBusConnection {
 public:
  // Opens the session bus named by DBUS_SESSION_BUS_ADDRESS; null when there is none.
  static std::unique_ptr<TDBusConnection> OpenSession(TEventLoop& loop);
  ~TDBusConnection();
  TDBusConnection(const TDBusConnection&) = delete;
  TDBusConnection& operator=(const TDBusConnection&) = delete;

  sd_bus* Bus() const { return FBus; }
  // Re-arms the watch and the timer for what the bus waits for now.
  void Arm();

 private:
  TDBusConnection(TEventLoop& loop, sd_bus* bus);
  void Process();
  // Processes what is ready, then re-arms.
  void Update();

  TEventLoop& FLoop;
  sd_bus* FBus;
  TEventLoop::TWatchId FWatch{0};
  int FWatchEvents{0};
  TEventLoop::TTimerId FTimer{0};
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};

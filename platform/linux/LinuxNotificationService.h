#pragma once
#include <systemd/sd-bus.h>

#include <map>
#include <memory>

#include "platform/NotificationService.h"

class TDBusConnection;

// Desktop notifications through org.freedesktop.Notifications on the session bus (opened with
// the first notification). Notify calls go out once the bus confirmed the subscriptions to the
// server's signals, so that no answer is missed. The server's id arrives with the answer to
// Notify; a Close asked before that is sent once the id is known.
class TLinuxNotificationService : public TNotificationService {
 public:
  static constexpr const char* kServerName = "org.freedesktop.Notifications";
  static constexpr const char* kServerPath = "/org/freedesktop/Notifications";

  TLinuxNotificationService();
  ~TLinuxNotificationService() override;
  uint32_t Show(const TNotification& notification) override;
  void Close(uint32_t handle) override;

 private:
  struct TShown {
    TNotification Waiting;  // until the Notify call is sent
    bool Sent{false};
    uint64_t Cookie{0};  // of the Notify call, until its answer arrives
    sd_bus_slot* Reply{nullptr};
    uint32_t ServerId{0};
    bool CloseAsked{false};
  };
  bool Connect();
  bool Send(uint32_t handle);
  static int OnMatchInstalled(sd_bus_message* reply, void* self, sd_bus_error* error);
  void SendClose(uint32_t serverId);
  uint32_t HandleOf(uint32_t serverId) const;
  static int OnNotifyReply(sd_bus_message* reply, void* self, sd_bus_error* error);
  static int OnClosedSignal(sd_bus_message* signal, void* self, sd_bus_error* error);
  static int OnActionSignal(sd_bus_message* signal, void* self, sd_bus_error* error);

  std::unique_ptr<TDBusConnection> FConnection;
  bool FOpened{false};
  int FMatchesPending{2};  // signal subscriptions the bus has not confirmed yet
  sd_bus_slot* FClosedSlot{nullptr};
  sd_bus_slot* FActionSlot{nullptr};
  std::map<uint32_t, TShown> FShown;  // by handle
  uint32_t FNextHandle{1};
};

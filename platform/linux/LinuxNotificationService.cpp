/*
 * Shows desktop notifications over the session bus and maps the server's ids back to the handles
 * Show gives out. Connect opens the bus once and asks for both signal subscriptions; Show stores
 * each notification in FShown and sends Notify only once FMatchesPending reaches 0, and until then
 * OnMatchInstalled sends the waiting ones. OnNotifyReply finds its entry by the call's cookie and
 * stores the server id. The signal handlers turn server ids into handles through HandleOf.
 */
#include "platform/linux/LinuxNotificationService.h"

#include <cstring>
#include <vector>

#include "platform/linux/DBusConnection.h"

TLinuxNotificationService::TLinuxNotificationService() = default;

TLinuxNotificationService::~TLinuxNotificationService() {
  // Dropping the match slots ends both subscriptions, so no signal handler runs with this object
  // gone.
  sd_bus_slot_unref(FClosedSlot);
  sd_bus_slot_unref(FActionSlot);
  // Notify answers still on their way must not reach this object.
  for (auto& [handle, shown] : FShown) sd_bus_slot_unref(shown.Reply);
}

bool TLinuxNotificationService::Connect() {
  if (!FOpened) {
    FOpened = true;
    FConnection = TDBusConnection::OpenSession(TEventLoop::Main());
    // Opened only once, so after a failure FConnection stays null and every later Show returns 0
    // without retrying.
    if (!FConnection) return false;
    // If either subscription cannot be requested, no confirmation is awaited: FMatchesPending
    // becomes 0 and Show sends at once.
    sd_bus* bus = FConnection->Bus();
    // Matched by path and interface: the signals carry the server's unique name, not kServerName.
    // Notifications wait for both matches: a server may answer at once.
    if (sd_bus_match_signal_async(bus, &FClosedSlot, nullptr, kServerPath, kServerName, "NotificationClosed",
                                  &OnClosedSignal, &OnMatchInstalled, this) < 0 ||
        sd_bus_match_signal_async(bus, &FActionSlot, nullptr, kServerPath, kServerName, "ActionInvoked",
                                  &OnActionSignal, &OnMatchInstalled, this) < 0)
      FMatchesPending = 0;
    FConnection->Arm();
  }
  return FConnection != nullptr;
}

uint32_t TLinuxNotificationService::Show(const TNotification& n) {
  if (!Connect()) return 0;
  const uint32_t handle = FNextHandle++;
  FShown[handle].Waiting = n;
  // A failed Send has already erased the entry, so the caller gets 0 and OnClosed is not called.
  if (FMatchesPending == 0 && !Send(handle)) return 0;
  return handle;
}

int TLinuxNotificationService::OnMatchInstalled(sd_bus_message*, void* data, sd_bus_error*) {
  auto& self = *static_cast<TLinuxNotificationService*>(data);
  // The count check keeps a confirmation that arrives after a failed request, when the count is
  // already 0, from sending twice.
  if (self.FMatchesPending > 0 && --self.FMatchesPending == 0) {
    // Handles are collected first because Send erases the entries it fails to send, which would
    // break this loop's iterator.
    std::vector<uint32_t> waiting;
    for (const auto& [handle, shown] : self.FShown)
      if (!shown.Sent) waiting.push_back(handle);
    for (uint32_t handle : waiting)
      if (!self.Send(handle) && self.OnClosed) self.OnClosed(handle, TNotificationEnd::Other);
  }
  return 0;
}

// Sends the Notify call of a waiting notification; false (and the notification is forgotten)
// when it cannot be sent.
bool TLinuxNotificationService::Send(uint32_t handle) {
  TShown& shown = FShown[handle];
  const TNotification& n = shown.Waiting;
  shown.Sent = true;
  sd_bus* bus = FConnection->Bus();
  sd_bus_message* m = nullptr;
  // Notify takes app name, replaced id (0 for a new one), icon, title, body, actions, hints and
  // timeout in this order.
  int r = sd_bus_message_new_method_call(bus, &m, kServerName, kServerPath, kServerName, "Notify");
  // The "default" action makes a click on the notification an ActionInvoked signal.
  if (r >= 0)
    r = sd_bus_message_append(m, "susss", n.AppName.c_str(), uint32_t(0), "", n.Title.c_str(),
                              n.Body.c_str());
  if (r >= 0) r = sd_bus_message_append(m, "as", 2, "default", "");
  if (r >= 0) r = sd_bus_message_append(m, "a{sv}", 0);
  if (r >= 0) r = sd_bus_message_append(m, "i", int32_t(n.TimeoutMs));
  if (r >= 0) r = sd_bus_call_async(bus, &shown.Reply, m, &OnNotifyReply, this, 0);
  // Read after the call is queued; OnNotifyReply matches the answer to this entry by that cookie.
  if (r >= 0) r = sd_bus_message_get_cookie(m, &shown.Cookie);
  sd_bus_message_unref(m);
  if (r < 0) {
    sd_bus_slot_unref(shown.Reply);
    FShown.erase(handle);
    return false;
  }
  FConnection->Arm();
  return true;
}

int TLinuxNotificationService::OnNotifyReply(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* self = static_cast<TLinuxNotificationService*>(data);
  uint64_t cookie = 0;
  if (sd_bus_message_get_reply_cookie(reply, &cookie) < 0) return 0;
  // Every reply arrives at this one callback, so the entry is found by searching for its cookie
  // among those still awaiting an answer.
  auto it = self->FShown.begin();
  while (it != self->FShown.end() && !(it->second.Reply && it->second.Cookie == cookie)) ++it;
  if (it == self->FShown.end()) return 0;
  // The slot of a call ends with its answer.
  it->second.Reply = sd_bus_slot_unref(it->second.Reply);
  uint32_t id = 0;
  // An error, an unreadable answer or id 0 drops the entry without calling OnClosed.
  if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "u", &id) < 0 || id == 0) {
    self->FShown.erase(it);
    return 0;
  }
  it->second.ServerId = id;
  if (it->second.CloseAsked) self->SendClose(id);
  return 0;
}

void TLinuxNotificationService::SendClose(uint32_t serverId) {
  sd_bus_call_method_async(FConnection->Bus(), nullptr, kServerName, kServerPath, kServerName,
                           "CloseNotification", nullptr, nullptr, "u", serverId);
  FConnection->Arm();
}

void TLinuxNotificationService::Close(uint32_t handle) {
  auto it = FShown.find(handle);
  // A repeated Close is ignored. An unsent notification is dropped and reported as Closed at once.
  // A sent one is only marked, and the close goes out now or from OnNotifyReply once the id
  // arrives.
  if (it == FShown.end() || it->second.CloseAsked) return;
  if (!it->second.Sent) {
    FShown.erase(it);
    if (OnClosed) OnClosed(handle, TNotificationEnd::Closed);
    return;
  }
  it->second.CloseAsked = true;
  if (it->second.ServerId) SendClose(it->second.ServerId);
}

uint32_t TLinuxNotificationService::HandleOf(uint32_t serverId) const {
  for (const auto& [handle, shown] : FShown)
    if (shown.ServerId == serverId) return handle;
  return 0;
}

int TLinuxNotificationService::OnClosedSignal(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto& self = *static_cast<TLinuxNotificationService*>(data);
  uint32_t id = 0, reason = 0;
  if (sd_bus_message_read(signal, "uu", &id, &reason) < 0) return 0;
  const uint32_t handle = self.HandleOf(id);
  if (!handle) return 0;  // another program's notification
  // Erased before OnClosed runs, so a Close made from the callback finds nothing.
  self.FShown.erase(handle);
  const TNotificationEnd end = reason == 1   ? TNotificationEnd::Expired
                               : reason == 2 ? TNotificationEnd::Dismissed
                               : reason == 3 ? TNotificationEnd::Closed
                                             : TNotificationEnd::Other;
  if (self.OnClosed) self.OnClosed(handle, end);
  return 0;
}

int TLinuxNotificationService::OnActionSignal(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto& self = *static_cast<TLinuxNotificationService*>(data);
  uint32_t id = 0;
  const char* key = nullptr;
  // The action key is not checked, so any action on one of these notifications counts as a click,
  // and the entry stays.
  if (sd_bus_message_read(signal, "us", &id, &key) < 0) return 0;
  const uint32_t handle = self.HandleOf(id);
  if (handle && self.OnClicked) self.OnClicked(handle);
  return 0;
}

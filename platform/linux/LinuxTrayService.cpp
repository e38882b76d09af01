#include "platform/linux/LinuxTrayService.h"

#include <unistd.h>

#include "platform/linux/DBusConnection.h"
#include "platform/linux/LinuxTrayItem.h"
#include "platform/x11/X11TrayItem.h"

TLinuxTrayService::TLinuxTrayService() = default;
TLinuxTrayService::~TLinuxTrayService() = default;

bool TLinuxTrayService::WatcherPresent() {
  if (!FConnection) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int present = 0;
  if (sd_bus_call_method(FConnection->Bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s",
                         TLinuxTrayItem::kWatcherName) >= 0)
    sd_bus_message_read(reply, "b", &present);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  FConnection->Arm();  // messages read while waiting get processed
  return present != 0;
}

// The path is chosen when the icon is added: a running StatusNotifierWatcher takes the item;
// without one an X system tray docks it; without either the item waits on the session bus for a
// watcher (and fails to show without a bus). The chosen path stays for the item's life: a
// watcher that comes later does not take over an icon docked in an X tray.
std::unique_ptr<TTrayItem> TLinuxTrayService::CreateItem(const std::string& id, const std::string& title) {
  if (!FOpened) {
    FOpened = true;
    FConnection = TDBusConnection::OpenSession(TEventLoop::Main());
  }
  if (!WatcherPresent()) {
    auto docked = std::make_unique<TX11TrayItem>(title);
    if (docked->TrayPresent()) return docked;
  }
  const std::string busName =
      "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(FNextItem++);
  return std::make_unique<TLinuxTrayItem>(FConnection.get(), busName, id, title);
}

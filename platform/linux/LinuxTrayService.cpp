#include "platform/linux/LinuxTrayService.h"

#include <unistd.h>

#include "platform/linux/DBusConnection.h"
#include "platform/linux/LinuxTrayItem.h"

TLinuxTrayService::TLinuxTrayService() = default;
TLinuxTrayService::~TLinuxTrayService() = default;

std::unique_ptr<TTrayItem> TLinuxTrayService::CreateItem(const std::string& id, const std::string& title) {
  if (!FOpened) {
    FOpened = true;
    FConnection = TDBusConnection::OpenSession(TEventLoop::Main());
  }
  const std::string busName =
      "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(FNextItem++);
  return std::make_unique<TLinuxTrayItem>(FConnection.get(), busName, id, title);
}

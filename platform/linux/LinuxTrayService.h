#pragma once
#include <memory>

#include "platform/TrayService.h"

class TDBusConnection;

// Tray items as StatusNotifierItems on the session bus (the connection opens with the first
// item and serves all of them), or docked in an X system tray where no watcher runs.
class TLinuxTrayService : public TTrayService {
 public:
  TLinuxTrayService();
  ~TLinuxTrayService() override;
  std::unique_ptr<TTrayItem> CreateItem(const std::string& id, const std::string& title) override;

 private:
  bool WatcherPresent();

  std::unique_ptr<TDBusConnection> FConnection;
  bool FOpened{false};
  int FNextItem{1};
};

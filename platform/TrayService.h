#pragma once
#include <memory>
#include <string>

#include "platform/TrayItem.h"

// Creates the items of the desktop's notification area.
class TTrayService {
 public:
  virtual ~TTrayService() = default;
  // id names the item to the tray (unique in the process); title is the application's name.
  virtual std::unique_ptr<TTrayItem> CreateItem(const std::string& id, const std::string& title) = 0;
};

#pragma once
#include <memory>
#include <vector>

#include "platform/TrayService.h"
#include "platform/fake/FakeTrayItem.h"

// Creates recording items; Items lists those alive, in creation order.
class TFakeTrayService : public TTrayService {
 public:
  std::unique_ptr<TTrayItem> CreateItem(const std::string& id, const std::string& title) override;
  const std::vector<TFakeTrayItem*>& Items() const { return FItems; }
  bool Available{true};  // for items created from now on

 private:
  friend class TFakeTrayItem;
  std::vector<TFakeTrayItem*> FItems;
};

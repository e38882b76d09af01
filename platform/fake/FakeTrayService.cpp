/*
 * Each new item copies the current Available flag. The service keeps a raw pointer, and the caller
 * owns the item.
 */
#include "platform/fake/FakeTrayService.h"

std::unique_ptr<TTrayItem> TFakeTrayService::CreateItem(const std::string& id, const std::string& title) {
  auto item = std::make_unique<TFakeTrayItem>(this);
  item->Id = id;
  item->Title = title;
  item->Available = Available;
  FItems.push_back(item.get());
  return item;
}

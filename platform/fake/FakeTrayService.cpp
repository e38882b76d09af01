#include "platform/fake/FakeTrayService.h"

#include <algorithm>

TFakeTrayItem::~TFakeTrayItem() {
  auto& items = FService->FItems;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

bool TFakeTrayItem::Show() {
  if (!Available) return false;
  Visible = true;
  ++Shows;
  return true;
}

std::unique_ptr<TTrayItem> TFakeTrayService::CreateItem(const std::string& id, const std::string& title) {
  auto item = std::make_unique<TFakeTrayItem>(this);
  item->Id = id;
  item->Title = title;
  item->Available = Available;
  FItems.push_back(item.get());
  return item;
}

/*
 * The destructor takes the item off its service's live list. Show succeeds only while Available
 * and counts each success.
 */
#include "platform/fake/FakeTrayItem.h"

#include <algorithm>

#include "platform/fake/FakeTrayService.h"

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

/*
 * Holds collection items as owned pointers made by the factory and routes every structural or item
 * change into Changed, which fires OnChange only outside a BeginUpdate/EndUpdate batch; the
 * ItemChanged, ItemMoved and BatchEnded hooks run before it.
 */
#include "public/rdcontrol/persistence/Collection.h"

#include <algorithm>

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TCollectionItem::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TCollectionItem>("TCollectionItem", &TPersistent::StaticClass()).Build();
  return info;
}

const TClassInfo& TCollection::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TCollection>("TCollection", &TPersistent::StaticClass()).Build();
  return info;
}

int TCollectionItem::Index() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

TPersistent* TCollectionItem::GetOwner() const {
  return FCollection;
}

void TCollectionItem::SetIndex(int index) {
  if (FCollection) FCollection->Move(FCollection->IndexOf(this), index);
}

void TCollectionItem::Changed() {
  if (FCollection) FCollection->Changed();
}

void TCollectionItem::ContentChanged() {
  if (!FCollection) return;
  // ItemChanged is skipped inside a batch; Changed still runs but suppresses itself there, so the
  // batch ends with a single OnChange.
  if (FCollection->FUpdateCount == 0) FCollection->ItemChanged(*this);
  FCollection->Changed();
}

TCollectionItem& TCollection::Add() {
  return Insert(Count());
}

TCollectionItem& TCollection::Insert(int index) {
  // Out-of-range positions are clamped, not rejected: with 3 items, Insert(-2) puts the item first
  // and Insert(9) last.
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  std::unique_ptr<TCollectionItem> item = FFactory(*this);
  item->FCollection = this;
  TCollectionItem& ref = *item;
  FItems.insert(FItems.begin() + index, std::move(item));
  Changed();
  return ref;
}

void TCollection::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

int TCollection::IndexOf(const TCollectionItem* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return int(i);
  return -1;
}

void TCollection::Move(int from, int to) {
  if (from < 0 || from >= Count()) return;
  // With 3 items, Move(0, 10) clamps to 2 and moves the first item to the end; an invalid from is
  // ignored.
  to = std::clamp(to, 0, Count() - 1);
  if (from == to) return;
  std::unique_ptr<TCollectionItem> item = std::move(FItems[size_t(from)]);
  FItems.erase(FItems.begin() + from);
  TCollectionItem& ref = *item;
  FItems.insert(FItems.begin() + to, std::move(item));
  if (FUpdateCount == 0) ItemMoved(ref, to);
  Changed();
}

void TCollection::Assign(const TPersistent& source) {
  auto* other = dynamic_cast<const TCollection*>(&source);
  if (!other || other == this) return;
  BeginUpdate();
  // Clearing and refilling inside the batch gives listeners one OnChange at EndUpdate rather than
  // one per item.
  FItems.clear();
  for (int i = 0; i < other->Count(); ++i) Add().Assign(*other->Items(i));
  EndUpdate();
}

void TCollection::EndUpdate() {
  // An EndUpdate with no open batch does nothing; only the call that brings the count to zero runs
  // BatchEnded and then Changed.
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  BatchEnded();
  Changed();
}

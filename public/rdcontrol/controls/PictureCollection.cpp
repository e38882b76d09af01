/*
 * Forwards the base collection's item-change, item-move and batch-end hooks to optional callbacks.
 * The factory makes each created item a TPictureItem, which keeps the casts valid.
 */
#include "public/rdcontrol/controls/PictureCollection.h"

#include <memory>

TPictureCollection::TPictureCollection(TPersistent* owner)
    : TCollection(owner, [](TCollection& c) { return std::make_unique<TPictureItem>(&c); }) {}

void TPictureCollection::ItemChanged(TCollectionItem& item) {
  if (OnPictureChange) OnPictureChange(static_cast<TPictureItem&>(item));
}

void TPictureCollection::ItemMoved(TCollectionItem& item, int index) {
  if (OnItemMove) OnItemMove(static_cast<TPictureItem&>(item), index);
}

void TPictureCollection::BatchEnded() {
  if (OnBatchEnd) OnBatchEnd();
}

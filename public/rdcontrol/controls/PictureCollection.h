#pragma once
#include <functional>

#include "public/rdcontrol/controls/PictureItem.h"
#include "public/rdcontrol/persistence/Collection.h"

// The picture list of TRdImageNote: a collection of TPictureItem that tells its owner which item's
// picture changed, where an item moved and when a batch of changes ended (each outside a batch
// only), so that the shown picture stays current.
class TPictureCollection : public TCollection {
 public:
  explicit TPictureCollection(TPersistent* owner);

  TPictureItem* Item(int index) const { return TCollection::Item<TPictureItem>(index); }
  TPictureItem& AddItem() { return static_cast<TPictureItem&>(Add()); }

  std::function<void(TPictureItem& item)> OnPictureChange;
  std::function<void(TPictureItem& item, int index)> OnItemMove;
  std::function<void()> OnBatchEnd;

 protected:
  void ItemChanged(TCollectionItem& item) override;
  void ItemMoved(TCollectionItem& item, int index) override;
  void BatchEnded() override;
};

#pragma once
#include "public/rdcontrol/controls/PictureCollection.h"
#include "public/rdcontrol/controls/RdImage.h"

// A TRdImage with its own list of named pictures; ImageIndex chooses the one shown (a copy of
// its picture). The shown picture follows the list: once loading ends the stored index is
// applied (so the stored order of Items and ImageIndex does not matter); a new picture of the
// shown item, a move of an item to the shown index or below, and the end of a batch update of
// the list apply the index again.
class TRdImageNote : public TRdImage {
  QVB_PERSISTENT(TRdImageNote)

 public:
  explicit TRdImageNote(TComponent* owner = nullptr);

  TPictureCollection& Items() { return FItems; }
  const TPictureCollection& Items() const { return FItems; }
  // Copies the given list.
  void SetItems(const TCollection& items) { FItems.Assign(items); }

  int ImageIndex() const { return FImageIndex; }
  // While loading the value is only stored. Otherwise the control shows a copy of the item's
  // picture when the index lies in the list, and no picture for any other index.
  void SetImageIndex(int index);

  // A form-designer aid: records the bounds it pins while the control is designed; nothing
  // at run time, where no control is designed.
  bool Locked() const { return FLocked; }
  void SetLocked(bool locked);
  const TRect& LockedBounds() const { return FLockedBounds; }

  void Loaded() override;
  // Ignored while loading.
  void Invalidate() override;

  // After an item's picture or position changed.
  TNotifyEvent OnItemChanged;

 private:
  void ApplyIndexInRange();

  TPictureCollection FItems;
  int FImageIndex{-1};
  bool FLocked{false};
  TRect FLockedBounds;
};

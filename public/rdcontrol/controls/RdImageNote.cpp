/*
 * Registers TRdImageNote's published properties and keeps its shown picture in step with its own
 * picture list. The constructor hooks the list's picture-change, move and batch-end callbacks so
 * that each one applies ImageIndex again through SetImageIndex. SetImageIndex copies the chosen
 * item's picture or clears the picture. Loaded applies the index once loading ends.
 */
#include "public/rdcontrol/controls/RdImageNote.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdImageNote::StaticClass() {
  using C = TRdImageNote;
  static const TClassInfo info = TPropertyTable<C>("TRdImageNote", &TRdImage::StaticClass())
                                     .Creatable()
                                     .Collection("Items", [](C& c) -> TCollection& { return c.Items(); })
                                     .Stored([](const C& c) { return c.Items().Count() > 0; })
                                     .Integer("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1)
                                     .Boolean("Locked", &C::Locked, &C::SetLocked, false)
                                     .Event("OnItemChanged")
                                     .Build();
  return info;
}

TRdImageNote::TRdImageNote(TComponent* owner) : TRdImage(owner), FItems(this) {
  FItems.OnPictureChange = [this](TPictureItem& item) {
    if (item.Index() == FImageIndex) SetImageIndex(FImageIndex);
    if (OnItemChanged) OnItemChanged(this);
  };
  FItems.OnItemMove = [this](TPictureItem&, int index) {
    // A move to the shown index or below it can change which item that index names, so the picture
    // is read again.
    if (FImageIndex >= index) SetImageIndex(FImageIndex);
    if (OnItemChanged) OnItemChanged(this);
  };
  // After a batch update only an index inside the list is applied again; an index outside it
  // leaves the current picture untouched.
  FItems.OnBatchEnd = [this] { ApplyIndexInRange(); };
}

void TRdImageNote::SetImageIndex(int index) {
  FImageIndex = index;
  // The number is kept but not applied yet; Loaded applies it once Items has been read too.
  if (IsLoading()) return;
  if (const TPictureItem* item = FItems.Item(index))
    Picture().Assign(item->Picture());
  else
    Picture().Clear();
}

void TRdImageNote::ApplyIndexInRange() {
  if (FImageIndex >= 0 && FImageIndex < FItems.Count()) SetImageIndex(FImageIndex);
}

void TRdImageNote::SetLocked(bool locked) {
  // Bounds are recorded only when locking; unlocking keeps the last recorded rectangle.
  if (locked) FLockedBounds = BoundsRect();
  FLocked = locked;
}

void TRdImageNote::Loaded() {
  TRdImage::Loaded();  // applies the skin selector first
  ApplyIndexInRange();
}

void TRdImageNote::Invalidate() {
  if (!IsLoading()) TRdImage::Invalidate();
}

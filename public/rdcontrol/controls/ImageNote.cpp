/*
 * Registers TImageNote's item collection and index, and puts a copy of the chosen item's picture
 * into the inherited picture.
 */
#include "public/rdcontrol/controls/ImageNote.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TImageNote::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TImageNote>("TImageNote", &TImage::StaticClass())
          .Creatable()
          .Collection("Items", [](TImageNote& c) -> TCollection& { return c.Items(); })
          .Integer("ImageIndex", &TImageNote::ImageIndex, &TImageNote::SetImageIndex, -1)
          .Boolean("Locked", &TImageNote::Locked, &TImageNote::SetLocked, false)
          .Build();
  return info;
}

TImageNote::TImageNote(TComponent* owner)
    : TImage(owner), FItems(this, [](TCollection& c) { return std::make_unique<TPictureItem>(&c); }) {}

void TImageNote::SetImageIndex(int index) {
  // While reading, the shown picture comes from the description itself, so only the number is
  // kept.
  if (IsReading() || IsLoading()) {
    FImageIndex = index;
    return;
  }
  if (index == -1) {
    Picture().Clear();
    FImageIndex = -1;
    return;
  }
  const TPictureItem* item = Item(index);
  if (!item) return;
  // The index is recorded before the copy, so a copy that throws keeps the new index with the old
  // picture.
  FImageIndex = index;
  try {
    Picture().Assign(item->Picture());
  } catch (...) {
    // A picture that cannot be copied leaves the shown one as it was.
  }
}

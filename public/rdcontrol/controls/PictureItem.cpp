/*
 * Registers a named picture item and turns each change of its picture into a content change of the
 * item, so that its collection hears of it.
 */
#include "public/rdcontrol/controls/PictureItem.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TPictureItem::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TPictureItem>("TPictureItem", &TCollectionItem::StaticClass())
          .String("Name", &TPictureItem::Name, &TPictureItem::SetName)
          .Object("Picture", [](TPictureItem& item) -> TPicture& { return item.Picture(); })
          .Build();
  return info;
}

// NOTE: the collection calls the factory before it adds the item, so its count then is the
// new item's index.
TPictureItem::TPictureItem(TCollection* collection)
    : TCollectionItem(collection), FName("Picture_" + std::to_string(collection ? collection->Count() : 0)) {
  // The item owns the picture for persistence, and each picture change becomes ContentChanged on
  // the item.
  Picture().SetOwner(this);
  Picture().OnChange = [this] { ContentChanged(); };
}

void TPictureItem::SetName(const std::string& name) {
  // An unchanged name fires no Changed.
  if (name == FName) return;
  FName = name;
  Changed();
}

// Copies the name first, then the picture through TPicture::Assign. Each step can notify on its
// own.
void TPictureItem::Assign(const TPersistent& source) {
  if (auto* other = dynamic_cast<const TPictureItem*>(&source)) {
    SetName(other->Name());
    SetPicture(other->Picture());
  } else {
    TCollectionItem::Assign(source);
  }
}

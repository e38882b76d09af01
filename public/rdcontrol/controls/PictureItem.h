#pragma once
#include <string>

#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/persistence/Collection.h"

// One named picture of a picture list (TImageNote, TRdImageNote). A new item is named by its
// place: "Picture_0", "Picture_1", ...
class TPictureItem : public TCollectionItem {
  QVB_PERSISTENT(TPictureItem)

 public:
  explicit TPictureItem(TCollection* collection = nullptr);

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);
  TPicture& Picture() { return FPicture; }
  const TPicture& Picture() const { return FPicture; }
  // Copies the picture; the item keeps its own.
  void SetPicture(const TPicture& picture) { FPicture.Assign(picture); }
  std::string DisplayName() const override { return FName; }
  // Copies name and picture.
  void Assign(const TPersistent& source) override;

 private:
  std::string FName;
  TPicture FPicture;
};

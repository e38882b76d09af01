#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "public/rdcontrol/persistence/Persistent.h"

class TCollection;

// One item of a collection: a persistent object whose published properties a description
// stores between "item" and "end".
class TCollectionItem : public TPersistent {
  QVB_PERSISTENT(TCollectionItem)

 public:
  explicit TCollectionItem(TCollection* collection = nullptr) : FCollection(collection) {}

  TCollection* Collection() const { return FCollection; }
  int Index() const;
  // Moves the item to index (clamped to the list) in its collection.
  void SetIndex(int index);
  virtual std::string DisplayName() const { return ClassName(); }
  TPersistent* GetOwner() const override;

 protected:
  // Tells the collection that a property of the item changed.
  void Changed();
  // The same for the item's content, which the collection class watches (ItemChanged first).
  void ContentChanged();

 private:
  friend class TCollection;
  TCollection* FCollection;
};

// An ordered list of items of one class, owned by the collection. The item class is given by a
// factory, so that a description's "<item ... end>" blocks create the right kind.
class TCollection : public TPersistent {
  QVB_PERSISTENT(TCollection)

 public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection& collection)>;

  TCollection(TPersistent* owner, TItemFactory factory) : FOwner(owner), FFactory(std::move(factory)) {}
  ~TCollection() override = default;

  int Count() const { return int(FItems.size()); }
  TCollectionItem* Items(int index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
  }
  template <class T>
  T* Item(int index) const {
    return dynamic_cast<T*>(Items(index));
  }
  TCollectionItem& Add();
  TCollectionItem& Insert(int index);
  void Delete(int index);
  // Moves the item at from to index to (clamped); see TCollectionItem::SetIndex.
  void Move(int from, int to);
  void Clear();
  int IndexOf(const TCollectionItem* item) const;
  // A new item that is not part of the collection (the writer compares against it).
  std::unique_ptr<TCollectionItem> NewItem() { return FFactory(*this); }

  // Copies the items of another collection (same item class), each through Assign, as one
  // batch.
  void Assign(const TPersistent& source) override;
  // A batch of changes: no notification until the last EndUpdate, which sends one.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  TPersistent* GetOwner() const override { return FOwner; }

  // Called after items were added, removed or changed.
  std::function<void()> OnChange;

 protected:
  friend class TCollectionItem;
  void Changed() {
    if (OnChange && FUpdateCount == 0) OnChange();
  }
  // Hooks for collection classes, outside a batch only: an item's content changed (before
  // OnChange, see TCollectionItem::ContentChanged), an item moved to index (before OnChange), the last
  // EndUpdate (before OnChange).
  virtual void ItemChanged(TCollectionItem& item) {}
  virtual void ItemMoved(TCollectionItem& item, int index) {}
  virtual void BatchEnded() {}

 private:
  TPersistent* FOwner;
  TItemFactory FFactory;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  int FUpdateCount{0};
};

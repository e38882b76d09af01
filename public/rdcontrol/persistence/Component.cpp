/*
 * Maintains an ownership tree in which each owner holds its components as unique_ptr in creation
 * order while each child keeps a raw pointer back to its owner. Every path that frees, moves or
 * releases a component keeps these two links in step, and removals are announced from the tree's
 * root through Notification. Loading and other states live in bit flags.
 */
#include "public/rdcontrol/persistence/Component.h"

#include <algorithm>

#include "platform/EventLoop.h"
#include "platform/TextCodec.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TComponent::StaticClass() {
  static const TClassInfo info = TPropertyTable<TComponent>("TComponent", &TPersistent::StaticClass())
                                     .String("Name", &TComponent::Name, &TComponent::SetName)
                                     .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
                                     .Build();
  return info;
}

TComponent::TComponent(TComponent* owner) {
  if (owner) {
    owner->FComponents.emplace_back(this);
    FOwner = owner;
  }
}

TComponent::~TComponent() {
  // Set before the children are freed, so IsDestroying reports the teardown throughout.
  FState |= csDestroying;
  // The last created goes first, so later components never see earlier ones already gone.
  while (!FComponents.empty()) {
    std::unique_ptr<TComponent> c = std::move(FComponents.back());
    FComponents.pop_back();
    // Clearing the child's owner first keeps its destructor from searching this list again or
    // sending its own removal notification.
    c->FOwner = nullptr;
    c.reset();
  }
  if (FOwner) {
    // The owner is saved because RemoveFromOwner nulls FOwner, yet the notification must start
    // from the tree's root.
    TComponent* owner = FOwner;
    RemoveFromOwner();
    owner->Root()->Notification(this, opRemove);
  }
}

void TComponent::RemoveFromOwner() {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  if (it != list.end()) {
    (void)it->release();  // this object is being destroyed or handed on by the caller
    list.erase(it);
  }
  FOwner = nullptr;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // An empty name never matches, not even an unnamed component; only directly owned components are
  // searched.
  if (name.empty()) return nullptr;
  std::string n(name);
  for (const auto& c : FComponents)
    if (SameText(c->FName, n)) return c.get();
  return nullptr;
}

TComponent* TComponent::Root() {
  TComponent* c = this;
  while (c->FOwner) c = c->FOwner;
  return c;
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
  if (!component) return;
  // The pointer returned by the old owner is the one component already holds, so it is released to
  // avoid two owners; a component already owned by this one ends up at the end of its list.
  if (component->FOwner) {
    std::unique_ptr<TComponent> again = component->FOwner->ExtractComponent(component.get());
    (void)again.release();  // the same object; ownership stays with component
  }
  component->FOwner = this;
  FComponents.push_back(std::move(component));
}

std::unique_ptr<TComponent> TComponent::ExtractComponent(TComponent* component) {
  auto it = std::find_if(FComponents.begin(), FComponents.end(),
                         [component](const auto& p) { return p.get() == component; });
  if (it == FComponents.end()) return nullptr;
  std::unique_ptr<TComponent> out = std::move(*it);
  FComponents.erase(it);
  out->FOwner = nullptr;
  return out;
}

void TComponent::SetStateFlag(TComponentStateFlag flag, bool on) {
  if (on)
    FState |= flag;
  else
    FState &= ~uint32_t(flag);
}

void TComponent::Loaded() {
  // Both loading flags are cleared together, so the reader need not clear csReading separately.
  FState &= ~uint32_t(csLoading | csReading);
}

void TComponent::Release() {
  if (!FOwner) return;  // an ownerless component belongs to its creator's unique_ptr
  TComponent* owner = FOwner;
  std::unique_ptr<TComponent> self = owner->ExtractComponent(this);
  // The component has already left its owner's list, so the notification reaches the rest of the
  // tree but not the component itself.
  owner->Root()->Notification(this, opRemove);
  TEventLoop::Main().DeleteLater(std::move(self));
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // The component being reported is skipped, and each child's default passes the call on to its
  // own children, covering the whole subtree.
  for (const auto& c : FComponents)
    if (c.get() != component) c->Notification(component, operation);
}

/*
 * Registers TMenuItem's properties and keeps each item's menu link in step with that menu's item
 * list, which the item edits itself.
 */
#include "public/rdcontrol/controls/MenuItem.h"

#include <algorithm>

#include "public/rdcontrol/controls/PopupMenu.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TMenuItem::StaticClass() {
  using C = TMenuItem;
  static const TClassInfo info = TPropertyTable<C>("TMenuItem", &TComponent::StaticClass())
                                     .Creatable()
                                     .String("Caption", &C::Caption, &C::SetCaption)
                                     .BoolField("Checked", &C::FChecked, false)
                                     .BoolField("Enabled", &C::FEnabled, true)
                                     .BoolField("Visible", &C::FVisible, true)
                                     .Event("OnClick")
                                     .Build();
  return info;
}

TComponent* TMenuItem::GetParentComponent() const {
  return FMenu;
}

TMenuItem::~TMenuItem() {
  // Leaves the menu's list before the item is gone, so the menu keeps no pointer to it.
  SetParentComponent(nullptr);
}

void TMenuItem::SetParentComponent(TComponent* parent) {
  auto* menu = dynamic_cast<TPopupMenu*>(parent);
  // A parent that is not a popup menu is ignored and the item stays where it was; null detaches
  // it.
  if (!menu && parent) return;
  if (FMenu) {
    auto& items = FMenu->FItems;
    // Leaving the old list first means re-attaching to the same menu moves the item to the end
    // rather than listing it twice.
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  FMenu = menu;
  if (menu) menu->FItems.push_back(this);
}

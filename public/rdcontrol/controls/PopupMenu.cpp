/*
 * Registers the menu class. On destruction, the menu unlinks each item it lists, so no item keeps
 * a pointer to it.
 */
#include "public/rdcontrol/controls/PopupMenu.h"

#include "public/rdcontrol/controls/MenuItem.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TPopupMenu::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TPopupMenu>("TPopupMenu", &TComponent::StaticClass()).Creatable().Build();
  return info;
}

TPopupMenu::~TPopupMenu() {
  for (TMenuItem* item : FItems) item->FMenu = nullptr;
}

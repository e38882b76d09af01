/*
 * Gives a page the container it sits in and its place in that container's list, and limits where
 * the page can be hit.
 */
#include "public/rdcontrol/controls/PageTab.h"

#include "public/rdcontrol/controls/PageNote.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TPageTab::StaticClass() {
  using C = TPageTab;
  static const TClassInfo info = TPropertyTable<C>("TPageTab", &TPanel::StaticClass())
                                     .Creatable()
                                     // Which page shows is the container's TabIndex, not a page's own.
                                     .Boolean("Visible", &C::Visible, &C::SetVisible, true)
                                     .NotStored()
                                     .Build();
  return info;
}

TPageNote* TPageTab::PageNote() const {
  return dynamic_cast<TPageNote*>(Parent());
}

int TPageTab::PageIndex() const {
  TPageNote* note = PageNote();
  // A page outside a TPageNote, or one missing from its list, gives -1.
  return note ? note->IndexOfPage(this) : -1;
}

bool TPageTab::HitTestAt(TPoint local) const {
  TPageNote* note = PageNote();
  // Inside a container the page reports no hit unless EditTabs is on; anywhere else the panel's
  // own test applies.
  if (note && !note->EditTabs()) return false;
  return TPanel::HitTestAt(local);
}

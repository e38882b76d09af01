/*
 * Implements the page container's switching. Pages are recorded as they are inserted as children,
 * dropped as they leave, and shown one at a time through SwitchTo. Index changes made while
 * loading are held in FPendingTabIndex until Loaded. ShowControl also moves children that are not
 * pages onto the active page.
 */
#include "public/rdcontrol/controls/PageNote.h"

#include <algorithm>

#include "public/rdcontrol/controls/PageTab.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TPageNote::StaticClass() {
  using C = TPageNote;
  static const TClassInfo info =
      TPropertyTable<C>("TPageNote", &TWinControl::StaticClass())
          .Creatable()
          .Component(
              "ActivePage", [](const C& c) -> TComponent* { return c.ActivePage(); }, &C::SetActivePage)
          .Integer("TabIndex", &C::TabIndex, &C::SetTabIndex, -1)
          .Integer("TabCount", &C::TabCount, nullptr)
          .Boolean("EditTabs", &C::EditTabs, &C::SetEditTabs, false)
          .Build();
  return info;
}

TPageNote::TPageNote(TComponent* owner) : TWinControl(owner) {
  InitBounds(0, 0, 150, 150);
}

TPageTab* TPageNote::Page(int index) const {
  return index >= 0 && index < TabCount() ? FPages[size_t(index)] : nullptr;
}

int TPageNote::IndexOfPage(const TPageTab* page) const {
  auto it = std::find(FPages.begin(), FPages.end(), page);
  return it == FPages.end() ? -1 : int(it - FPages.begin());
}

void TPageNote::SwitchTo(int index) {
  if (index < 0 || index >= TabCount() || index == FTabIndex) return;
  TPageTab* next = FPages[size_t(index)];
  TPageTab* previous = Page(FTabIndex);
  next->SetVisible(true);
  next->BringToFront();
  if (previous) previous->SetVisible(false);
  FTabIndex = index;
}

void TPageNote::SetTabIndex(int index) {
  if (IsLoading()) {
    FPendingTabIndex = index;
    return;
  }
  SwitchTo(index);
}

bool TPageNote::SetActivePage(TComponent* page) {
  auto* tab = dynamic_cast<TPageTab*>(page);
  if (page && !tab) return false;
  int index = IndexOfPage(tab);
  if (index >= 0) SetTabIndex(index);
  return true;
}

void TPageNote::ControlInserted(TControl* control) {
  auto* page = dynamic_cast<TPageTab*>(control);
  if (!page) return;
  page->SetAlign(alClient);
  page->SetBevelOuter(bvNone);
  page->SetCaption("");
  if (FPages.empty()) {
    FPages.push_back(page);
    // FTabIndex is reset to -1 first so that SwitchTo's guard against the current index cannot
    // skip page 0.
    FTabIndex = -1;
    SwitchTo(0);
    return;
  }
  // Example: pages [A, B] with A current (0) and C inserted give [A, C, B] and a switch to index
  // 1.
  int at = FTabIndex + 1;
  FPages.insert(FPages.begin() + at, page);
  // The new page starts hidden so that only the switch shows it.
  page->SetVisible(false);
  SwitchTo(at);
}

void TPageNote::ControlRemoved(TControl* control) {
  // NOTE: a page being freed is no longer a TPageTab by the time it leaves its parent, so it is
  // found by address, not by a cast.
  int position = -1;
  for (size_t i = 0; i < FPages.size(); ++i)
    if (static_cast<TControl*>(FPages[i]) == control) position = int(i);
  if (position < 0) return;
  TPageTab* page = FPages[size_t(position)];
  TPageTab* current = Page(FTabIndex);
  FPages.erase(FPages.begin() + position);
  if (FPages.empty()) {
    FTabIndex = -1;
    return;
  }
  // A removed current page resets the index to -1, so SwitchTo neither hides it nor refuses the
  // move. Example: [A, B, C] with B current; removing B leaves [A, C] and shows C (1 % 2 = 1),
  // while removing C leaves B at 1 and switches to A (2 % 2 = 0).
  FTabIndex = current == page ? -1 : IndexOfPage(current);
  SwitchTo(position % TabCount());
}

void TPageNote::ShowControl(TControl* control) {
  if (auto* page = dynamic_cast<TPageTab*>(control); page && IndexOfPage(page) >= 0)
    SetTabIndex(IndexOfPage(page));
  if (control) control->Show();
  TPageTab* active = ActivePage();
  if (!active) return;
  // The strays are gathered first because moving one onto the page takes it out of this
  // container's children while they are being walked.
  std::vector<TControl*> strays;
  for (int i = 0; i < ControlCount(); ++i)
    if (!dynamic_cast<TPageTab*>(Controls(i))) strays.push_back(Controls(i));
  for (TControl* c : strays) c->SetParent(active);
}

void TPageNote::Loaded() {
  TWinControl::Loaded();
  // -2 marks that nothing was recorded, since -1 is a value TabIndex can be given.
  if (FPendingTabIndex != -2) SwitchTo(FPendingTabIndex);
  FPendingTabIndex = -2;
}

void TPageNote::Paint(TPainter& painter) {
  // Opaque, as the container paints: its colour behind the pages.
  painter.FillRect(ClientRect(), Color());
}

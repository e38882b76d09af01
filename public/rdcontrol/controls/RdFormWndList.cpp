/*
 * Fans out one form's messages to several observers. Of finds or creates the form's list, and the
 * list's constructor puts Dispatch in front of the form's WindowProc. Observers are added and
 * removed by component pointer. Dispatch calls each observer still listed, then the procedure it
 * replaced. On Destroyed, or when the list is destroyed, the saved WindowProc is put back.
 */
#include "public/rdcontrol/controls/RdFormWndList.h"

#include <algorithm>

#include "public/rdcontrol/controls/CustomForm.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {
constexpr const char* kName = "RdFormWndList";
}

const TClassInfo& TRdFormWndList::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TRdFormWndList>("TRdFormWndList", &TComponent::StaticClass()).Build();
  return info;
}

TRdFormWndList* TRdFormWndList::Find(const TCustomForm& form) {
  // Only the form's own components of this class are searched. A list whose FForm was cleared by
  // Detach no longer matches, so Of would create a new one.
  for (auto* list : ComponentsOf<TRdFormWndList>(form))
    if (list->FForm == &form) return list;
  return nullptr;
}

TRdFormWndList& TRdFormWndList::Of(TCustomForm& form) {
  if (TRdFormWndList* list = Find(form)) return *list;
  // The form is the owner, so it destroys the list along with itself.
  return *new TRdFormWndList(&form);  // owned by the form
}

TRdFormWndList::TRdFormWndList(TCustomForm* form) : TComponent(form), FForm(form) {
  SetName(kName);
  if (!FForm) return;
  // The previous procedure is moved out, so WindowProc now holds only the dispatcher.
  FPrevious = std::move(FForm->WindowProc);
  FForm->WindowProc = [this](TFormMessage message) { Dispatch(message); };
}

TRdFormWndList::~TRdFormWndList() {
  Detach();
}

void TRdFormWndList::Detach() {
  if (!FForm) return;
  // Whatever WindowProc holds now is overwritten with the saved procedure.
  FForm->WindowProc = std::move(FPrevious);
  FForm = nullptr;
}

void TRdFormWndList::Add(TComponent* observer, TFormWindowProc handler) {
  for (TObserver& o : FObservers)
    if (o.Object == observer) {
      o.Handler = std::move(handler);
      return;
    }
  FObservers.push_back({observer, std::move(handler)});
}

void TRdFormWndList::Remove(TComponent* observer) {
  std::erase_if(FObservers, [observer](const TObserver& o) { return o.Object == observer; });
}

void TRdFormWndList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove) Remove(component);
}

void TRdFormWndList::Dispatch(TFormMessage message) {
  // A handler may remove observers (its own component going away): walk a copy of the objects
  // and skip those no longer registered.
  std::vector<TComponent*> objects;
  for (const TObserver& o : FObservers) objects.push_back(o.Object);
  // This is copied before the loop because Detach on Destroyed moves FPrevious out.
  TFormWindowProc previous = FPrevious;
  const bool destroyed = message == TFormMessage::Destroyed;
  for (TComponent* object : objects) {
    auto it = std::find_if(FObservers.begin(), FObservers.end(),
                           [object](const TObserver& o) { return o.Object == object; });
    if (it == FObservers.end()) continue;
    // The handler is copied, so removing its observer during the call does not destroy the
    // function that is running.
    TFormWindowProc handler = it->Handler;
    handler(message);
  }
  if (destroyed) Detach();
  if (previous) previous(message);
}

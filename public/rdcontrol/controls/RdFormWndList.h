#pragma once
#include <vector>

#include "public/rdcontrol/controls/FormMessage.h"
#include "public/rdcontrol/persistence/Component.h"

class TCustomForm;

// Lets several objects watch one form's messages. Created on demand as a component of the
// form, named "RdFormWndList", it puts its dispatcher in the form's WindowProc: every message
// passes through the observers in registration order and then to the procedure it replaced.
// Destroying the list (or the form) puts that procedure back; an observer component that is
// destroyed leaves the list.
class TRdFormWndList : public TComponent {
  QVB_PERSISTENT(TRdFormWndList)

 public:
  // The form's list, created when it has none yet.
  static TRdFormWndList& Of(TCustomForm& form);
  // The form's list; null when it has none.
  static TRdFormWndList* Find(const TCustomForm& form);

  explicit TRdFormWndList(TCustomForm* form = nullptr);
  ~TRdFormWndList() override;

  // Registers an observer once: a second call for the same object replaces its handler.
  void Add(TComponent* observer, TFormWindowProc handler);
  void Remove(TComponent* observer);
  int Count() const { return int(FObservers.size()); }
  TCustomForm* Form() const { return FForm; }

  void Notification(TComponent* component, TOperation operation) override;

 private:
  struct TObserver {
    TComponent* Object;
    TFormWindowProc Handler;
  };
  void Dispatch(TFormMessage message);
  void Detach();

  TCustomForm* FForm{nullptr};
  TFormWindowProc FPrevious;
  std::vector<TObserver> FObservers;
};

/*
 * Builds TRdForm's class info once: creatable, derived from TCustomForm, with no properties of its
 * own.
 */
#include "public/rdcontrol/controls/RdForm.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdForm::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TRdForm>("TRdForm", &TCustomForm::StaticClass()).Creatable().Build();
  return info;
}

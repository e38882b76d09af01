/*
 * Builds TGraphicControl's class info once, on first use, with TControl's class info as its base.
 */
#include "public/rdcontrol/controls/GraphicControl.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TGraphicControl::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TGraphicControl>("TGraphicControl", &TControl::StaticClass()).Build();
  return info;
}

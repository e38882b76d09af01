/*
 * Registers TRdGraphicControl's shared AllSkin, AutoAlign and HitTest properties, and applies the
 * skin selector once the description has been read.
 */
#include "public/rdcontrol/controls/RdGraphicControl.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdGraphicControl::StaticClass() {
  using C = TRdGraphicControl;
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TRdGraphicControl", &TGraphicControl::StaticClass());
    QVB_RD_COMMON(t, C);
    return t.Build();
  }();
  return info;
}

void TRdGraphicControl::Loaded() {
  TGraphicControl::Loaded();
  FAllSkin.Apply(true);
}

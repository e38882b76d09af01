/*
 * Registers TBalloonHint as a creatable class on top of TRdBalloonHint's class info, with no
 * properties of its own.
 */
#include "public/rdcontrol/controls/BalloonHint.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TBalloonHint::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TBalloonHint>("TBalloonHint", &TRdBalloonHint::StaticClass()).Creatable().Build();
  return info;
}

#pragma once
#include "public/rdcontrol/controls/DesignRect.h"

// The design rectangle of the shadow picture plus the insets of the area it is drawn into.
class TRdFormSkinBkgOpt : public TDesignRect {
  QVB_PERSISTENT(TRdFormSkinBkgOpt)

 public:
  // Sets one of the pads; calls OnChange when the value differs.
  void SetPad(int& pad, int value) {
    if (pad == value) return;
    pad = value;
    if (OnChange) OnChange();
  }

  int FPadLeft{0}, FPadTop{0}, FPadRight{0}, FPadBottom{0};
};

#pragma once
#include "public/rdcontrol/controls/ChangingPersistent.h"
#include "public/rdcontrol/graphics/Colors.h"

// A frame drawn around the form into the shadow window.
class TBorderLines : public TChangingPersistent {
  QVB_PERSISTENT(TBorderLines)

 public:
  bool FEnabled{false};
  TColor FColor{clWindowFrame};
  int FWidth{1};
  bool FLeft{true}, FRight{true}, FTop{true}, FBottom{true};
};

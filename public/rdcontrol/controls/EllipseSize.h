#pragma once
#include "public/rdcontrol/controls/ChangingPersistent.h"

// The corner size of the window region.
class TEllipseSize : public TChangingPersistent {
  QVB_PERSISTENT(TEllipseSize)

 public:
  bool FEllipse{true};
  int FWidth{0}, FHeight{0};
};

#pragma once
#include "public/rdcontrol/skin/GraphicCache.h"
#include "public/rdcontrol/skin/SkinDefinition.h"
#include "public/rdcontrol/skin/SkinRegistry.h"

// The process's skin: its registry, the definition built from it and the graphic cache of the
// definition's pictures, made together in that order at first use (whichever Global() is asked
// first), so that none of them reaches another that is still being made. The main event loop is
// made before them, so it outlives the animations of cached skin images.
class TProcessSkin {
 public:
  static TProcessSkin& Instance();

  TSkinRegistry Registry;
  TSkinDefinition Definition{Registry};
  TGraphicCache Cache{Registry, Definition.Images()};

 private:
  TProcessSkin() { Definition.SetGraphicCache(&Cache); }
};

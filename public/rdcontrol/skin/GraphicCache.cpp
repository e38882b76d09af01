#include "public/rdcontrol/skin/GraphicCache.h"

TGraphicCache& TGraphicCache::Global() {
  static TGraphicCache instance;
  return instance;
}

void TGraphicCache::Refresh() {}

void TGraphicCache::Clear() {}

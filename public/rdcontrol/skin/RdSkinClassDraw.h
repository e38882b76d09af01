#pragma once
#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/persistence/Persistent.h"
#include "public/rdcontrol/persistence/PropertyInfo.h"

// The names of the PNG resampling filters for the property tables.
const TEnumInfo& SmoothFilterNames();

// Drawing options of a skin selector.
class TRdSkinClassDraw : public TPersistent {
  QVB_PERSISTENT(TRdSkinClassDraw)

 public:
  int FDrawAlpha{255};
  int FDrawScale{100};
  int FDrawBkgBlur{0};
  int FDrawBlur{0};
  bool FDrawGray{false};
  TPngSmoothFilter FSmoothFilter{psfFastSmooth};
  bool FMergeBkg{false};
};

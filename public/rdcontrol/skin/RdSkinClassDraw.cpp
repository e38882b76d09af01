/*
 * Registers the published drawing properties of a skin selector's Draw object, together with the
 * names of the PNG smoothing filters. These let the properties be read and written by name, each
 * with its given default.
 */
#include "public/rdcontrol/skin/RdSkinClassDraw.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TEnumInfo& SmoothFilterNames() {
  static const TEnumInfo n{
      "TPngSmoothFilter",
      {{"psfDefault", psfDefault}, {"psfFastSmooth", psfFastSmooth}, {"psfSmooth", psfSmooth}}};
  return n;
}

const TClassInfo& TRdSkinClassDraw::StaticClass() {
  using C = TRdSkinClassDraw;
  // Built once, on the first call; the last argument of each field is that field's default value.
  static const TClassInfo info =
      TPropertyTable<C>("TRdSkinClassDraw", &TPersistent::StaticClass())
          .IntField("DrawAlpha", &C::FDrawAlpha, 255)
          .IntField("DrawScale", &C::FDrawScale, 100)
          .IntField("DrawBkgBlur", &C::FDrawBkgBlur, 0)
          .IntField("DrawBlur", &C::FDrawBlur, 0)
          .BoolField("DrawGray", &C::FDrawGray, false)
          .EnumField("SmoothFilter", SmoothFilterNames(), &C::FSmoothFilter, psfFastSmooth)
          .BoolField("MergeBkg", &C::FMergeBkg, false)
          .Build();
  return info;
}

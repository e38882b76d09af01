/*
 * Registers the image control's properties, applies the skin selector once loading has finished,
 * and brackets the inherited picture painting with OnPaint before it and OnPaintEnd after it.
 */
#include "public/rdcontrol/controls/RdImage.h"

#include "public/rdcontrol/controls/RdGraphicControl.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdImage::StaticClass() {
  using C = TRdImage;
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TRdImage", &TImage::StaticClass());
    t.Creatable();
    QVB_RD_COMMON(t, C).Event("OnPaint").Event("OnPaintEnd");
    return t.Build();
  }();
  return info;
}

void TRdImage::Loaded() {
  TImage::Loaded();
  FAllSkin.Apply(true);
}

void TRdImage::Paint(TPainter& painter) {
  if (OnPaint) OnPaint(this);
  TImage::Paint(painter);
  if (OnPaintEnd) OnPaintEnd(this);
}

/*
 * Registers the stretch image's published properties. Any change to either picture or to the
 * stretch option repaints the control, except while it is loading or reading, so streaming in a
 * picture does not repaint a half-built control.
 */
#include "public/rdcontrol/controls/RdStretchImage.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdStretchImage::StaticClass() {
  using C = TRdStretchImage;
  static const TClassInfo info = TPropertyTable<C>("TRdStretchImage", &TRdPaintBox::StaticClass())
                                     .Creatable()
                                     .Boolean("ParentColor", &C::ParentColor, &C::SetParentColor, false)
                                     .Object("Picture", &C::Picture)
                                     .Object("Picture_Bg", &C::PictureBg)
                                     .Object("StretchOption", &C::StretchOption)
                                     .Build();
  return info;
}

TRdStretchImage::TRdStretchImage(TComponent* owner) : TRdPaintBox(owner) {
  SetColor(clNone);
  SetParentColor(false);
  for (TPicture* p : {&FPicture, &FPictureBg}) {
    p->SetOwner(this);
    p->OnChange = [this] {
      if (!IsLoading() && !IsReading()) Invalidate();
    };
  }
  FStretchOption.SetOwner(this);
  FStretchOption.OnChange = [this] {
    if (!IsLoading() && !IsReading()) Invalidate();
  };
}

void TRdStretchImage::Paint(TPainter& painter) {
  // The background is drawn first so the picture lands on top. Both fill the whole client rect
  // with the same nine-grid, and the paint box's own painting follows.
  for (const TPicture* picture : {&FPictureBg, &FPicture})
    picture->Draw(painter, ClientRect(), &FStretchOption.Grid());
  TRdPaintBox::Paint(painter);
}

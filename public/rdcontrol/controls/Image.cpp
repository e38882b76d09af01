/*
 * Registers TImage's persisted properties and draws its picture into a rectangle computed from the
 * Stretch, Proportional and Center flags. The picture's change callback, set in the constructor,
 * resizes the control to the picture when AutoSize is on and then repaints.
 */
#include "public/rdcontrol/controls/Image.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TImage::StaticClass() {
  using C = TImage;
  static const TClassInfo info = TPropertyTable<C>("TImage", &TGraphicControl::StaticClass())
                                     .Creatable()
                                     .Object("Picture", [](C& c) -> TPicture& { return c.Picture(); })
                                     .BoolField("Stretch", &C::FStretch, false)
                                     .BoolField("Center", &C::FCenter, false)
                                     .BoolField("Proportional", &C::FProportional, false)
                                     .BoolField("Transparent", &C::FTransparent, false)
                                     .BoolField("AutoSize", &C::FAutoSize, false)
                                     .Build();
  return info;
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  InitBounds(0, 0, 105, 105);
  FPicture.SetOwner(this);
  // Runs on every picture change; a picture of width 0 leaves the bounds alone, so an empty
  // picture does not size the control to nothing.
  FPicture.OnChange = [this] {
    if (FAutoSize && FPicture.Width() > 0) SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
    Invalidate();
  };
}

TRect TImage::PictureRect() const {
  int w = FPicture.Width(), h = FPicture.Height();
  if (FStretch) {
    if (!FProportional || w == 0 || h == 0) return ClientRect();
    // Example of a proportional stretch: a 50x100 picture in a 200x200 control gives scale min(4,
    // 2) = 2, so 100x200, and with Center it starts at (50, 0).
    double scale = std::min(double(Width()) / w, double(Height()) / h);
    w = int(w * scale);
    h = int(h * scale);
  }
  if (FCenter) return TRect::FromSize((Width() - w) / 2, (Height() - h) / 2, w, h);
  return TRect::FromSize(0, 0, w, h);
}

void TImage::Paint(TPainter& painter) {
  FPicture.Draw(painter, PictureRect());
}

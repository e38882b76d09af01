#pragma once
#include "public/rdcontrol/controls/DesignRect.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdPaintBox.h"

// A paint box that draws a background picture and then a picture, each by nine-grid drawing
// into its client area with StretchOption, then fires OnPaint. Without pictures it draws
// nothing and still takes the mouse (HitTest). PNG and icon pictures draw with their own
// alpha directly, so no converted copy of the picture is kept.
class TRdStretchImage : public TRdPaintBox {
  QVB_PERSISTENT(TRdStretchImage)

 public:
  explicit TRdStretchImage(TComponent* owner = nullptr);

  TPicture& Picture() { return FPicture; }
  TPicture& PictureBg() { return FPictureBg; }
  TDesignRect& StretchOption() { return FStretchOption; }
  void Paint(TPainter& painter) override;

 private:
  TPicture FPicture;
  TPicture FPictureBg;
  TDesignRect FStretchOption;
};

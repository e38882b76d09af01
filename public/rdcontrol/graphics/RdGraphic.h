#pragma once
#include <cstdint>

#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/Rect.h"

// The library's picture base class: what a picture property or the skin's graphic cache holds.
// A PNG picture (TPngImage) and a skin image (TRdgImage, which cuts, fades and slices another
// picture) are its descendants; controls draw either through this interface.
class TRdGraphic {
 public:
  virtual ~TRdGraphic() = default;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Draws the picture into dst: stretched whole, or by nine-grid drawing when grid is given and
  // not empty; opacity multiplies the picture's own.
  virtual void Draw(TPainter& painter, const TRect& dst, const TNineGrid* grid = nullptr,
                    uint8_t opacity = 255) const = 0;
};

/*
 * Registers the paint box's class for persistence with an OnPaint event and gives new boxes 105 by
 * 105 bounds.
 */
#include "public/rdcontrol/controls/RdPaintBox.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdPaintBox::StaticClass() {
  static const TClassInfo info = TPropertyTable<TRdPaintBox>("TRdPaintBox", &TRdGraphicControl::StaticClass())
                                     .Creatable()
                                     .Event("OnPaint")
                                     .Build();
  return info;
}

TRdPaintBox::TRdPaintBox(TComponent* owner) : TRdGraphicControl(owner) {
  InitBounds(0, 0, 105, 105);
}

void TRdPaintBox::Paint(TPainter& painter) {
  // Paints nothing of its own; without a handler the box draws nothing at all.
  if (OnPaint) OnPaint(this);
}

/*
 * Publishes the four size limits, each with default 0, and clamps a proposed width or height
 * against them.
 */
#include "public/rdcontrol/controls/SizeConstraints.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TSizeConstraints::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TSizeConstraints>("TSizeConstraints", &TPersistent::StaticClass())
          .Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, 0)
          .Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, 0)
          .Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, 0)
          .Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, 0)
          .Build();
  return info;
}

int TSizeConstraints::ClampWidth(int width) const {
  // Max is applied before min, so the minimum wins when the limits cross. Example: MaxWidth 100
  // and MinWidth 150 turn 200 into 100 and then into 150. A limit of 0 is skipped.
  if (FMaxWidth > 0 && width > FMaxWidth) width = FMaxWidth;
  if (FMinWidth > 0 && width < FMinWidth) width = FMinWidth;
  return width;
}

int TSizeConstraints::ClampHeight(int height) const {
  if (FMaxHeight > 0 && height > FMaxHeight) height = FMaxHeight;
  if (FMinHeight > 0 && height < FMinHeight) height = FMinHeight;
  return height;
}

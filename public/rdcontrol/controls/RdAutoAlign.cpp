/*
 * Only registers the four AutoAlign flags for reading and writing descriptions, each defaulting to
 * false like its field. Nothing here acts on them.
 */
#include "public/rdcontrol/controls/RdAutoAlign.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdAutoAlign::StaticClass() {
  using C = TRdAutoAlign;
  // The description names use underscores (Left_Right); the table maps them to the fields.
  static const TClassInfo info = TPropertyTable<C>("TRdAutoAlign", &TPersistent::StaticClass())
                                     .BoolField("Left_Right", &C::FLeftRight, false)
                                     .BoolField("Top_Bottom", &C::FTopBottom, false)
                                     .BoolField("Left_Invert", &C::FLeftInvert, false)
                                     .BoolField("Top_Invert", &C::FTopInvert, false)
                                     .Build();
  return info;
}

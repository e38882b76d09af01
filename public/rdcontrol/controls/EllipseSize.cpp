/*
 * Builds the published property table of the corner-size object: Ellipse, Width and Height, each
 * read straight from its field.
 */
#include "public/rdcontrol/controls/EllipseSize.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TEllipseSize::StaticClass() {
  using C = TEllipseSize;
  // Each setter passes the field and the new value to the base class's Change; the defaults are
  // True, 0 and 0.
  static const TClassInfo info =
      TPropertyTable<C>("TEllipseSize", &TPersistent::StaticClass())
          .Boolean(
              "Ellipse", [](const C& c) { return c.FEllipse; }, [](C& c, bool v) { c.Change(c.FEllipse, v); },
              true)
          .Integer(
              "Width", [](const C& c) { return c.FWidth; }, [](C& c, int v) { c.Change(c.FWidth, v); }, 0)
          .Integer(
              "Height", [](const C& c) { return c.FHeight; }, [](C& c, int v) { c.Change(c.FHeight, v); }, 0)
          .Build();
  return info;
}

/*
 * Builds the class info once, on first call, as a property table over TPersistent. Each property's
 * getter reads its field, and its setter passes the field and the new value to Change; the last
 * argument is the default.
 */
#include "public/rdcontrol/controls/BorderLines.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TBorderLines::StaticClass() {
  using C = TBorderLines;
  static const TClassInfo info =
      TPropertyTable<C>("TBorderLines", &TPersistent::StaticClass())
          .Boolean(
              "Enabled", [](const C& c) { return c.FEnabled; }, [](C& c, bool v) { c.Change(c.FEnabled, v); },
              false)
          .Color(
              "Color", [](const C& c) { return c.FColor; }, [](C& c, TColor v) { c.Change(c.FColor, v); },
              clWindowFrame)
          .Integer(
              "Width", [](const C& c) { return c.FWidth; }, [](C& c, int v) { c.Change(c.FWidth, v); }, 1)
          .Boolean(
              "Left", [](const C& c) { return c.FLeft; }, [](C& c, bool v) { c.Change(c.FLeft, v); }, true)
          .Boolean(
              "Right", [](const C& c) { return c.FRight; }, [](C& c, bool v) { c.Change(c.FRight, v); }, true)
          .Boolean(
              "Top", [](const C& c) { return c.FTop; }, [](C& c, bool v) { c.Change(c.FTop, v); }, true)
          .Boolean(
              "Bottom", [](const C& c) { return c.FBottom; }, [](C& c, bool v) { c.Change(c.FBottom, v); },
              true)
          .Build();
  return info;
}

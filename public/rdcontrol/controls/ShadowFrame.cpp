/*
 * Publishes the shadow margins. The flag and the four sides are read directly and written through
 * the base class's Change. Width and Height are published with no setter, as left plus right and
 * top plus bottom.
 */
#include "public/rdcontrol/controls/ShadowFrame.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TShadowFrame::StaticClass() {
  using C = TShadowFrame;
  static const TClassInfo info =
      TPropertyTable<C>("TShadowFrame", &TPersistent::StaticClass())
          .Boolean(
              "Enabled", [](const C& c) { return c.FEnabled; }, [](C& c, bool v) { c.Change(c.FEnabled, v); },
              false)
          .Integer(
              "Left", [](const C& c) { return c.FLeft; }, [](C& c, int v) { c.Change(c.FLeft, v); }, 0)
          .Integer(
              "Right", [](const C& c) { return c.FRight; }, [](C& c, int v) { c.Change(c.FRight, v); }, 0)
          .Integer(
              "Top", [](const C& c) { return c.FTop; }, [](C& c, int v) { c.Change(c.FTop, v); }, 0)
          .Integer(
              "Bottom", [](const C& c) { return c.FBottom; }, [](C& c, int v) { c.Change(c.FBottom, v); }, 0)
          .Integer("Width", &C::Width, nullptr)
          .Integer("Height", &C::Height, nullptr)
          .Build();
  return info;
}

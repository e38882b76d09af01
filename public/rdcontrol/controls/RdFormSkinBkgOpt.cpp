/*
 * Registers TRdFormSkinBkgOpt's class info: the design rectangle's properties plus four pads, each
 * defaulting to 0. Every pad is written through SetPad, so reading a description fires OnChange
 * only for a pad whose value differs.
 */
#include "public/rdcontrol/controls/RdFormSkinBkgOpt.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdFormSkinBkgOpt::StaticClass() {
  using C = TRdFormSkinBkgOpt;
  static const TClassInfo info =
      TPropertyTable<C>("TRdFormSkinBkgOpt", &TDesignRect::StaticClass())
          .Integer(
              "PadLeft", [](const C& c) { return c.FPadLeft; }, [](C& c, int v) { c.SetPad(c.FPadLeft, v); },
              0)
          .Integer(
              "PadTop", [](const C& c) { return c.FPadTop; }, [](C& c, int v) { c.SetPad(c.FPadTop, v); }, 0)
          .Integer(
              "PadRight", [](const C& c) { return c.FPadRight; },
              [](C& c, int v) { c.SetPad(c.FPadRight, v); }, 0)
          .Integer(
              "PadBottom", [](const C& c) { return c.FPadBottom; },
              [](C& c, int v) { c.SetPad(c.FPadBottom, v); }, 0)
          .Build();
  return info;
}

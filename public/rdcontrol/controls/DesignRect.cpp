/*
 * Holds a nine-grid's four margins and stretch mode in one TNineGrid and publishes them as
 * persistent properties. Every setter and Assign calls Changed only when the grid actually
 * differs, so unchanged writes raise no notification.
 */
#include "public/rdcontrol/controls/DesignRect.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

// Built once on first call; maps each stretch-mode name to its value for reading and writing
// StretchMode.
const TEnumInfo& StretchModeNames() {
  static const TEnumInfo names{
      "TSuperStretchMode",
      {{"sdmDefault", sdmDefault}, {"sdmStretch", sdmStretch}, {"sdmFill", sdmFill}, {"sdmFrame", sdmFrame}}};
  return names;
}

const TClassInfo& TDesignRect::StaticClass() {
  static const TClassInfo info = TPropertyTable<TDesignRect>("TDesignRect", &TPersistent::StaticClass())
                                     .Integer("Left", &TDesignRect::Left, &TDesignRect::SetLeft, 0)
                                     .Integer("Top", &TDesignRect::Top, &TDesignRect::SetTop, 0)
                                     .Integer("Right", &TDesignRect::Right, &TDesignRect::SetRight, 0)
                                     .Integer("Bottom", &TDesignRect::Bottom, &TDesignRect::SetBottom, 0)
                                     .Enum("StretchMode", StretchModeNames(), &TDesignRect::StretchMode,
                                           &TDesignRect::SetStretchMode, sdmDefault)
                                     .Boolean("Empty", &TDesignRect::Empty, &TDesignRect::SetEmpty, true)
                                     .NotStored()
                                     .Build();
  return info;
}

void TDesignRect::SetStretchMode(TSuperStretchMode mode) {
  if (FGrid.Mode == mode) return;
  FGrid.Mode = mode;
  Changed();
}

void TDesignRect::SetEmpty(bool empty) {
  // Only True has an effect at run time: what False means is a form-designer aid.
  if (!empty || FGrid.IsEmpty()) return;
  // Resets the whole grid to TNineGrid's defaults, mode included, not just the margins.
  FGrid = TNineGrid{};
  Changed();
}

void TDesignRect::SetMargins(int left, int top, int right, int bottom) {
  // Works on a copy so the new margins can be compared with the current ones; setting 2,2,2,2 on a
  // grid already 2,2,2,2 returns without Changed.
  TNineGrid g = FGrid;
  g.Left = left;
  g.Top = top;
  g.Right = right;
  g.Bottom = bottom;
  if (g.Left == FGrid.Left && g.Top == FGrid.Top && g.Right == FGrid.Right && g.Bottom == FGrid.Bottom)
    return;
  FGrid = g;
  Changed();
}

void TDesignRect::Assign(const TPersistent& source) {
  if (auto* other = dynamic_cast<const TDesignRect*>(&source)) {
    // Computed before FGrid is overwritten, because the comparison needs the old values.
    bool same = other->FGrid.Left == FGrid.Left && other->FGrid.Top == FGrid.Top &&
                other->FGrid.Right == FGrid.Right && other->FGrid.Bottom == FGrid.Bottom &&
                other->FGrid.Mode == FGrid.Mode;
    FGrid = other->FGrid;
    if (!same) Changed();
  } else {
    // Sources that are not a TDesignRect go to the base class.
    TPersistent::Assign(source);
  }
}

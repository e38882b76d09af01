/*
 * Registers the persistent properties of one link item and tracks whether its two fonts were set
 * explicitly. The Font handler marks FFontSet unless DeriveFont is running, so a label can copy
 * its own font onto links that were never customised. The FontHover handler marks FFontHoverSet,
 * which makes HoverFont use FontHover. Both handlers then call Changed.
 */
#include "public/rdcontrol/controls/RdHtmLabelLink.h"

#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TRdHtmLabelLink::StaticClass() {
  using C = TRdHtmLabelLink;
  static const TClassInfo info = TPropertyTable<C>("TRdHtmLabelLink", &TCollectionItem::StaticClass())
                                     .String("Name", &C::Name, &C::SetName)
                                     .Object("Font", &C::Font)
                                     .Object("FontHover", &C::FontHover)
                                     .ColorField("ColorBg", &C::FColorBg, clNone)
                                     .Enum(
                                         "Cursor", CursorNames(), [](const C& c) { return c.FCursor; },
                                         [](C& c, int v) { c.FCursor = v; }, crDefault)
                                     .StringField("Hint", &C::FHint)
                                     .BoolField("AutoShowHint", &C::FAutoShowHint, false)
                                     .IntField("MaxLine", &C::FMaxLine, -1)
                                     .IntField("LineSpace", &C::FLineSpace, -9999)
                                     .BoolField("FixedWidth", &C::FFixedWidth, false)
                                     .String("Caption", &C::Caption, &C::SetCaption)
                                     .ReadOnlyBool("FoundTextEllipsis", &C::FoundTextEllipsis)
                                     .Event("OnClick")
                                     .Build();
  return info;
}

TRdHtmLabelLink::TRdHtmLabelLink(TCollection* collection) : TCollectionItem(collection) {
  FFont.SetOwner(this);
  FFontHover.SetOwner(this);
  // The default underline is set before OnChange is assigned, so it does not count as a set font.
  FFont.SetStyle(fsUnderline);
  FFont.OnChange = [this] {
    if (!FDeriving) FFontSet = true;
    Changed();
  };
  FFontHover.OnChange = [this] {
    FFontHoverSet = true;
    Changed();
  };
}

void TRdHtmLabelLink::DeriveFont(const TRdFont& labelFont) {
  TFont f = labelFont.Font();
  // Only the underline bit comes from the link's own style. For example, a bold label font and an
  // underlined link give a bold, underlined link.
  f.Style = TFontStyles(f.Style | (FFont.Style() & fsUnderline));
  // FDeriving keeps the change handler from marking FFontSet, so a derived font can be replaced
  // again the next time the label's font changes.
  FDeriving = true;
  FFont.SetFont(f);
  FDeriving = false;
}

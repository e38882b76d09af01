/*
 * Describes the scroll bar picture set to the persistence layer. Each of the thirteen pictures is
 * published under its name from Names(), followed by the two option rects and five flags with
 * their defaults.
 */
#include "public/rdcontrol/controls/RdScrollBarImages.h"

#include "public/rdcontrol/persistence/PropertyTable.h"

const char* const* TRdScrollBarImages::Names() {
  static const char* const names[Count] = {"BtnLeft",       "BtnLeftHot",  "BtnRight",       "BtnRightHot",
                                           "ScrollBgTop",   "ScrollBg",    "ScrollBgBottom", "TrackTop",
                                           "TrackTopHot",   "TrackCenter", "TrackCenterHot", "TrackBottom",
                                           "TrackBottomHot"};
  return names;
}

const TClassInfo& TRdScrollBarImages::StaticClass() {
  using C = TRdScrollBarImages;
  static const TClassInfo info = [] {
    TPropertyTable<C> t("TRdScrollBarImages", &TPersistent::StaticClass());
    // Each lambda captures its own index, so the property named Names()[i] reads and writes
    // picture slot i. The order of Names() therefore decides which picture a stored name loads
    // into.
    for (int i = 0; i < Count; ++i) t.Object(Names()[i], [i](C& c) -> TPicture& { return c.Image(i); });
    t.Object("ScrollBg_Option", &C::ScrollBgOption)
        .Object("Track_Option", &C::TrackOption)
        .BoolField("AutoArrow", &C::FAutoArrow, false)
        .BoolField("AllowArrow", &C::FAllowArrow, true)
        .BoolField("AutoSize", &C::FAutoSize, false)
        .BoolField("AutoHide", &C::FAutoHide, false)
        .BoolField("AutoCenter", &C::FAutoCenter, false);
    return t.Build();
  }();
  return info;
}

TRdScrollBarImages::TRdScrollBarImages() {
  for (TPicture& p : FImages) p.SetOwner(this);
}

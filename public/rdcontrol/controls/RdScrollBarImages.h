/*
 * Holds a picture scroll bar's pictures in a fixed array whose slots match the order of Names(),
 * plus two design rects and public flags that the class table publishes. Image requires an index
 * from 0 to Count-1.
 */
#pragma once
#include "public/rdcontrol/controls/DesignRect.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/persistence/Persistent.h"

// The thirteen pictures and options of a picture scroll bar (its AllSkinImage).
class TRdScrollBarImages : public TPersistent {
  QVB_PERSISTENT(TRdScrollBarImages)

 public:
  enum { Count = 13 };
  static const char* const* Names();
  TRdScrollBarImages();
  TPicture& Image(int index) { return FImages[index]; }
  const TPicture& Image(int index) const { return FImages[index]; }
  TDesignRect& ScrollBgOption() { return FScrollBgOption; }
  TDesignRect& TrackOption() { return FTrackOption; }

  bool FAutoArrow{false}, FAllowArrow{true}, FAutoSize{false}, FAutoHide{false}, FAutoCenter{false};

 private:
  TPicture FImages[Count];
  TDesignRect FScrollBgOption;
  TDesignRect FTrackOption;
};

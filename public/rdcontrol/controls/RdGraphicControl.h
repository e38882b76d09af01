#pragma once
#include "public/rdcontrol/controls/GraphicControl.h"
#include "public/rdcontrol/controls/RdAutoAlign.h"
#include "public/rdcontrol/skin/RdSkinClass.h"

// The library's windowless control base: the platform's graphic control with the skin selector
// (AllSkin), the hit-test switch and the alignment helper published.
class TRdGraphicControl : public TGraphicControl {
  QVB_PERSISTENT(TRdGraphicControl)

 public:
  explicit TRdGraphicControl(TComponent* owner = nullptr) : TGraphicControl(owner), FAllSkin(this) {
    Font().AllSkin().SetParentSelector(&FAllSkin);
  }

  TRdSkinClass& AllSkin() { return FAllSkin; }
  TRdAutoAlign& AutoAlign() { return FAutoAlign; }
  // Applies the skin selector and its children once the description is read.
  void Loaded() override;

 private:
  TRdSkinClass FAllSkin;
  TRdAutoAlign FAutoAlign;
};

// Registers AllSkin and HitTest on a library class's table (windowed ones have them too).
#define QVB_RD_COMMON(Table, C)                                                 \
  Table.Object("AllSkin", [](C& c) -> TRdSkinClass& { return c.AllSkin(); })    \
      .Object("AutoAlign", [](C& c) -> TRdAutoAlign& { return c.AutoAlign(); }) \
      .Boolean("HitTest", &C::HitTest, &C::SetHitTest, true)

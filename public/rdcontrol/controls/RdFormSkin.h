#pragma once
#include "public/rdcontrol/controls/BorderLines.h"
#include "public/rdcontrol/controls/EllipseSize.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdFormSkinBkgOpt.h"
#include "public/rdcontrol/controls/ShadowFrame.h"
#include "public/rdcontrol/persistence/Component.h"
#include "public/rdcontrol/skin/RdSkinClass.h"

class TCustomForm;
class TWinControl;

// The form skin: drop shadow, rounded corners and border lines of a borderless form. This class
// keeps the published settings and its owner form; composing and placing the shadow window is
// the form skin's full implementation.
class TRdFormSkin : public TComponent {
  QVB_PERSISTENT(TRdFormSkin)

 public:
  explicit TRdFormSkin(TComponent* owner = nullptr);

  // The skinned window: the stored OwnerForm, else the owner when it is a windowed control.
  TWinControl* OwnerForm() const;
  bool SetOwnerForm(TComponent* form);
  TPicture& PicShadow() { return FPicShadow; }
  TRdFormSkinBkgOpt& PicShadowOption() { return FPicShadowOption; }
  TShadowFrame& ShadowFrame() { return FShadowFrame; }
  TEllipseSize& EllipseSize() { return FEllipseSize; }
  TBorderLines& BorderLines() { return FBorderLines; }
  TRdSkinClass& AllSkin() { return FAllSkin; }
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

  bool FFixFlashBlack{false};
  TNotifyEvent OnShadowPaintEnd;

 private:
  TWinControl* FOwnerForm{nullptr};
  TPicture FPicShadow;
  TRdFormSkinBkgOpt FPicShadowOption;
  TShadowFrame FShadowFrame;
  TEllipseSize FEllipseSize;
  TBorderLines FBorderLines;
  TRdSkinClass FAllSkin;
};

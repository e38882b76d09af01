#pragma once
#include <memory>
#include <stdexcept>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "public/rdcontrol/controls/BorderLines.h"
#include "public/rdcontrol/controls/EllipseSize.h"
#include "public/rdcontrol/controls/FormMessage.h"
#include "public/rdcontrol/controls/Picture.h"
#include "public/rdcontrol/controls/RdFormSkinBkgOpt.h"
#include "public/rdcontrol/controls/ShadowFrame.h"
#include "public/rdcontrol/persistence/Component.h"
#include "public/rdcontrol/skin/RdSkinClass.h"

class TCustomForm;
class TPainter;
class TRdFormShadowBg;
class TWinControl;

// A second skin component for a window that already has one.
class ERdFormSkinExists : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The form skin: a drop shadow behind a borderless form (its own click-through window with
// per-pixel alpha, TRdFormShadowBg), rounded or cut corners (the window region), border lines
// drawn into the shadow, and the flash fix that keeps the form invisible for the first 50 ms
// it is shown. It watches the form's messages through TRdFormWndList and keeps the shadow
// placed: the form's rectangle grown by ShadowFrame, shown only while the form shows, directly
// behind it, topmost with it, at the form's opacity. A window has one form skin at most.
class TRdFormSkin : public TComponent {
  QVB_PERSISTENT(TRdFormSkin)

 public:
  // Throws ERdFormSkinExists when owner is a window that has a skin already.
  explicit TRdFormSkin(TComponent* owner = nullptr);
  ~TRdFormSkin() override;

  // The skinned window: the stored OwnerForm, else the owner when it is a windowed control.
  TWinControl* OwnerForm() const;
  // Throws ERdFormSkinExists when form has another skin; false when it is not a windowed control.
  bool SetOwnerForm(TComponent* form);
  // The skin of a window; null when it has none.
  static TRdFormSkin* SkinOf(const TWinControl* window);

  const TPicture& PicShadow() const { return FPicShadow; }
  TPicture& PicShadow() { return FPicShadow; }
  const TRdFormSkinBkgOpt& PicShadowOption() const { return FPicShadowOption; }
  TRdFormSkinBkgOpt& PicShadowOption() { return FPicShadowOption; }
  const TShadowFrame& ShadowFrame() const { return FShadowFrame; }
  TShadowFrame& ShadowFrame() { return FShadowFrame; }
  const TEllipseSize& EllipseSize() const { return FEllipseSize; }
  TEllipseSize& EllipseSize() { return FEllipseSize; }
  const TBorderLines& BorderLines() const { return FBorderLines; }
  TBorderLines& BorderLines() { return FBorderLines; }
  TRdSkinClass& AllSkin() { return FAllSkin; }
  bool FixFlashBlack() const { return FFixFlashBlack; }
  void SetFixFlashBlack(bool on);

  TRdFormShadowBg& Shadow() const { return *FShadow; }
  // The shadow canvas while OnShadowPaintEnd runs (clipped to the shadow); null otherwise.
  TPainter* ShadowCanvas() const;
  // Whether desktop composition was on when the skin was created.
  bool Composition() const { return FComposition; }
  // The shadow rectangle: the skinned window's screen rectangle grown by ShadowFrame.
  TWindowRect ShadowRect() const;
  // Whether the shadow is to show now.
  bool ShadowWanted() const;
  // Places (or hides) the shadow after a change of the form.
  void UpdateShadow();
  // Recomposes the shadow, re-applies the region and places the shadow (after a property change).
  void Changed();
  // Sets the window region from EllipseSize (or none).
  void ApplyRegion();
  // The flash fix's timer runs.
  bool FlashFixRunning() const { return FFlashTimer != 0; }

  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

  TNotifyEvent OnShadowPaintEnd;

 private:
  TCustomForm* SkinnedForm() const;
  TCustomForm* TopForm() const;
  void Attach();
  void Detach();
  void HandleMessage(TFormMessage message);
  void StartFlashFix();
  void EndFlashFix();
  void ApplyOpacity();

  TWinControl* FOwnerForm{nullptr};
  TWinControl* FRegistered{nullptr};  // the window this skin is registered for
  TCustomForm* FObserved{nullptr};    // the top-level form whose messages come here
  bool FFixFlashBlack{false};
  bool FFlashArmed{false};
  int FSavedAlphaBlendValue{255};
  TEventLoop* FLoop;
  TEventLoop::TTimerId FFlashTimer{0};
  bool FComposition;
  std::unique_ptr<TRdFormShadowBg> FShadow;
  TPicture FPicShadow;
  TRdFormSkinBkgOpt FPicShadowOption;
  TShadowFrame FShadowFrame;
  TEllipseSize FEllipseSize;
  TBorderLines FBorderLines;
  TRdSkinClass FAllSkin;
};

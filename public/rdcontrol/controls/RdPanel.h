#pragma once
#include "public/rdcontrol/controls/BeneathImage.h"
#include "public/rdcontrol/controls/Panel.h"
#include "public/rdcontrol/controls/RdAutoAlign.h"
#include "public/rdcontrol/skin/RdSkinClass.h"

// The library's panel: an optional two-colour gradient, translucency decided by the colours'
// opacities (Color clNone paints nothing, so what lies beneath shows through), the hit-test
// switch (HitTest False lets the mouse through to what lies beneath; children still take it).
//
// The panel and its children are painted off-screen and copied onto the surface in one step.
// A translucent panel (or one whose skin selector draws it at DrawAlpha below 255 or DrawScale
// below 100) first takes the image of what lies beneath it, which it keeps (TBeneathImage); the
// painted layer is laid over that image, at DrawAlpha, and the result replaces the panel's area.
// DrawScale itself is not applied: no window of the installer scales a panel.
class TRdPanel : public TPanel {
  QVB_PERSISTENT(TRdPanel)

 public:
  explicit TRdPanel(TComponent* owner = nullptr);

  TRdSkinClass& AllSkin() { return FAllSkin; }
  TRdAutoAlign& AutoAlign() { return FAutoAlign; }
  // 0 for clNone, 255 for clDefault; otherwise the top byte of the value after skin colour
  // resolution when that value is above 0xFFFFFF, else 255.
  static int ColorOpacity(TColor color);
  // Color below full opacity, or Color opaque and ColorTo below it.
  bool Translucent() const;
  // Whether the off-screen image starts from what lies beneath (see the class comment).
  bool TakesBeneath();
  const TBeneathImage& Beneath() const { return FBeneath; }

  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor color);
  bool ColorToVert() const { return FColorToVert; }
  void SetColorToVert(bool on);
  // Stays off: the panel never takes its parent's background.
  bool ParentBackground() const { return false; }
  void SetParentBackground(bool) {}

  void Paint(TPainter& painter) override;
  void PaintTree(TPainter& painter) override;
  void Loaded() override;
  void Invalidate() override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;

  TNotifyEvent OnPaint;

 private:
  void PaintBackground(TPainter& painter);

  TRdSkinClass FAllSkin;
  TRdAutoAlign FAutoAlign;
  TColor FColorTo{clDefault};
  bool FColorToVert{false};
  TBeneathImage FBeneath;
  TBitmap FLayer;   // the panel and its children, painted off-screen
  TBitmap FResult;  // the image beneath with the layer laid over it
};

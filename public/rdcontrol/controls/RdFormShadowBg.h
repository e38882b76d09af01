#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WindowSystem.h"
#include "public/rdcontrol/graphics/Bitmap.h"

class TPainter;
class TRdFormSkin;

// The shadow window of a form skin: a click-through, never-activated window with per-pixel
// alpha behind the form, showing the composed shadow at a constant opacity. The composition
// bitmap is reused and only grows, with 200 pixels of slack each way, so that resizing does
// not reallocate it at every step.
class TRdFormShadowBg {
 public:
  explicit TRdFormShadowBg(TRdFormSkin* skin);
  ~TRdFormShadowBg();
  TRdFormShadowBg(const TRdFormShadowBg&) = delete;
  TRdFormShadowBg& operator=(const TRdFormShadowBg&) = delete;

  TRdFormSkin* Skin() const { return FSkin; }
  void ForgetSkin() { FSkin = nullptr; }

  // Shows the shadow at bounds (screen) directly behind form, recomposing it when it appears
  // or changes size; moving only moves the window.
  void ShowAt(const TWindowRect& bounds, bool topmost, TNativeWindow& form);
  void HideShadow();
  // Recomposes at the current size and shows the result.
  void Compose();
  // Drops the native window (the form's window is going away).
  void DestroyWindow();

  // The constant opacity (0 to 255) the shadow shows at.
  int Opacity() const { return FOpacity; }
  void SetOpacity(int opacity);

  bool Showing() const { return FShowing; }
  TWindowRect Bounds() const { return FBounds; }
  // The size last composed (1 x 1 before the first composition).
  int ComposedWidth() const { return FComposedWidth; }
  int ComposedHeight() const { return FComposedHeight; }
  const TBitmap& Composition() const { return FBitmap; }
  TNativeWindow* Window() const { return FWindow.get(); }
  // The composition canvas, while OnShadowPaintEnd runs; null otherwise.
  TPainter* Canvas() const { return FCanvas; }

  static constexpr int Slack = 200;

 private:
  void Paint();
  void Push();

  TRdFormSkin* FSkin;
  std::unique_ptr<TNativeWindow> FWindow;
  TBitmap FBitmap;
  std::vector<uint8_t> FFaded;  // the composition at an opacity below 255
  int FComposedWidth{1};
  int FComposedHeight{1};
  int FOpacity{255};
  bool FShowing{false};
  TWindowRect FBounds;
  TPainter* FCanvas{nullptr};
};

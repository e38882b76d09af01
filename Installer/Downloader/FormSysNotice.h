#pragma once
#include <cstdint>
#include <string>

#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/graphics/Bitmap.h"

class TRdImageButton;
class TRdLabel;
class TRdPanel;

// The unsupported-system notice (instance name "FormSysNotice"), read from the built-in
// description "TFormSysNotice": a topmost, borderless window without a taskbar entry that shows
// a title, a message and an OK button with per-pixel alpha. It draws its panel RdPanel_Main
// into an off-screen RGBA picture, at least as large as the window, and pushes that picture to
// the native window itself (the form's own frame painting is not used). It is shown without
// taking the focus.
class TFormSysNotice : public TRdForm {
  QVB_PERSISTENT(TFormSysNotice)

 public:
  explicit TFormSysNotice(TComponent* owner = nullptr);

  TRdLabel& lbl_Title() const { return *Flbl_Title; }
  TRdLabel& lblStatusDes() const { return *FlblStatusDes; }
  TRdImageButton& ButtonOK() const { return *FButtonOK; }
  TRdImageButton& Btn_Close() const { return *FBtn_Close; }
  const TBitmap& Picture() const { return FPicture; }

  // Places the window at the centre of the primary monitor.
  void CenterOnPrimaryMonitor();
  // Clears the picture to transparent black, paints RdPanel_Main with its controls into it at
  // 0, 0 and pushes it to the window.
  void Render();

  // What a point of the window is, for the window manager: always the client area, so that the
  // window moves only through Image_Move.
  static constexpr int HTCLIENT = 1;
  int NcHitTest(int x, int y) const;

  // ---- handlers, bound by name from the description ----
  void ButtonOKClick(TComponent* sender);
  void Btn_CloseClick(TComponent* sender);
  void Image_MoveMouseDown(TComponent* sender, TMouseButton button, uint32_t shift, int x, int y);

  // Showing renders and pushes the picture, then shows the window without activating it.
  void SetVisible(bool visible) override;

 protected:
  void ResolveEvent(TPersistent& target, const std::string& event, const std::string& handler) override;
  void Resized() override;

 private:
  // The native window with the notice's styles: no owner, topmost, no taskbar button,
  // per-pixel alpha; paints render the picture.
  TNativeWindow& WindowNeeded();
  // Shows the picture's top-left window-sized part in the native window.
  void PushPicture();
  // Enlarges the picture for a new window size (with 200 pixels to spare) and renders.
  void ApplySize();

  TRdPanel* FPanel{nullptr};
  TRdLabel* Flbl_Title{nullptr};
  TRdLabel* FlblStatusDes{nullptr};
  TRdImageButton* FButtonOK{nullptr};
  TRdImageButton* FBtn_Close{nullptr};
  TBitmap FPicture;
  int FLastWidth{0};
  int FLastHeight{0};
  bool FStyled{false};
};

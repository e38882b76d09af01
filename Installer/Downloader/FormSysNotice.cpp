#include "Installer/Downloader/FormSysNotice.h"

#include <algorithm>
#include <stdexcept>

#include "Installer/Downloader/Form_Notice.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdLabel.h"
#include "public/rdcontrol/controls/RdPanel.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

const TClassInfo& TFormSysNotice::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TFormSysNotice>("TFormSysNotice", &TRdForm::StaticClass()).Creatable().Build();
  return info;
}

TFormSysNotice::TFormSysNotice(TComponent* owner) : TRdForm(owner) {
  if (!LoadDescriptionResource("TFormSysNotice"))
    throw std::logic_error("the window description TFormSysNotice is not built in");
  FPanel = &DescribedControl<TRdPanel>(*this, "RdPanel_Main");
  Flbl_Title = &DescribedControl<TRdLabel>(*this, "lbl_Title");
  FlblStatusDes = &DescribedControl<TRdLabel>(*this, "lblStatusDes");
  FButtonOK = &DescribedControl<TRdImageButton>(*this, "ButtonOK");
  FBtn_Close = &DescribedControl<TRdImageButton>(*this, "Btn_Close");
  SetCancelControl(FBtn_Close);  // Escape closes
  // A borderless, unscaled, topmost tool window with per-pixel alpha at its designed place,
  // whatever the description says; the native window is made with these.
  SetBorderStyle(bsNone);
  SetPosition(poDesigned);
  SetFormStyle(fsStayOnTop);
  SetShowInTaskbar(false);
  SetAlphaBlend(true);
  SetScaled(false);
  ApplySize();
}

void TFormSysNotice::ResolveEvent(TPersistent& target, const std::string& event, const std::string& handler) {
  auto* control = dynamic_cast<TControl*>(&target);
  if (!control) return;
  if (event == "OnClick" && handler == "ButtonOKClick")
    control->OnClick = [this](TComponent* sender) { ButtonOKClick(sender); };
  else if (event == "OnClick" && handler == "Btn_CloseClick")
    control->OnClick = [this](TComponent* sender) { Btn_CloseClick(sender); };
  else if (event == "OnMouseDown" && handler == "Image_MoveMouseDown")
    control->OnMouseDown = [this](TComponent* sender, TMouseButton button, uint32_t shift, int x, int y) {
      Image_MoveMouseDown(sender, button, shift, x, y);
    };
}

void TFormSysNotice::CenterOnPrimaryMonitor() {
  const TWindowRect monitor = TWindowSystem::Current().PrimaryMonitor().Bounds;
  SetBounds(monitor.Left + (monitor.Width - Width()) / 2, monitor.Top + (monitor.Height - Height()) / 2,
            Width(), Height());
}

int TFormSysNotice::NcHitTest(int, int) const {
  return HTCLIENT;
}

TNativeWindow& TFormSysNotice::WindowNeeded() {
  TNativeWindow& window = HandleNeeded();
  if (!FStyled) {
    FStyled = true;
    // Set again after creation in case the window system dropped a style on the way.
    window.SetTopmost(true);
    window.SetShowInTaskbar(false);
    // Every repaint the window asks for (a control of the panel invalidated) renders the
    // picture again.
    window.OnPaint = [this] { Render(); };
  }
  return window;
}

void TFormSysNotice::SetVisible(bool visible) {
  if (!visible || Visible()) {
    TRdForm::SetVisible(visible);
    return;
  }
  // The form's own show would activate the window; this one is shown without the focus. The
  // description places it itself (poDesigned), so there is no first-show placement to run.
  TNativeWindow& window = WindowNeeded();
  TControl::SetVisible(true);
  DoShow();
  Render();
  window.Show(false);
}

void TFormSysNotice::Resized() {
  TRdForm::Resized();
  if (!IsLoading()) ApplySize();
}

void TFormSysNotice::ApplySize() {
  if (Width() == FLastWidth && Height() == FLastHeight) return;
  FLastWidth = Width();
  FLastHeight = Height();
  if (FPicture.Width() < Width() || FPicture.Height() < Height())
    FPicture.SetSize(std::max(Width() + 200, FPicture.Width()), std::max(Height() + 200, FPicture.Height()));
  Render();
}

void TFormSysNotice::Render() {
  if (FPicture.Empty()) return;
  FPicture.Fill(0);
  if (FPanel) {
    TPainter painter(FPicture);
    painter.IntersectClip(FPanel->ClientRect());
    FPanel->PaintTree(painter);
    PaintFocusMark(painter);
  }
  PushPicture();
}

void TFormSysNotice::PushPicture() {
  // A hidden window shows nothing, so there is nothing to push until it is shown.
  TNativeWindow* window = NativeWindow();
  if (!window || !Visible() || FPicture.Empty()) return;
  const int width = std::min(Width(), FPicture.Width());
  const int height = std::min(Height(), FPicture.Height());
  if (width <= 0 || height <= 0) return;
  window->SetFrame(FPicture.Pixels(), width, height, size_t(FPicture.Width()) * 4, TFramePixelFormat::Rgba);
}

void TFormSysNotice::ButtonOKClick(TComponent*) {
  Close();
}

void TFormSysNotice::Btn_CloseClick(TComponent*) {
  Close();
}

void TFormSysNotice::Image_MoveMouseDown(TComponent*, TMouseButton, uint32_t, int, int) {
  StartFormSystemMove(*this);
}

/*
 * Implements the notice dialog loaded from the built-in description "TForm_Notice", with handlers
 * bound by the names the description gives. OK, Yes and No record a modal result and close the
 * dialog; the close button closes it without one. Showing picks the control Escape triggers and
 * copies the main window's close hint. Activation centres the dialog over a visible main window.
 * Pressing on the border or releasing on the message label hands the drag to the window system
 * through StartFormSystemMove, which is shared with other forms together with ThrowMissingControl.
 */
#include "Installer/Downloader/Form_Notice.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "Installer/Downloader/NoticeLanguage.h"
#include "Installer/Downloader/NoticeOwner.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdImageNote.h"
#include "public/rdcontrol/controls/RdLabel.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

void ThrowMissingControl(const TComponent& form, const char* name) {
  throw std::logic_error(form.ClassName() + " has no control " + name);
}

void StartFormSystemMove(TCustomForm& form) {
  // Mouse capture is cleared before the drag is handed to the window system.
  form.SetCaptureControl(nullptr);
  TNativeWindow* window = form.NativeWindow();
  // A form without a native window yet cannot be moved, so nothing happens.
  if (!window) return;
  int x = 0, y = 0;
  TWindowSystem::Current().CursorPos(x, y);
  window->StartSystemMove(x, y);
}

const TClassInfo& TForm_Notice::StaticClass() {
  static const TClassInfo info =
      TPropertyTable<TForm_Notice>("TForm_Notice", &TRdForm::StaticClass()).Creatable().Build();
  return info;
}

TForm_Notice::TForm_Notice(TComponent* owner) : TRdForm(owner) {
  if (!LoadDescriptionResource("TForm_Notice"))
    throw std::logic_error("the window description TForm_Notice is not built in");
  FImageNoteStatus = &DescribedControl<TRdImageNote>(*this, "ImageNoteStatus");
  FlblStatusDes = &DescribedControl<TRdLabel>(*this, "lblStatusDes");
  FButtonOK = &DescribedControl<TRdImageButton>(*this, "ButtonOK");
  FButtonYes = &DescribedControl<TRdImageButton>(*this, "ButtonYes");
  FButtonNO = &DescribedControl<TRdImageButton>(*this, "ButtonNO");
  FBtn_Close = &DescribedControl<TRdImageButton>(*this, "Btn_Close");
  // A bound OnCreate (FormCreate translates the dialog) runs only after all six control pointers
  // are set.
  if (OnCreate) OnCreate(this);
}

void TForm_Notice::ResolveEvent(TPersistent& target, const std::string& event, const std::string& handler) {
  using TNotify = void (TForm_Notice::*)(TComponent*);
  using TMouse = void (TForm_Notice::*)(TComponent*, TMouseButton, uint32_t, int, int);
  // Both tables are built once and map a handler name to a member. Each binding captures this
  // together with that member, and unknown names are ignored.
  static const std::map<std::string, TNotify> notifyHandlers = {
      {"FormCreate", &TForm_Notice::FormCreate},         {"FormShow", &TForm_Notice::FormShow},
      {"FormActivate", &TForm_Notice::FormActivate},     {"ButtonOKClick", &TForm_Notice::ButtonOKClick},
      {"ButtonYesClick", &TForm_Notice::ButtonYesClick}, {"ButtonNOClick", &TForm_Notice::ButtonNOClick},
      {"Btn_CloseClick", &TForm_Notice::Btn_CloseClick}};
  static const std::map<std::string, TMouse> mouseHandlers = {
      {"ImgborderMouseDown", &TForm_Notice::ImgborderMouseDown},
      {"lblStatusDesMouseUp", &TForm_Notice::lblStatusDesMouseUp}};

  if (auto n = notifyHandlers.find(handler); n != notifyHandlers.end()) {
    TNotifyEvent call = [this, method = n->second](TComponent* sender) { (this->*method)(sender); };
    // Notify handlers go to the form's own events, or to OnClick when the target is a control. A
    // name found here returns without consulting the mouse table.
    if (&target == this) {
      if (event == "OnCreate") OnCreate = call;
      if (event == "OnShow") OnShow = call;
      if (event == "OnActivate") OnActivate = call;
    } else if (auto* control = dynamic_cast<TControl*>(&target); control && event == "OnClick") {
      control->OnClick = call;
    }
    return;
  }
  if (auto m = mouseHandlers.find(handler); m != mouseHandlers.end()) {
    auto* control = dynamic_cast<TControl*>(&target);
    if (!control) return;
    TMouseEventHandler call = [this, method = m->second](TComponent* sender, TMouseButton button,
                                                         uint32_t shift, int x, int y) {
      (this->*method)(sender, button, shift, x, y);
    };
    // Only OnMouseDown and OnMouseUp take mouse handlers, and only on controls.
    if (event == "OnMouseDown") control->OnMouseDown = call;
    if (event == "OnMouseUp") control->OnMouseUp = call;
  }
}

void TForm_Notice::FormCreate(TComponent*) {
  TranslateNoticeDialog(this);
}

void TForm_Notice::FormShow(TComponent*) {
  // Escape answers No to a question, else it is the close button's click.
  SetCancelControl(FButtonNO->Visible() ? static_cast<TControl*>(FButtonNO) : FBtn_Close);
  // Without a main window the close button keeps the hint from the description.
  INoticeOwner* owner = NoticeMainWindow();
  if (!owner) return;
  // Looked up by name on the main form. If it is missing or not a control, the hint is left
  // unchanged.
  if (auto* close = dynamic_cast<TControl*>(owner->OwnerForm().FindComponent("btnClose")))
    FBtn_Close->SetHint(close->Hint());
}

void TForm_Notice::FormActivate(TComponent*) {
  // Centred over the main window while the user can see it; otherwise (the notices of start-up,
  // or a minimised window) the dialog stays at its stored place, the top-left corner.
  INoticeOwner* owner = NoticeMainWindow();
  if (!owner) return;
  TCustomForm* main = &owner->OwnerForm();
  if (!main->Visible() || !main->NativeWindow() || main->NativeWindow()->Minimized()) return;
  // Example: a main window at 100,100 sized 600x400 and a 300x200 dialog give left 250 and top
  // 200.
  SetBounds(main->Left() + (main->Width() - Width()) / 2, main->Top() + (main->Height() - Height()) / 2,
            Width(), Height());
}

void TForm_Notice::Answer(int result) {
  SetModalResult(result);  // closes the dialog when it runs modally
  // A hidden dialog only records the result.
  if (Visible()) Close();
}

void TForm_Notice::ButtonOKClick(TComponent*) {
  Answer(mrOk);
}

void TForm_Notice::ButtonYesClick(TComponent*) {
  Answer(mrYes);
}

void TForm_Notice::ButtonNOClick(TComponent*) {
  Answer(mrNo);
}

void TForm_Notice::Btn_CloseClick(TComponent*) {
  // Closes without setting a modal result, unlike the three answer buttons.
  Close();
}

void TForm_Notice::ImgborderMouseDown(TComponent*, TMouseButton, uint32_t, int, int) {
  StartFormSystemMove(*this);
}

void TForm_Notice::lblStatusDesMouseUp(TComponent*, TMouseButton, uint32_t, int, int) {
  StartFormSystemMove(*this);
}

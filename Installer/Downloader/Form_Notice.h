#pragma once
#include <cstdint>
#include <string>

#include "public/rdcontrol/controls/RdForm.h"

class TRdImageButton;
class TRdImageNote;
class TRdLabel;

[[noreturn]] void ThrowMissingControl(const TComponent& form, const char* name);

// A control of a window read from a built-in description; throws std::logic_error when the
// description lacks it (a build fault, not an input error).
template <class T>
T& DescribedControl(const TComponent& form, const char* name) {
  auto* c = dynamic_cast<T*>(form.FindComponent(name));
  if (!c) ThrowMissingControl(form, name);
  return *c;
}

// Lets the user drag a borderless window from one of its controls: gives up the mouse capture
// and hands the pointer to the window manager, as the system command SC_MOVE | HTCAPTION
// (0xF012) does on the platform. Nothing happens while the window has no native window.
void StartFormSystemMove(TCustomForm& form);

// The installer's message box (instance name "Form_Notice"): a status icon, the message and
// either an OK button or a Yes/No pair, read from the built-in description "TForm_Notice".
// Construction reads the description and runs the creation handler (FormCreate). ShowNotice
// (Notice.h) fills and shows it; the buttons end its modal run with their answer (Yes mrYes,
// No mrNo, OK mrOk; the close button and a close request mrCancel).
// The button captions and the close button's hint come from the main window registered with
// SetNoticeMainWindow; without one the designed English texts stay.
class TForm_Notice : public TRdForm {
  QVB_PERSISTENT(TForm_Notice)

 public:
  explicit TForm_Notice(TComponent* owner = nullptr);

  // The controls ShowNotice fills.
  TRdImageNote& ImageNoteStatus() const { return *FImageNoteStatus; }
  TRdLabel& lblStatusDes() const { return *FlblStatusDes; }
  TRdImageButton& ButtonOK() const { return *FButtonOK; }
  TRdImageButton& ButtonYes() const { return *FButtonYes; }
  TRdImageButton& ButtonNO() const { return *FButtonNO; }
  TRdImageButton& Btn_Close() const { return *FBtn_Close; }

  // ---- handlers, bound by name from the description ----
  void FormCreate(TComponent* sender);
  void FormShow(TComponent* sender);
  void FormActivate(TComponent* sender);
  void ButtonOKClick(TComponent* sender);
  void ButtonYesClick(TComponent* sender);
  void ButtonNOClick(TComponent* sender);
  void Btn_CloseClick(TComponent* sender);
  void ImgborderMouseDown(TComponent* sender, TMouseButton button, uint32_t shift, int x, int y);
  void lblStatusDesMouseUp(TComponent* sender, TMouseButton button, uint32_t shift, int x, int y);

 protected:
  void ResolveEvent(TPersistent& target, const std::string& event, const std::string& handler) override;

 private:
  // Ends the dialog with result as its answer.
  void Answer(int result);

  TRdImageNote* FImageNoteStatus{nullptr};
  TRdLabel* FlblStatusDes{nullptr};
  TRdImageButton* FButtonOK{nullptr};
  TRdImageButton* FButtonYes{nullptr};
  TRdImageButton* FButtonNO{nullptr};
  TRdImageButton* FBtn_Close{nullptr};
};

#include "Installer/Downloader/Notice.h"

#include <exception>
#include <memory>
#include <utility>

#include "Installer/Downloader/FormSysNotice.h"
#include "Installer/Downloader/Form_Notice.h"
#include "platform/Platform.h"
#include "public/rdcontrol/controls/RdImageButton.h"
#include "public/rdcontrol/controls/RdImageNote.h"
#include "public/rdcontrol/controls/RdLabel.h"

namespace {

// The windows live in leaked holders: a window must not be freed by a static destructor after
// the window system has gone.
std::unique_ptr<TForm_Notice>& WaitingNotice() {
  static auto* holder = new std::unique_ptr<TForm_Notice>;
  return *holder;
}
std::unique_ptr<TFormSysNotice>& WaitingSysNotice() {
  static auto* holder = new std::unique_ptr<TFormSysNotice>;
  return *holder;
}
TForm_Notice*& ShowingNotice() {
  static TForm_Notice* showing = nullptr;
  return showing;
}
TFormSysNotice*& ShowingSysNotice() {
  static TFormSysNotice* showing = nullptr;
  return showing;
}

// Marks a window as the one being shown for the lifetime of a call and restores the previous
// one afterwards, also when the call ends by an exception.
template <class T>
class TShowingScope {
 public:
  TShowingScope(T*& slot, T* window) : FSlot(slot), FPrevious(std::exchange(slot, window)) {}
  ~TShowingScope() { FSlot = FPrevious; }
  TShowingScope(const TShowingScope&) = delete;
  TShowingScope& operator=(const TShowingScope&) = delete;

 private:
  T*& FSlot;
  T* FPrevious;
};

}  // namespace

TForm_Notice& CreateNoticeForm() {
  std::unique_ptr<TForm_Notice>& waiting = WaitingNotice();
  if (!waiting) waiting = std::make_unique<TForm_Notice>();
  return *waiting;
}

TFormSysNotice& CreateSysNoticeForm() {
  std::unique_ptr<TFormSysNotice>& waiting = WaitingSysNotice();
  if (!waiting) waiting = std::make_unique<TFormSysNotice>();
  return *waiting;
}

TForm_Notice* NoticeForm() {
  return ShowingNotice() ? ShowingNotice() : WaitingNotice().get();
}

TFormSysNotice* SysNoticeForm() {
  return ShowingSysNotice() ? ShowingSysNotice() : WaitingSysNotice().get();
}

void FreeNoticeForms() {
  WaitingNotice().reset();
  WaitingSysNotice().reset();
}

bool ShowNotice(int icon, const std::string& text, int buttons) {
  // The call owns its dialog: the waiting one, else a new one. It is freed when the call ends,
  // however it ends, and a notice asked while this one is open finds none waiting and makes
  // its own.
  std::unique_ptr<TForm_Notice> dialog = std::move(WaitingNotice());
  try {
    if (!dialog) dialog = std::make_unique<TForm_Notice>();
    TShowingScope<TForm_Notice> showing(ShowingNotice(), dialog.get());
    if (buttons != 0 && buttons != 1) return false;
    const bool question = buttons == 1;
    dialog->ButtonOK().SetVisible(!question);
    dialog->ButtonYes().SetVisible(question);
    dialog->ButtonNO().SetVisible(question);
    dialog->ImageNoteStatus().SetImageIndex(icon);
    dialog->lblStatusDes().SetCaption(text);
    if (question) {
      dialog->ButtonYes().SetCaption(NoticeLangMsg("M_NoticeYes", "Yes"));
      dialog->ButtonNO().SetCaption(NoticeLangMsg("M_NoticeNo", "No"));
    } else {
      dialog->ButtonOK().SetCaption(NoticeLangMsg("M_NoticeOK", "OK"));
    }
    // The answer is this dialog's own: only its Yes is a yes.
    return dialog->ShowModal() == mrYes;
  } catch (const std::exception& e) {
    DebugOut(std::string("ShowNotice: ") + e.what());
  }
  return false;
}

void ShowSysNotice(const std::string& title, const std::string& text) {
  WaitingSysNotice().reset();
  std::unique_ptr<TFormSysNotice> window;
  try {
    window = std::make_unique<TFormSysNotice>();
    TShowingScope<TFormSysNotice> showing(ShowingSysNotice(), window.get());
    window->lbl_Title().SetCaption(title);
    window->lblStatusDes().SetCaption(text);
    window->ButtonOK().SetCaption(NoticeLangMsg("M_NoticeOK", "OK"));
    window->CenterOnPrimaryMonitor();
    window->Render();
    window->ShowModal();
  } catch (const std::exception& e) {
    DebugOut(std::string("ShowSysNotice: ") + e.what());
  }
}

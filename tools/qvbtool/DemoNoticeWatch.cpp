/*
 * Polls the main event loop every 50 ms for the two notice forms and appends a line to the status
 * file whenever either opens or closes. On opening it also appends the form's text and the window
 * coordinates of each visible button. Start arms the timer and the destructor kills it.
 */
#include "tools/qvbtool/DemoNoticeWatch.h"

#include "Installer/Downloader/FormSysNotice.h"
#include "Installer/Downloader/Form_Notice.h"
#include "Installer/Downloader/Notice.h"
#include "platform/Platform.h"
#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/RdLabel.h"

namespace {

constexpr int64_t kWatchIntervalMs = 50;
const char* const kNoticeButtons[] = {"ButtonOK", "ButtonYes", "ButtonNO"};

}  // namespace

// A control counts only if it and every parent up to the form are visible; its centre is taken in
// client coordinates and converted. An 80 by 30 button gives (40, 15) before conversion.
bool ShowingCentre(TCustomForm& form, const char* name, TPoint& at) {
  auto* control = dynamic_cast<TControl*>(form.FindComponent(name));
  if (!control) return false;
  for (TControl* c = control; c && c != &form; c = c->Parent())
    if (!c->Visible()) return false;
  at = control->ClientToWindow({control->Width() / 2, control->Height() / 2});
  return true;
}

TDemoNoticeWatch::TDemoNoticeWatch(std::string statusFile) : FStatusFile(std::move(statusFile)) {}

TDemoNoticeWatch::~TDemoNoticeWatch() {
  TEventLoop::Main().KillTimer(FTimer);
}

void TDemoNoticeWatch::Start() {
  FTimer = TEventLoop::Main().SetTimer(kWatchIntervalMs, [this] { Watch(); });
}

// Only changes are reported: FNoticeOpen and FSysNoticeOpen hold the last state seen, so a notice
// open for many ticks yields one open line, and its text and buttons are read once per opening.
void TDemoNoticeWatch::Watch() {
  TForm_Notice* notice = NoticeForm();
  const bool noticeOpen = notice && notice->Visible();
  if (noticeOpen != FNoticeOpen) {
    FNoticeOpen = noticeOpen;
    Report(noticeOpen ? "notice open" : "notice closed");
    if (noticeOpen) {
      Report("notice-text " + notice->lblStatusDes().Caption());
      for (const char* name : kNoticeButtons)
        if (TPoint at; ShowingCentre(*notice, name, at))
          Report(std::string("notice-at ") + name + " " + std::to_string(at.X) + " " + std::to_string(at.Y));
    }
  }
  TFormSysNotice* sysNotice = SysNoticeForm();
  const bool sysNoticeOpen = sysNotice && sysNotice->Visible();
  if (sysNoticeOpen != FSysNoticeOpen) {
    FSysNoticeOpen = sysNoticeOpen;
    Report(sysNoticeOpen ? "sysnotice open" : "sysnotice closed");
    if (sysNoticeOpen) {
      Report("sysnotice-title " + sysNotice->lbl_Title().Caption());
      Report("sysnotice-text " + sysNotice->lblStatusDes().Caption());
      if (TPoint at; ShowingCentre(*sysNotice, "ButtonOK", at))
        Report("sysnotice-at ButtonOK " + std::to_string(at.X) + " " + std::to_string(at.Y));
    }
  }
}

// Appending keeps every earlier line, so a reader can follow the whole run in order.
void TDemoNoticeWatch::Report(const std::string& line) {
  TPlatform::Current().Files().Append(FStatusFile, line + "\n");
}

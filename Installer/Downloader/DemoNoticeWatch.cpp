/*
 * Reports the installer's two notice windows to the status file by polling them every 50 ms on the
 * main event loop once Start is called. Each tick, Watch asks Opened whether a notice's visibility
 * changed since the last look, and writes a line only on a change. On opening, the notice's text
 * and the centres of its visible buttons follow. ShowingCentre, which the demo driver also uses,
 * supplies those centres.
 */
#include "Installer/Downloader/DemoNoticeWatch.h"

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

bool ShowingCentre(TCustomForm& form, const char* name, TPoint& at) {
  auto* control = dynamic_cast<TControl*>(form.FindComponent(name));
  if (!control) return false;
  // A control counts as showing only if it and every parent up to the form are visible; one hidden
  // panel hides it.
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

void TDemoNoticeWatch::Watch() {
  TForm_Notice* notice = NoticeForm();
  // Opened returns true only when open is true, so notice is non-null whenever it is read here.
  if (Opened(notice && notice->Visible(), FNoticeOpen, "notice")) {
    Report("notice-text " + notice->lblStatusDes().Caption());
    for (const char* name : kNoticeButtons) ReportButton(*notice, "notice-at ", name);
  }
  TFormSysNotice* sysNotice = SysNoticeForm();
  if (Opened(sysNotice && sysNotice->Visible(), FSysNoticeOpen, "sysnotice")) {
    Report("sysnotice-title " + sysNotice->lbl_Title().Caption());
    Report("sysnotice-text " + sysNotice->lblStatusDes().Caption());
    ReportButton(*sysNotice, "sysnotice-at ", "ButtonOK");
  }
}

bool TDemoNoticeWatch::Opened(bool open, bool& wasOpen, const std::string& word) {
  // Same state as the last look: nothing is reported, so a notice that stays open yields one open
  // line.
  if (open == wasOpen) return false;
  wasOpen = open;
  Report(word + (open ? " open" : " closed"));
  return open;
}

void TDemoNoticeWatch::ReportButton(TCustomForm& form, const std::string& kind, const char* name) {
  if (TPoint at; ShowingCentre(form, name, at))
    Report(kind + name + " " + std::to_string(at.X) + " " + std::to_string(at.Y));
}

void TDemoNoticeWatch::Report(const std::string& line) {
  TPlatform::Current().Files().Append(FStatusFile, line + "\n");
}

#pragma once
#include <string>

#include "platform/EventLoop.h"
#include "public/rdcontrol/graphics/Rect.h"

class TCustomForm;

// Watches the installer's two notice windows for `qvbtool demo --window` from the first moment
// of the installer process, so that the notices of the start-up (shown before the main window)
// are reported as well as the later questions. Every change is appended as lines to the status
// file (see DemoDriver.h for the other lines):
//   notice open | notice-text TEXT | notice-at BUTTON X Y | notice closed          (Form_Notice)
//   sysnotice open | sysnotice-title TEXT | sysnotice-text TEXT | sysnotice-at BUTTON X Y |
//   sysnotice closed                                                    (the unsupported system)
// Button places are the centres of the shown buttons, in the notice window's coordinates.
class TDemoNoticeWatch {
 public:
  explicit TDemoNoticeWatch(std::string statusFile);
  ~TDemoNoticeWatch();
  TDemoNoticeWatch(const TDemoNoticeWatch&) = delete;
  TDemoNoticeWatch& operator=(const TDemoNoticeWatch&) = delete;

  // Starts the watch on the main event loop; it also runs inside the notices' modal loops.
  void Start();

 private:
  void Watch();
  // Reports a change of a notice's state ("WORD open" / "WORD closed"); true when it opened.
  bool Opened(bool open, bool& wasOpen, const std::string& word);
  // "KIND NAME X Y" for a button that shows.
  void ReportButton(TCustomForm& form, const std::string& kind, const char* name);
  void Report(const std::string& line);

  std::string FStatusFile;
  bool FNoticeOpen{false};
  bool FSysNoticeOpen{false};
  TEventLoop::TTimerId FTimer{0};
};

// The centre of the control called name in its window's coordinates, when it and its parents
// show.
bool ShowingCentre(TCustomForm& form, const char* name, TPoint& at);

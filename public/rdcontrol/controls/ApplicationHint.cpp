/*
 * Runs the hint as a small state machine: idle, pending (waiting HintPause), showing (until the
 * hide timer) and done (hidden until the hint changes). A single one-shot timer drives it. Every
 * change of hint first calls Stop, which kills that timer and hides the window. Each timer action
 * clears FTimer first, so a later Stop does not kill a timer that has already fired.
 */
#include "public/rdcontrol/controls/ApplicationHint.h"

#include "public/rdcontrol/controls/Control.h"
#include "public/rdcontrol/controls/WinControl.h"

namespace {

TApplicationHint*& InstancePointer() {
  static TApplicationHint* instance = nullptr;
  return instance;
}

}  // namespace

TApplicationHint& TApplicationHint::Instance() {
  TApplicationHint*& p = InstancePointer();
  if (!p) p = new TApplicationHint;  // lives as long as the process, as the platform's one
  return *p;
}

TApplicationHint* TApplicationHint::Existing() {
  return InstancePointer();
}

void TApplicationHint::MouseMoved(TControl* control, TPoint local, TPoint screen) {
  FPointer = screen;
  if (!control) return Leave();
  std::string text;
  TRect area;
  if (!control->HintAt(local, text, area)) text.clear();
  if (control == FControl && area == FArea && text == FText) return;  // resting on the same hint
  // Read before Stop so that moving from a showing hint to another shows the new one at once,
  // skipping the pause.
  const bool wasShowing = FState == hsShowing;
  Stop();
  FControl = control;
  FArea = area;
  FText = text;
  // An unchanged hint has already returned above, so a hint in hsDone stays hidden until the
  // control, area or text changes. An empty text also counts as leaving it.
  if (text.empty()) {
    FState = hsIdle;
  } else if (wasShowing) {
    Show();
  } else {
    FState = hsPending;
    StartTimer(FHintPause, &TApplicationHint::Show);
  }
}

void TApplicationHint::Cancel() {
  if (FState == hsIdle) return;
  Stop();
  FState = hsDone;
}

void TApplicationHint::Leave() {
  Stop();
  FState = hsIdle;
  FControl = nullptr;
  FArea = {};
  FText.clear();
}

void TApplicationHint::ControlGoing(const TControl* control) {
  // Walks from the hinted control up through its parents, so a window going away forgets a hint on
  // any control inside it.
  for (const TControl* c = FControl; c; c = c->Parent())
    if (c == control) return Leave();
}

void TApplicationHint::Show() {
  FTimer = 0;
  FState = hsShowing;
  FWindow.ShowAt(FPointer, FText);
  // With the default of 2500 ms, a three-line hint stays 7500 ms; the int64_t cast keeps the
  // product from overflowing int.
  StartTimer(int64_t(FHintHidePause) * THintWindow::LineCount(FText), &TApplicationHint::Expire);
}

void TApplicationHint::Expire() {
  FTimer = 0;
  Cancel();
}

void TApplicationHint::Stop() {
  if (FTimer && FLoop) FLoop->KillTimer(FTimer);
  FTimer = 0;
  FLoop = nullptr;
  FWindow.Hide();
}

void TApplicationHint::StartTimer(int64_t ms, void (TApplicationHint::*action)()) {
  FLoop = &TEventLoop::Main();
  FTimer = FLoop->SingleShot(ms, [this, action] { (this->*action)(); });
}

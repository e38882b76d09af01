#pragma once
#include <cstdint>
#include <string>

#include "platform/EventLoop.h"
#include "public/rdcontrol/controls/HintWindow.h"
#include "public/rdcontrol/graphics/Rect.h"

class TControl;

// The process's hint timing, as the platform's application object does it: the windows report
// where the pointer rests, over which control, and every press and key; after the pointer has
// stayed on one hint (the same control, the same hint area and text) for HintPause, the hint
// window shows near the pointer, and it hides after HintHidePause per line of text, on a press
// or a key, or when the pointer leaves the hint. A hint that hid for a press, a key or its time
// shows again only after the pointer has left it. While a hint shows, moving onto another hint
// shows that one at once. Timers run on the main event loop.
class TApplicationHint {
 public:
  static TApplicationHint& Instance();
  // The instance when it exists (a form going away creates none).
  static TApplicationHint* Existing();

  int HintPause() const { return FHintPause; }
  void SetHintPause(int ms) { FHintPause = ms; }
  // Per line of the hint text.
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int ms) { FHintHidePause = ms; }

  // The pointer is at local (client coordinates of control) and at screen on the screen.
  // control may be null: the pointer is over no control of ours.
  void MouseMoved(TControl* control, TPoint local, TPoint screen);
  // A press or a key: hides the hint until the pointer leaves it.
  void Cancel();
  // The pointer left the window: hides the hint and forgets the control.
  void Leave();
  // A control (or a window, with everything in it) goes away or hides.
  void ControlGoing(const TControl* control);

  bool Showing() const { return FState == hsShowing; }
  bool Pending() const { return FState == hsPending; }
  // The hint the pointer rests on (shown or waiting) and its control.
  const std::string& Text() const { return FText; }
  TControl* Control() const { return FControl; }
  const THintWindow& Window() const { return FWindow; }

 private:
  enum TState { hsIdle, hsPending, hsShowing, hsDone };
  TApplicationHint() = default;
  void Show();
  void Stop();  // kills the timers, hides the window
  void StartTimer(int64_t ms, void (TApplicationHint::*action)());
  void Expire();

  int FHintPause{500};
  int FHintHidePause{2500};
  TState FState{hsIdle};
  TControl* FControl{nullptr};
  TRect FArea;  // client coordinates of FControl
  std::string FText;
  TPoint FPointer;
  THintWindow FWindow;
  TEventLoop* FLoop{nullptr};
  TEventLoop::TTimerId FTimer{0};
};

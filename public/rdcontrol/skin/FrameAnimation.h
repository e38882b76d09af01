#pragma once
#include <cstdint>
#include <functional>

#include "platform/EventLoop.h"
#include "public/rdcontrol/skin/FrameScript.h"

// Plays a frame script on the event loop's timers (the loop's clock decides, so tests drive it
// with a manual clock). The first drawing starts it; each step shows its frame for the step's
// interval. When the picture has not been drawn for longer than three intervals and at least
// StopIdleMs, the animation stops and frees its timer; the next drawing starts it again where
// it stopped. A script that does not loop stops for good on its last frame.
class TFrameAnimation {
 public:
  static constexpr int64_t StopIdleMs = 3000;

  explicit TFrameAnimation(TFrameScript script, TEventLoop& loop = TEventLoop::Main());
  ~TFrameAnimation();
  TFrameAnimation(const TFrameAnimation&) = delete;
  TFrameAnimation& operator=(const TFrameAnimation&) = delete;

  const TFrameScript& Script() const { return FScript; }
  int Frame() const { return FScript.Steps()[FPosition].Frame; }
  // The picture is being drawn now.
  void Drawn();
  // A timer is running.
  bool Running() const { return FTimer != 0; }

  // A new frame is showing: the picture's holder repaints.
  std::function<void()> OnFrame;

 private:
  void Schedule();
  void Tick();

  TFrameScript FScript;
  TEventLoop* FLoop;
  TEventLoop::TTimerId FTimer{0};
  size_t FPosition{0};
  int64_t FLastDrawn{0};
};

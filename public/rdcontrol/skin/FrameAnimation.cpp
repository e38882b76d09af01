/*
 * Steps a frame script forward on single-shot timers, one step per timer, and calls OnFrame after
 * each step. Drawn records when the animation was last painted and starts a timer when none is
 * pending.
 */
#include "public/rdcontrol/skin/FrameAnimation.h"

TFrameAnimation::TFrameAnimation(TFrameScript script, TEventLoop& loop)
    : FScript(std::move(script)), FLoop(&loop) {}

TFrameAnimation::~TFrameAnimation() {
  if (FTimer) FLoop->KillTimer(FTimer);
}

void TFrameAnimation::Drawn() {
  FLastDrawn = FLoop->NowMs();
  if (!FTimer && !FScript.Ended(FPosition)) Schedule();
}

void TFrameAnimation::Schedule() {
  FTimer = FLoop->SingleShot(FScript.Steps()[FPosition].IntervalMs, [this] { Tick(); });
}

void TFrameAnimation::Tick() {
  FTimer = 0;
  const int64_t idle = FLoop->NowMs() - FLastDrawn;
  // Stops only when idle time exceeds three intervals and also reaches StopIdleMs. The position is
  // kept, so the next Drawn resumes from it.
  if (idle > 3 * int64_t(FScript.Steps()[FPosition].IntervalMs) && idle >= StopIdleMs) return;
  FPosition = FScript.Next(FPosition);
  if (!FScript.Ended(FPosition)) Schedule();
  if (OnFrame) OnFrame();
}

/*
 * Keeps one event-loop timer per active TRdTimer and a process-wide count of them. Every setter
 * and Loaded funnel into UpdateTimer, which kills any running timer and starts a new one only when
 * all start conditions hold. The destructor kills whatever is still running. Each tick from the
 * loop calls Tick, which runs a copy of the handler.
 */
#include "public/rdcontrol/controls/RdTimer.h"

#include <atomic>

#include "public/rdcontrol/controls/ApplicationException.h"
#include "public/rdcontrol/persistence/PropertyTable.h"

namespace {
// Incremented on each SetTimer and decremented on each kill, so it counts the timers running now
// across all instances.
std::atomic<int> GLiveTimers{0};
}

const TClassInfo& TRdTimer::StaticClass() {
  using C = TRdTimer;
  static const TClassInfo info = TPropertyTable<C>("TRdTimer", &TComponent::StaticClass())
                                     .Creatable()
                                     .Boolean("Enabled", &C::Enabled, &C::SetEnabled, true)
                                     .Integer("Interval", &C::Interval, &C::SetInterval, 1000)
                                     .Event("OnTimer")
                                     .Build();
  return info;
}

TRdTimer::TRdTimer(TComponent* owner) : TComponent(owner), FLoop(&TEventLoop::Main()) {}

TRdTimer::~TRdTimer() {
  if (FTimerId) {
    FLoop->KillTimer(FTimerId);
    --GLiveTimers;
  }
}

int TRdTimer::LiveTimers() {
  return GLiveTimers;
}

void TRdTimer::SetEnabled(bool on) {
  FEnabled = on;
  UpdateTimer();
}

void TRdTimer::SetInterval(int ms) {
  FInterval = ms;
  UpdateTimer();
}

void TRdTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

void TRdTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TRdTimer::UpdateTimer() {
  if (FTimerId) {
    FLoop->KillTimer(FTimerId);
    FTimerId = 0;
    --GLiveTimers;
  }
  // While loading, the timer stays off. Loaded calls this again once all properties are read, so
  // the timer starts once, with the final values.
  if (!FEnabled || FInterval <= 0 || !FOnTimer || IsLoading() || IsDestroying()) return;
  FTimerId = FLoop->SetTimer(
      FInterval, [this] { Tick(); }, true);
  ++GLiveTimers;
}

void TRdTimer::Tick() {
  if (FHandlingException || !FOnTimer) return;
  // A copy: the handler may assign a new OnTimer (which re-creates the timer) while it runs.
  TNotifyEvent handler = FOnTimer;
  try {
    handler(this);
  } catch (...) {
    FHandlingException = true;
    HandleApplicationException(std::current_exception());
    FHandlingException = false;
  }
}

/*
 * Mirrors progress to the launcher entry by running gdbus. SetProgress either sends at once or
 * parks the newest value in FPending. The flush timer sends that value once the earlier process
 * has ended.
 */
#include "platform/linux/LinuxTaskbarProgress.h"

#include <algorithm>
#include <cstdio>

#include "platform/Environment.h"
#include "platform/EventLoop.h"
#include "platform/Processes.h"

std::string TLinuxTaskbarProgress::SignalParameters(const std::string& desktopId, double fraction) {
  char progress[32];
  // Four decimals: 0.5 is written "0.5000".
  std::snprintf(progress, sizeof progress, "%.4f", fraction);
  return "emit --session --object-path / --signal com.canonical.Unity.LauncherEntry.Update 'application://" +
         desktopId + "' \"{'progress': <" + progress + ">, 'progress-visible': <true>}\"";
}

void TLinuxTaskbarProgress::Send(double fraction) {
  TStartRequest request;
  request.Executable = "gdbus";
  request.Parameters = SignalParameters(kDesktopId, fraction);
  int error = 0;
  // Runs only when no earlier process is still running, so the old handle is just replaced.
  FInFlight = FProcesses.Start(request, &error);
  FLastSent = fraction;
}

void TLinuxTaskbarProgress::ScheduleFlush() {
  if (FFlushScheduled) return;
  FFlushScheduled = true;
  TEventLoop::Main().SingleShot(kFlushRetryMs, [this, alive = std::weak_ptr<bool>(FAlive)] {
    if (alive.lock()) Flush();
  });
}

// Sends the value that waited for the previous process, once that one has ended.
void TLinuxTaskbarProgress::Flush() {
  FFlushScheduled = false;
  if (!FPending) return;
  try {
    if (FInFlight && FInFlight->IsRunning()) {
      ScheduleFlush();
      return;
    }
    const double fraction = *FPending;
    FPending.reset();
    Send(fraction);
  } catch (...) {
  }
}

void TLinuxTaskbarProgress::SetProgress(int64_t completed, int64_t total) {
  try {
    if (total <= 0 || FEnv.Get("DBUS_SESSION_BUS_ADDRESS").empty()) return;
    // Counts are clamped, e.g. 150 of 100 gives 1.0; total <= 0 left earlier, so no division by
    // zero.
    const double fraction = double(std::clamp<int64_t>(completed, 0, total)) / double(total);
    if (FInFlight && FInFlight->IsRunning()) {
      // A newer value overwrites a waiting one, so only the latest goes out.
      FPending = fraction;
      ScheduleFlush();
      return;
    }
    FPending.reset();
    if (FLastSent && *FLastSent == fraction) return;
    Send(fraction);
  } catch (...) {
    // The taskbar mirror is decoration: nothing of it may reach the caller.
  }
}

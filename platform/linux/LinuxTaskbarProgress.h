#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/TaskbarProgress.h"

class TEnvironment;
class TProcess;
class TProcesses;

// The launcher-entry D-Bus signal (com.canonical.Unity.LauncherEntry.Update) that docks and
// task managers read, sent when a session bus exists; otherwise nothing happens. The signal
// goes out through a short-lived gdbus process, at most one at a time; a value that arrives
// while one is on its way is sent after it (checked every 50 ms on the main event loop), and
// an unchanged value is not sent again.
class TLinuxTaskbarProgress : public TTaskbarProgress {
 public:
  static constexpr const char* kDesktopId = "qvb-installer.desktop";
  static constexpr int64_t kFlushRetryMs = 50;

  TLinuxTaskbarProgress(TEnvironment& env, TProcesses& processes) : FEnv(env), FProcesses(processes) {}
  void SetProgress(int64_t completed, int64_t total) override;

  // The gdbus parameter string that sends fraction for the desktop entry desktopId
  // ("application://<id>").
  static std::string SignalParameters(const std::string& desktopId, double fraction);

 private:
  void Send(double fraction);
  void ScheduleFlush();
  void Flush();

  TEnvironment& FEnv;
  TProcesses& FProcesses;
  std::unique_ptr<TProcess> FInFlight;
  std::optional<double> FPending;
  std::optional<double> FLastSent;
  bool FFlushScheduled{false};
  // A flush timer left in the loop after this object is gone finds it dead and does nothing.
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};

/*
 * Holds the process-wide window system in a function-local slot, made on first use by Current and
 * swappable through Install. CreateWindowSystem picks the headless backend when DISPLAY is empty
 * or QVB_HEADLESS is "1". Otherwise it tries an X11 connection and falls back to headless with a
 * debug line when that fails. PrimaryMonitor and the in-process clipboard are shared by every
 * backend.
 */
#include "platform/WindowSystem.h"

#include <cstdlib>

#include "platform/EventLoop.h"
#include "platform/HeadlessWindowSystem.h"
#include "platform/MemoryClipboard.h"
#include "platform/Platform.h"
#include "platform/x11/X11WindowSystem.h"

namespace {

// Constructed on the first call; Current and Install both reach the one instance only through
// here.
std::unique_ptr<TWindowSystem>& Slot() {
  static std::unique_ptr<TWindowSystem> system;
  return system;
}

std::string EnvValue(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable reads as empty, so an unset DISPLAY counts like an empty one.
  return v ? v : "";
}

}  // namespace

TMonitorInfo TWindowSystem::PrimaryMonitor() const {
  const std::vector<TMonitorInfo> monitors = Monitors();
  for (const TMonitorInfo& m : monitors)
    if (m.Primary) return m;
  // With no monitor flagged primary the first one wins; with no monitors at all a default info
  // with zero rectangles comes back.
  return monitors.empty() ? TMonitorInfo{} : monitors.front();
}

TClipboard& TWindowSystem::Clipboard() {
  // A backend that overrides Clipboard never makes this store.
  if (!FClipboard) FClipboard = std::make_unique<TMemoryClipboard>();
  return *FClipboard;
}

TWindowSystem& TWindowSystem::Current() {
  // The loop is made before the slot, so at exit the window system (which unwatches its
  // connection in the loop) goes first.
  TEventLoop& loop = TEventLoop::Main();
  if (!Slot()) Slot() = CreateWindowSystem(loop);
  return *Slot();
}

std::unique_ptr<TWindowSystem> TWindowSystem::Install(std::unique_ptr<TWindowSystem> system) {
  // Installing null empties the slot, so the next Current builds a backend from the environment
  // again.
  std::unique_ptr<TWindowSystem> previous = std::move(Slot());
  Slot() = std::move(system);
  return previous;
}

bool UseHeadlessWindows(const std::string& display, const std::string& headlessFlag) {
  return display.empty() || headlessFlag == "1";
}

std::unique_ptr<TWindowSystem> CreateWindowSystem(TEventLoop& loop) {
  const std::string display = EnvValue("DISPLAY");
  if (!UseHeadlessWindows(display, EnvValue("QVB_HEADLESS"))) {
    if (auto x11 = TX11WindowSystem::Connect(loop, display)) return x11;
    DebugOut("cannot open the display " + display + "; windows are headless");
  }
  return std::make_unique<THeadlessWindowSystem>(loop);
}

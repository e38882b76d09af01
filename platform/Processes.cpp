/*
 * The default exit watch of a process: a polling watch on the given loop.
 */
#include "platform/Processes.h"

#include "platform/PollingProcessWatch.h"

std::unique_ptr<TProcessWatch> TProcess::WatchExit(TEventLoop& loop, std::function<void()> onExit) {
  return std::make_unique<TPollingProcessWatch>(*this, loop, std::move(onExit));
}

#pragma once

// A watch on a started process (TProcess::WatchExit): it calls its exit handler once, from the
// event loop, when the process has ended. Destroying the watch stops it; it must not outlive
// the process it watches.
class TProcessWatch {
 public:
  virtual ~TProcessWatch() = default;
};

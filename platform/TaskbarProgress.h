#pragma once
#include <cstdint>

// The progress shown on the application's entry in the taskbar or dock.
class TTaskbarProgress {
 public:
  virtual ~TTaskbarProgress() = default;
  // Mirrors completed of total (clamped to 0..total) on the entry; nothing for a total of 0 or
  // less. Never blocks and never fails the caller: the entry is decoration.
  virtual void SetProgress(int64_t completed, int64_t total) = 0;
};

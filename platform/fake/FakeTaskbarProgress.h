/*
 * Appends every SetProgress call as a (completed, total) pair without checking it, so Calls shows
 * the whole sequence, repeats included.
 */
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/TaskbarProgress.h"

// Records every progress set, as (completed, total).
class TFakeTaskbarProgress : public TTaskbarProgress {
 public:
  void SetProgress(int64_t completed, int64_t total) override { FCalls.emplace_back(completed, total); }
  const std::vector<std::pair<int64_t, int64_t>>& Calls() const { return FCalls; }

 private:
  std::vector<std::pair<int64_t, int64_t>> FCalls;
};

#pragma once
#include <cstdint>
#include <vector>

#include "platform/NotificationService.h"

// Records the notifications shown and closed; handles count from 1. A test answers for the
// desktop through the service's events.
class TFakeNotificationService : public TNotificationService {
 public:
  uint32_t Show(const TNotification& notification) override {
    Shown.push_back(notification);
    return uint32_t(Shown.size());
  }
  void Close(uint32_t handle) override { Closed.push_back(handle); }

  std::vector<TNotification> Shown;
  std::vector<uint32_t> Closed;
};

#pragma once
#include <cstdint>
#include <functional>
#include <string>

// One desktop notification (a balloon): the sender's name, a title and a text, shown for
// TimeoutMs milliseconds (-1: as long as the desktop chooses).
struct TNotification {
  std::string AppName;
  std::string Title;
  std::string Body;
  int TimeoutMs{-1};
};

// Why a notification went away.
enum class TNotificationEnd { Expired, Dismissed, Closed, Other };

// The desktop's notification server. Show returns a handle (0 when nothing could be shown);
// the answers arrive later through the events, each with its handle.
class TNotificationService {
 public:
  virtual ~TNotificationService() = default;
  virtual uint32_t Show(const TNotification& notification) = 0;
  virtual void Close(uint32_t handle) = 0;

  std::function<void(uint32_t handle, TNotificationEnd reason)> OnClosed;
  std::function<void(uint32_t handle)> OnClicked;
};

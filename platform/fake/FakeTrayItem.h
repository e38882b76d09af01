#pragma once
#include <string>

#include "platform/TrayItem.h"

class TFakeTrayService;

// A tray item that records what reaches the tray; a test raises the tray's calls through the
// item's events.
class TFakeTrayItem : public TTrayItem {
 public:
  explicit TFakeTrayItem(TFakeTrayService* service) : FService(service) {}
  ~TFakeTrayItem() override;

  std::string Id;
  std::string Title;
  int Shows{0};  // Show calls that put the item up (first show or re-show)
  bool Visible{false};
  TTrayPixmap Icon;
  std::string ToolTip;
  bool Available{true};  // false: Show fails, as without a session bus

  bool Show() override;
  void Hide() override { Visible = false; }
  bool Shown() const override { return Visible; }
  void SetIcon(const TTrayPixmap& icon) override { Icon = icon; }
  void SetToolTip(const std::string& text) override { ToolTip = text; }

 private:
  TFakeTrayService* FService;
};

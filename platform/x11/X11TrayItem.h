#pragma once
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/TrayItem.h"

// A tray icon in the freedesktop system tray (XEmbed): a small window of our own, docked with
// SYSTEM_TRAY_REQUEST_DOCK to the owner of _NET_SYSTEM_TRAY_S<screen>. The window shows the
// icon scaled to the size the tray gives it, carries the tool tip as its title and reports the
// buttons pressed on it. A new tray taking the selection (MANAGER on the root window) raises
// OnTrayCreated; Show then docks a fresh window with it. The item has its own X connection.
class TX11TrayItem : public TTrayItem {
 public:
  explicit TX11TrayItem(std::string title);
  ~TX11TrayItem() override;

  // A tray owns the selection on this item's display.
  bool TrayPresent();

  bool Show() override;
  void Hide() override;
  bool Shown() const override { return FShown; }
  void SetIcon(const TTrayPixmap& icon) override;
  void SetToolTip(const std::string& text) override;

  xcb_window_t Window() const { return FWindow; }

 private:
  xcb_atom_t Atom(const std::string& name);
  xcb_window_t TrayOwner();
  xcb_visualtype_t* FindVisual(xcb_visualid_t id, uint8_t* depth);
  void SetTitle();
  void Paint();
  void OnEvents();
  void HandleQueuedLater();
  void OnButton(const xcb_button_press_event_t& e, bool press);
  void DestroyWindow();

  TEventLoop& FLoop;
  std::string FTitle;
  std::string FToolTip;
  TTrayPixmap FIcon;
  xcb_connection_t* FConnection{nullptr};
  xcb_screen_t* FScreen{nullptr};
  xcb_atom_t FSelection{0}, FOpcode{0}, FManager{0};
  xcb_window_t FWindow{0};
  xcb_colormap_t FColormap{0};
  xcb_visualtype_t* FVisual{nullptr};
  uint8_t FDepth{0};
  uint16_t FWidth{0}, FHeight{0};
  TEventLoop::TWatchId FWatch{0};
  // The last press, for double clicks.
  uint8_t FLastButton{0};
  xcb_timestamp_t FLastPress{0};
  bool FLastWasDouble{false};
  bool FShown{false};
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};

/*
 * Declares the session-bus tray item. Its sd-bus callbacks are static and receive the item as the
 * userdata pointer given in Show.
 */
#pragma once
#include <systemd/sd-bus.h>

#include <string>

#include "platform/TrayItem.h"

class TDBusConnection;

// A StatusNotifierItem on the session bus: the item owns the bus name
// org.kde.StatusNotifierItem-<pid>-<n>, serves /StatusNotifierItem (Id, Title, Status,
// IconPixmap, ToolTip; Activate, SecondaryActivate, ContextMenu, Scroll) and registers with
// org.kde.StatusNotifierWatcher, again whenever a new watcher takes that name.
class TLinuxTrayItem : public TTrayItem {
 public:
  static constexpr const char* kObjectPath = "/StatusNotifierItem";
  static constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
  static constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
  // Delivers NameOwnerChanged only for the watcher name; OnWatcherOwner uses it to register again
  // with a new watcher.
  static constexpr const char* kWatcherMatch =
      "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
      "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'";

  // connection null: there is no session bus and Show fails.
  TLinuxTrayItem(TDBusConnection* connection, std::string busName, std::string id, std::string title);
  ~TLinuxTrayItem() override;

  bool Show() override;
  void Hide() override;
  bool Shown() const override { return FShown; }
  void SetIcon(const TTrayPixmap& icon) override;
  void SetToolTip(const std::string& text) override;

  // Unique per item: TLinuxTrayService builds it from the process id and a counter.
  const std::string& BusName() const { return FBusName; }

 private:
  static int GetString(sd_bus* bus, const char* path, const char* iface, const char* property,
                       sd_bus_message* reply, void* self, sd_bus_error* error);
  static int GetIconPixmap(sd_bus* bus, const char* path, const char* iface, const char* property,
                           sd_bus_message* reply, void* self, sd_bus_error* error);
  static int GetToolTip(sd_bus* bus, const char* path, const char* iface, const char* property,
                        sd_bus_message* reply, void* self, sd_bus_error* error);
  static int GetFalse(sd_bus* bus, const char* path, const char* iface, const char* property,
                      sd_bus_message* reply, void* self, sd_bus_error* error);
  static int OnPointCall(sd_bus_message* call, void* self, sd_bus_error* error);
  static int OnScrollCall(sd_bus_message* call, void* self, sd_bus_error* error);
  static int OnWatcherOwner(sd_bus_message* signal, void* self, sd_bus_error* error);
  static const sd_bus_vtable* Table();
  static int AppendPixmaps(sd_bus_message* m, const TTrayPixmap& icon);
  void Register();
  void Emit(const char* signal);
  void Release();

  // Held by the creator (TLinuxTrayService keeps it in a unique_ptr); null means no session bus.
  TDBusConnection* FConnection;
  std::string FBusName;
  std::string FId;
  std::string FTitle;
  // Empty until SetToolTip; served as the tooltip's text.
  std::string FToolTip;
  TTrayPixmap FIcon;
  // True from a fully successful Show until Hide; gates signals and re-registration.
  bool FShown{false};
  // Slots keeping the object table and the match installed; null while hidden, cleared by Release.
  sd_bus_slot* FObjectSlot{nullptr};
  sd_bus_slot* FMatchSlot{nullptr};
};

/*
 * Serves one StatusNotifierItem through sd-bus. Show adds the object table with this item as
 * userdata, requests the bus name, watches the watcher's name and registers. The static callbacks
 * recover the item from that userdata. Getters read FId, FTitle, FIcon and FToolTip when a host
 * asks, while SetIcon and SetToolTip only store the value and emit a change signal. Hide and the
 * destructor drop the slots and release the name.
 */
#include "platform/linux/LinuxTrayItem.h"

#include <strings.h>

#include <cstring>

#include "platform/linux/DBusConnection.h"

TLinuxTrayItem::TLinuxTrayItem(TDBusConnection* connection, std::string busName, std::string id,
                               std::string title)
    : FConnection(connection), FBusName(std::move(busName)), FId(std::move(id)), FTitle(std::move(title)) {}

TLinuxTrayItem::~TLinuxTrayItem() {
  // Does nothing for an item that was never shown.
  Hide();
}

int TLinuxTrayItem::GetString(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                              void* self, sd_bus_error*) {
  auto& item = *static_cast<TLinuxTrayItem*>(self);
  // A property without a branch here, such as IconName, answers an empty string.
  const char* value = "";
  if (!std::strcmp(property, "Id"))
    value = item.FId.c_str();
  else if (!std::strcmp(property, "Title"))
    value = item.FTitle.c_str();
  else if (!std::strcmp(property, "Status"))
    value = "Active";
  else if (!std::strcmp(property, "Category"))
    value = "ApplicationStatus";
  return sd_bus_message_append(reply, "s", value);
}

int TLinuxTrayItem::GetFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                             sd_bus_error*) {
  // Serves ItemIsMenu, reported as false for every item.
  return sd_bus_message_append(reply, "b", 0);
}

int TLinuxTrayItem::AppendPixmaps(sd_bus_message* m, const TTrayPixmap& icon) {
  int r = sd_bus_message_open_container(m, 'a', "(iiay)");
  if (r < 0) return r;
  // A zero-sized icon gives an empty array instead of a 0x0 entry; the array is closed either way.
  if (icon.Width > 0 && icon.Height > 0) {
    if ((r = sd_bus_message_open_container(m, 'r', "iiay")) < 0) return r;
    if ((r = sd_bus_message_append(m, "ii", icon.Width, icon.Height)) < 0) return r;
    if ((r = sd_bus_message_append_array(m, 'y', icon.Argb.data(), icon.Argb.size())) < 0) return r;
    if ((r = sd_bus_message_close_container(m)) < 0) return r;
  }
  return sd_bus_message_close_container(m);
}

int TLinuxTrayItem::GetIconPixmap(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                                  void* self, sd_bus_error*) {
  return AppendPixmaps(reply, static_cast<TLinuxTrayItem*>(self)->FIcon);
}

// ToolTip: icon name, icon pixmaps, title, description; the tip is the title.
int TLinuxTrayItem::GetToolTip(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                               void* self, sd_bus_error*) {
  auto& item = *static_cast<TLinuxTrayItem*>(self);
  int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
  if (r < 0) return r;
  if ((r = sd_bus_message_append(reply, "s", "")) < 0) return r;
  // The icon name and the pixmaps are sent empty; only the title field carries FToolTip.
  if ((r = AppendPixmaps(reply, TTrayPixmap{})) < 0) return r;
  if ((r = sd_bus_message_append(reply, "ss", item.FToolTip.c_str(), "")) < 0) return r;
  return sd_bus_message_close_container(reply);
}

int TLinuxTrayItem::OnPointCall(sd_bus_message* call, void* self, sd_bus_error*) {
  auto& item = *static_cast<TLinuxTrayItem*>(self);
  int32_t x = 0, y = 0;
  int r = sd_bus_message_read(call, "ii", &x, &y);
  if (r < 0) return r;
  const char* member = sd_bus_message_get_member(call);
  // The member name picks the click kind; any name other than the two below counts as Activate.
  TTrayClick click = TTrayClick::Activate;
  if (member && !std::strcmp(member, "SecondaryActivate"))
    click = TTrayClick::SecondaryActivate;
  else if (member && !std::strcmp(member, "ContextMenu"))
    click = TTrayClick::ContextMenu;
  // Answer first: the handler may open a menu or run a nested loop.
  r = sd_bus_reply_method_return(call, "");
  if (item.OnClick) item.OnClick(click, x, y);
  return r;
}

int TLinuxTrayItem::OnScrollCall(sd_bus_message* call, void* self, sd_bus_error*) {
  auto& item = *static_cast<TLinuxTrayItem*>(self);
  int32_t delta = 0;
  const char* orientation = "";
  int r = sd_bus_message_read(call, "is", &delta, &orientation);
  if (r < 0) return r;
  // Case is ignored; any other orientation, or none, counts as vertical.
  const bool horizontal = orientation && !strcasecmp(orientation, "horizontal");
  r = sd_bus_reply_method_return(call, "");
  if (item.OnScroll) item.OnScroll(delta, horizontal);
  return r;
}

int TLinuxTrayItem::OnWatcherOwner(sd_bus_message* signal, void* self, sd_bus_error*) {
  auto& item = *static_cast<TLinuxTrayItem*>(self);
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  // Only a new owner of the watcher name matters: an empty new owner means the watcher left, and a
  // hidden item has nothing to register.
  if (!item.FShown || !name || std::strcmp(name, kWatcherName) || !newOwner || !*newOwner) return 0;
  // A set OnTrayCreated takes over instead of registering here.
  if (item.OnTrayCreated)
    item.OnTrayCreated();
  else
    item.Register();
  return 0;
}

const sd_bus_vtable* TLinuxTrayItem::Table() {
  using I = TLinuxTrayItem;
  // One static table serves every item; the userdata given to sd_bus_add_object_vtable picks which
  // item answers.
  static const sd_bus_vtable table[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_PROPERTY("Category", "s", &I::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Id", "s", &I::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Title", "s", &I::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Status", "s", &I::GetString, 0, SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION),
      SD_BUS_PROPERTY("IconName", "s", &I::GetString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("IconPixmap", "a(iiay)", &I::GetIconPixmap, 0,
                      SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION),
      SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", &I::GetToolTip, 0,
                      SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION),
      SD_BUS_PROPERTY("ItemIsMenu", "b", &I::GetFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_METHOD("Activate", "ii", "", &I::OnPointCall, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("SecondaryActivate", "ii", "", &I::OnPointCall, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("ContextMenu", "ii", "", &I::OnPointCall, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Scroll", "is", "", &I::OnScrollCall, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL("NewTitle", "", 0),
      SD_BUS_SIGNAL("NewIcon", "", 0),
      SD_BUS_SIGNAL("NewToolTip", "", 0),
      SD_BUS_SIGNAL("NewStatus", "s", 0),
      SD_BUS_VTABLE_END};
  return table;
}

void TLinuxTrayItem::Register() {
  if (!FConnection) return;
  // A missing watcher answers with an error, which is ignored: the item waits for one to
  // appear (the name-owner match below).
  sd_bus_call_method_async(FConnection->Bus(), nullptr, kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                           "RegisterStatusNotifierItem", nullptr, nullptr, "s", FBusName.c_str());
  FConnection->Arm();
}

bool TLinuxTrayItem::Show() {
  if (!FConnection) return false;
  if (!FShown) {
    sd_bus* bus = FConnection->Bus();
    if (sd_bus_add_object_vtable(bus, &FObjectSlot, kObjectPath, kItemInterface, Table(), this) < 0) {
      FObjectSlot = nullptr;
      return false;
    }
    if (sd_bus_request_name_async(bus, nullptr, FBusName.c_str(), 0, nullptr, nullptr) < 0 ||
        sd_bus_add_match_async(bus, &FMatchSlot, kWatcherMatch, &OnWatcherOwner, nullptr, this) < 0) {
      // Drops any slots already added; FShown stays false, so a later Show starts over.
      Release();
      return false;
    }
    FShown = true;
  }
  // Runs on each Show, so showing an item that is already shown registers it again.
  Register();
  return true;
}

void TLinuxTrayItem::Release() {
  // sd_bus_slot_unref returns null, which clears each field; a null slot is left alone, so Release
  // may run twice.
  FMatchSlot = sd_bus_slot_unref(FMatchSlot);
  FObjectSlot = sd_bus_slot_unref(FObjectSlot);
}

void TLinuxTrayItem::Hide() {
  if (!FShown) return;
  FShown = false;
  Release();
  // Watchers drop the item when its name goes.
  sd_bus_release_name_async(FConnection->Bus(), nullptr, FBusName.c_str(), nullptr, nullptr);
  FConnection->Arm();
}

void TLinuxTrayItem::Emit(const char* signal) {
  // Signals go out only while shown; SetIcon and SetToolTip still keep their values for later
  // reads.
  if (!FShown) return;
  sd_bus_emit_signal(FConnection->Bus(), kObjectPath, kItemInterface, signal, "");
  FConnection->Arm();
}

void TLinuxTrayItem::SetIcon(const TTrayPixmap& icon) {
  // An equal icon emits nothing, so repeated identical updates cause no bus traffic.
  if (icon == FIcon) return;
  FIcon = icon;
  Emit("NewIcon");
}

void TLinuxTrayItem::SetToolTip(const std::string& text) {
  if (text == FToolTip) return;
  FToolTip = text;
  Emit("NewToolTip");
}

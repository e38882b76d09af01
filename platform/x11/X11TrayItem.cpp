/*
 * Shows a system tray icon through an X connection of its own, whose descriptor the main event
 * loop watches. Show docks a fresh window with the current owner of the screen's tray selection.
 * It uses the tray's advertised visual when that is 24 or 32 bits deep, else the root visual.
 * Paint scales the icon into the window, and SetTitle gives the window the tool tip as its name.
 * OnEvents drains the connection: it repaints on exposure and resize, turns buttons into clicks
 * and scrolls, and docks again when a new tray announces itself.
 */
#include "platform/x11/X11TrayItem.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11WindowSystem.h"

namespace {

constexpr uint32_t kRequestDock = 0;  // SYSTEM_TRAY_REQUEST_DOCK
constexpr uint32_t kXEmbedMapped = 1;
constexpr uint16_t kStartSize = 22;

// Deleter for replies and events, which XCB allocates with malloc.
struct TFree {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFree>;

// Where a channel's 8 bits start in a visual's pixel.
int ShiftOf(uint32_t mask) {
  int shift = 0;
  // Counts the zero bits below the mask: 0x00FF0000 gives 16, and a zero mask gives 0.
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

TX11TrayItem::TX11TrayItem(std::string title) : FLoop(TEventLoop::Main()), FTitle(std::move(title)) {
  int screen = 0;
  // nullptr takes the display from the environment, and screen receives the default screen number.
  FConnection = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(FConnection)) {
    // A null FConnection makes TrayOwner report no tray and makes the destructor do nothing.
    xcb_disconnect(FConnection);
    FConnection = nullptr;
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
  for (int i = 0; it.rem && i < screen; ++i) xcb_screen_next(&it);
  FScreen = it.data;
  // The tray selection is per screen: screen 0 gives _NET_SYSTEM_TRAY_S0.
  FSelection = Atom("_NET_SYSTEM_TRAY_S" + std::to_string(screen));
  FOpcode = Atom("_NET_SYSTEM_TRAY_OPCODE");
  FManager = Atom("MANAGER");
  // A new tray announces itself with MANAGER to the root window's structure listeners.
  const uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(FConnection, FScreen->root, XCB_CW_EVENT_MASK, &rootMask);
  xcb_flush(FConnection);
  // Each readable wake-up drains every queued event through OnEvents.
  FWatch = FLoop.WatchFd(xcb_get_file_descriptor(FConnection), TEventLoop::fdRead,
                         [this](int, int) { OnEvents(); });
}

TX11TrayItem::~TX11TrayItem() {
  if (!FConnection) return;
  Hide();
  if (FWatch) FLoop.Unwatch(FWatch);
  xcb_disconnect(FConnection);
}

xcb_atom_t TX11TrayItem::Atom(const std::string& name) {
  return X11InternAtom(FConnection, name);
}

xcb_window_t TX11TrayItem::TrayOwner() {
  if (!FConnection) return 0;
  TReply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(FConnection, xcb_get_selection_owner(FConnection, FSelection), nullptr));
  // 0 means no tray holds the selection; TrayPresent is just this test.
  return reply ? reply->owner : 0;
}

bool TX11TrayItem::TrayPresent() {
  return TrayOwner() != 0;
}

// Searches each allowed depth of the screen for the visual id and reports its depth through depth;
// nullptr when it is not found.
xcb_visualtype_t* TX11TrayItem::FindVisual(xcb_visualid_t id, uint8_t* depth) {
  for (auto d = xcb_screen_allowed_depths_iterator(FScreen); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == id) {
        *depth = d.data->depth;
        return v.data;
      }
  return nullptr;
}

// Docks a fresh window with the current tray: after a tray restart the old window may be gone
// with the old tray, so it is never reused.
bool TX11TrayItem::Show() {
  const xcb_window_t owner = TrayOwner();
  if (!owner) return false;
  DestroyWindow();
  // FShown stays false when no usable visual is found, so a later MANAGER announcement does not
  // dock.
  FShown = false;

  // The tray may ask for a visual of its choice (an ARGB one for translucent icons).
  FVisual = nullptr;
  const xcb_atom_t visualAtom = Atom("_NET_SYSTEM_TRAY_VISUAL");
  TReply<xcb_get_property_reply_t> prop(xcb_get_property_reply(
      FConnection, xcb_get_property(FConnection, 0, owner, visualAtom, XCB_ATOM_VISUALID, 0, 1), nullptr));
  // The property is used only when it holds at least one 32-bit visual id.
  if (prop && prop->format == 32 && xcb_get_property_value_length(prop.get()) >= 4)
    FVisual = FindVisual(*static_cast<uint32_t*>(xcb_get_property_value(prop.get())), &FDepth);
  if (!FVisual || (FDepth != 24 && FDepth != 32)) FVisual = FindVisual(FScreen->root_visual, &FDepth);
  // The pixels are drawn as 32-bit words.
  if (!FVisual || (FDepth != 24 && FDepth != 32)) return false;
  FShown = true;

  // The window starts at the icon's size, or 22x22 with no icon; a resize by the tray arrives as a
  // ConfigureNotify.
  FWidth = FIcon.Width > 0 ? uint16_t(FIcon.Width) : kStartSize;
  FHeight = FIcon.Height > 0 ? uint16_t(FIcon.Height) : kStartSize;
  const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                          XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
  FWindow = xcb_generate_id(FConnection);
  if (FDepth == FScreen->root_depth) {
    // The tray's own background shows through where the icon is transparent.
    const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, events};
    xcb_create_window(FConnection, FDepth, FWindow, FScreen->root, 0, 0, FWidth, FHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, FVisual->visual_id,
                      XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
  } else {
    // A window deeper or shallower than the root gets its own colormap, with zero background and
    // border pixels given explicitly.
    FColormap = xcb_generate_id(FConnection);
    xcb_create_colormap(FConnection, XCB_COLORMAP_ALLOC_NONE, FColormap, FScreen->root, FVisual->visual_id);
    const uint32_t values[] = {0, 0, events, FColormap};
    xcb_create_window(FConnection, FDepth, FWindow, FScreen->root, 0, 0, FWidth, FHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, FVisual->visual_id,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
  }
  const xcb_atom_t xembedInfo = Atom("_XEMBED_INFO");
  // XEmbed info: protocol version 0 and the mapped flag.
  const uint32_t info[] = {0, kXEmbedMapped};
  xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, FWindow, xembedInfo, xembedInfo, 32, 2, info);
  SetTitle();

  // The dock request is a client message to the tray owner carrying the time, opcode REQUEST_DOCK
  // and the window to embed.
  xcb_client_message_event_t dock{};
  dock.response_type = XCB_CLIENT_MESSAGE;
  dock.format = 32;
  dock.window = owner;
  dock.type = FOpcode;
  dock.data.data32[0] = XCB_CURRENT_TIME;
  dock.data.data32[1] = kRequestDock;
  dock.data.data32[2] = FWindow;
  xcb_send_event(FConnection, 0, owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&dock));
  xcb_flush(FConnection);
  // OnEvents runs later from the loop, so no event handler runs inside Show.
  HandleQueuedLater();
  return true;
}

// Waiting for a reply may have queued events that the descriptor no longer announces.
void TX11TrayItem::HandleQueuedLater() {
  // The weak pointer makes the posted call do nothing once the item is destroyed.
  FLoop.Post([this, alive = std::weak_ptr<bool>(FAlive)] {
    if (alive.lock()) OnEvents();
  });
}

void TX11TrayItem::DestroyWindow() {
  // Each resource is freed only when held, and both ids are reset, so a second call does nothing.
  if (FWindow) xcb_destroy_window(FConnection, FWindow);
  if (FColormap) xcb_free_colormap(FConnection, FColormap);
  FWindow = 0;
  FColormap = 0;
  xcb_flush(FConnection);
}

void TX11TrayItem::Hide() {
  FShown = false;
  if (FConnection) DestroyWindow();
}

void TX11TrayItem::SetIcon(const TTrayPixmap& icon) {
  if (icon == FIcon) return;
  FIcon = icon;
  Paint();
}

void TX11TrayItem::SetToolTip(const std::string& text) {
  if (text == FToolTip) return;
  FToolTip = text;
  SetTitle();
}

// The tray shows the icon window's title as its tool tip.
void TX11TrayItem::SetTitle() {
  // Without a window the text is not lost: it is applied when Show calls SetTitle.
  if (!FWindow) return;
  const std::string& text = FToolTip.empty() ? FTitle : FToolTip;
  const xcb_atom_t utf8 = Atom("UTF8_STRING");
  // Both WM_NAME and _NET_WM_NAME get the same UTF-8 bytes.
  for (xcb_atom_t property : {xcb_atom_t(XCB_ATOM_WM_NAME), Atom("_NET_WM_NAME")})
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, FWindow, property, utf8, 8, uint32_t(text.size()),
                        text.data());
  xcb_flush(FConnection);
}

// Draws the icon scaled to the window (nearest pixel), blended over what the tray shows
// behind it, or premultiplied into an ARGB window.
void TX11TrayItem::Paint() {
  if (!FWindow || !FVisual || FIcon.Width <= 0 || FIcon.Height <= 0 || !FWidth || !FHeight) return;
  // Icon data shorter than Width x Height x 4 bytes is not painted.
  if (FIcon.Argb.size() < size_t(FIcon.Width) * FIcon.Height * 4) return;
  const size_t count = size_t(FWidth) * FHeight;
  // The image goes in a single PutImage, so a window whose pixels exceed one request is not
  // painted.
  if (count * 4 + 64 > size_t(xcb_get_maximum_request_length(FConnection)) * 4) return;
  std::vector<uint32_t> pixels(count, 0);
  const bool argb = FDepth == 32;
  if (!argb) {
    // Clearing draws the parent-relative background, which GetImage then reads back as the colour
    // under the icon.
    xcb_clear_area(FConnection, 0, FWindow, 0, 0, FWidth, FHeight);
    TReply<xcb_get_image_reply_t> back(xcb_get_image_reply(
        FConnection,
        xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FWindow, 0, 0, FWidth, FHeight, ~0u), nullptr));
    // When the background cannot be read, the icon blends over black.
    if (back && size_t(xcb_get_image_data_length(back.get())) >= count * 4)
      std::memcpy(pixels.data(), xcb_get_image_data(back.get()), count * 4);
  }
  const int rs = ShiftOf(FVisual->red_mask), gs = ShiftOf(FVisual->green_mask),
            bs = ShiftOf(FVisual->blue_mask);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      // Nearest pixel: with a 16-pixel icon in a 22-pixel window, x = 21 reads column 21*16/22 =
      // 15. Icon bytes are A, R, G, B.
      const uint8_t* s =
          &FIcon.Argb[(size_t(y * FIcon.Height / FHeight) * FIcon.Width + x * FIcon.Width / FWidth) * 4];
      const uint32_t a = s[0];
      uint32_t& d = pixels[size_t(y) * FWidth + x];
      auto mix = [&](uint8_t src, int shift) {
        const uint32_t under = argb ? 0 : (d >> shift) & 0xFF;
        // Rounded blend: source 200 at alpha 128 over 0 gives (25600 + 127) / 255 = 100.
        return (src * a + under * (255 - a) + 127) / 255 << shift;
      };
      // In an ARGB window under is 0, so the colours come out premultiplied, with the alpha in the
      // top byte.
      d = mix(s[1], rs) | mix(s[2], gs) | mix(s[3], bs) | (argb ? a << 24 : 0);
    }
  const xcb_gcontext_t gc = xcb_generate_id(FConnection);
  xcb_create_gc(FConnection, gc, FWindow, 0, nullptr);
  xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FWindow, gc, FWidth, FHeight, 0, 0, 0, FDepth,
                uint32_t(count * 4), reinterpret_cast<const uint8_t*>(pixels.data()));
  xcb_free_gc(FConnection, gc);
  xcb_flush(FConnection);
  // GetImage was a round trip, so events may already sit in XCB's queue.
  if (!argb) HandleQueuedLater();
}

// Left and right buttons as they happen (a second press soon after the first is the double
// click), the wheel as steps.
void TX11TrayItem::OnButton(const xcb_button_press_event_t& e, bool press) {
  // Buttons 4 and 5 are vertical wheel steps and 6 and 7 horizontal; 4 and 6 give +1, 5 and 7 give
  // -1, and only presses count.
  if (e.detail >= 4 && e.detail <= 7) {
    if (press && OnScroll) OnScroll(e.detail == 4 || e.detail == 6 ? 1 : -1, e.detail >= 6);
    return;
  }
  if (e.detail != 1 && e.detail != 3) return;
  const bool left = e.detail == 1;
  // A release is always reported as Up, even after a double.
  TTrayClick click = left ? TTrayClick::LeftUp : TTrayClick::RightUp;
  if (press) {
    // A third quick press is a plain Down again, because the press before it was already a double.
    // The unsigned subtraction keeps the gap right when the server time wraps.
    const bool twice =
        !FLastWasDouble && e.detail == FLastButton && e.time - FLastPress < TX11WindowSystem::kDoubleClickMs;
    FLastButton = e.detail;
    FLastPress = e.time;
    FLastWasDouble = twice;
    click = twice ? (left ? TTrayClick::LeftDouble : TTrayClick::RightDouble)
                  : (left ? TTrayClick::LeftDown : TTrayClick::RightDown);
  }
  if (OnClick) OnClick(click, e.root_x, e.root_y);
}

void TX11TrayItem::OnEvents() {
  // A handler may remove the icon, and with it this item.
  const std::weak_ptr<bool> alive = FAlive;
  while (xcb_generic_event_t* raw = xcb_poll_for_event(FConnection)) {
    TReply<xcb_generic_event_t> event(raw);
    switch (event->response_type & 0x7F) {
      case XCB_EXPOSE: {
        auto* e = reinterpret_cast<xcb_expose_event_t*>(raw);
        // count 0 marks the last Expose of a series, so the window is painted once per series.
        if (e->window == FWindow && e->count == 0) Paint();
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(raw);
        // Only a change of size repaints; a move alone is ignored.
        if (e->window == FWindow && (e->width != FWidth || e->height != FHeight)) {
          FWidth = e->width;
          FHeight = e->height;
          Paint();
        }
        break;
      }
      case XCB_DESTROY_NOTIFY:
        // Gone with a tray that died; the next tray gets a fresh window.
        if (reinterpret_cast<xcb_destroy_notify_event_t*>(raw)->window == FWindow) FWindow = 0;
        break;
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(raw);
        if (e->event == FWindow) OnButton(*e, (event->response_type & 0x7F) == XCB_BUTTON_PRESS);
        break;
      }
      case XCB_CLIENT_MESSAGE: {
        auto* e = reinterpret_cast<xcb_client_message_event_t*>(raw);
        // A new tray sends MANAGER with its selection in data32[1], and only an icon meant to be
        // shown docks again.
        if (e->type == FManager && e->data.data32[1] == FSelection && FShown) {
          if (OnTrayCreated)
            OnTrayCreated();
          else
            Show();
        }
        break;
      }
      default:
        break;
    }
    // Stops before touching any member once a handler has destroyed this item.
    if (alive.expired()) return;
  }
  // Once the connection has failed, its descriptor is no longer watched.
  if (xcb_connection_has_error(FConnection)) {
    FLoop.Unwatch(FWatch);
    FWatch = 0;
  }
}

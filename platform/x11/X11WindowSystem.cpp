// TX11WindowSystem: the connection, its screen facts (monitors, DPI, compositor) and the
// dispatch of X events to the windows.
#include "platform/x11/X11WindowSystem.h"

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ScreenDpi.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Window.h"

namespace {

// xcb replies are allocated with malloc; TReply frees them on every return path.
template <class T>
struct TFreeReply {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFreeReply<T>>;

// Gives the empty rectangle when there is no overlap; {0,0,1920,1080} with {0,30,3840,1050} gives
// {0,30,1920,1050}.
TWindowRect Intersect(const TWindowRect& a, const TWindowRect& b) {
  const int l = std::max(a.Left, b.Left), t = std::max(a.Top, b.Top);
  const int r = std::min(a.Left + a.Width, b.Left + b.Width),
            bt = std::min(a.Top + a.Height, b.Top + b.Height);
  if (r <= l || bt <= t) return {};
  return {l, t, r - l, bt - t};
}

// The name of the cursor in the cursor theme (core cursor font names, which every theme and
// the server's own font carry).
const char* CursorName(TCursor cursor) {
  // Any cursor not listed gets the plain arrow.
  switch (cursor) {
    case crHandPoint:
      return "hand2";
    case crIBeam:
      return "xterm";
    case crCross:
      return "crosshair";
    case crSizeAll:
      return "fleur";
    case crSizeNS:
    case crVSplit:
      return "sb_v_double_arrow";
    case crSizeWE:
    case crHSplit:
      return "sb_h_double_arrow";
    case crSizeNWSE:
      return "bottom_right_corner";
    case crSizeNESW:
      return "bottom_left_corner";
    case crUpArrow:
      return "sb_up_arrow";
    case crHourGlass:
    case crSQLWait:
      return "watch";
    case crAppStart:
      return "left_ptr_watch";
    case crNo:
    case crNoDrop:
      return "circle";
    case crHelp:
      return "question_arrow";
    case crDrag:
    case crMultiDrag:
      return "dnd-move";
    default:
      return "left_ptr";
  }
}

}  // namespace

// An empty display name lets xcb pick the display from the environment; failure or a missing
// screen returns null.
std::unique_ptr<TX11WindowSystem> TX11WindowSystem::Connect(TEventLoop& loop, const std::string& display) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen);
  if (!connection || xcb_connection_has_error(connection)) {
    // xcb_connect returns an errored connection rather than null in most failures, and it still
    // has to be disconnected.
    if (connection) xcb_disconnect(connection);
    return nullptr;
  }
  std::unique_ptr<TX11WindowSystem> system(new TX11WindowSystem(loop, connection, screen));
  // The destructor of the discarded system closes the connection.
  if (!system->FScreen) return nullptr;
  return system;
}

TX11WindowSystem::TX11WindowSystem(TEventLoop& loop, xcb_connection_t* connection, int screen)
    : FLoop(loop), FConnection(connection), FScreenNumber(screen) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Steps to the screen xcb_connect chose; a number past the last screen leaves it.rem at 0.
  for (int i = 0; it.rem && i < screen; ++i) xcb_screen_next(&it);
  // No screen: no atoms, extensions or watch, and Connect discards the object.
  if (!it.rem) return;
  FScreen = it.data;
  // Requests whose answers are needed go out together before the first answer is awaited.
  xcb_prefetch_extension_data(connection, &xcb_shm_id);
  xcb_prefetch_extension_data(connection, &xcb_randr_id);
  xcb_prefetch_extension_data(connection, &xcb_shape_id);
  FAtoms.Intern(connection, screen);
  if (const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
      shm && shm->present) {
    TReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    // SHM counts as usable once the version query answers.
    FShm = version != nullptr;
  }
  if (const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
      randr && randr->present) {
    TReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    // Monitor lists need RandR 1.5.
    FRandr = version && (version->major_version > 1 || version->minor_version >= 5);
  }
  if (const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
      shape && shape->present) {
    TReply<xcb_shape_query_version_reply_t> version(
        xcb_shape_query_version_reply(connection, xcb_shape_query_version(connection), nullptr));
    FShape = version && (version->major_version > 1 || version->minor_version >= 1);  // input shapes
  }
  FKeyboard = std::make_unique<TX11Keyboard>(connection);
  // On failure CursorFor returns XCB_NONE and windows keep the parent's cursor.
  if (xcb_cursor_context_new(connection, FScreen, &FCursorContext) < 0) FCursorContext = nullptr;
  // The resource string and the screen's physical width give the DPI.
  FDpi = ScreenDpi(ReadRootString(FAtoms.RESOURCE_MANAGER), FScreen->width_in_pixels,
                   FScreen->width_in_millimeters);
  std::weak_ptr<bool> alive = FAlive;
  // The watch fires when the socket is readable; the weak pointer stops it after destruction.
  FWatch = loop.WatchFd(xcb_get_file_descriptor(connection), TEventLoop::fdRead, [this, alive](int, int) {
    if (!alive.expired()) Dispatch();
  });
  // The round trips above may have queued events already.
  DispatchSoon();
}

TX11WindowSystem::~TX11WindowSystem() {
  *FAlive = false;
  FLoop.Unwatch(FWatch);
  // Windows that outlive the system lose their pointer, so their methods and destructors send
  // nothing to the closed connection.
  for (TX11Window* w : FWindows) w->FSystem = nullptr;
  for (const auto& [cursor, id] : FCursors) xcb_free_cursor(FConnection, id);
  if (FCursorContext) xcb_cursor_context_free(FCursorContext);
  FKeyboard.reset();
  FClipboard.reset();
  // Deferred events are owned here and freed unhandled.
  for (xcb_generic_event_t* event : FDeferred) std::free(event);
  xcb_disconnect(FConnection);
}

std::unique_ptr<TNativeWindow> TX11WindowSystem::CreateNativeWindow(const TWindowParams& params) {
  std::unique_ptr<TX11Window> window(new TX11Window(this, params));
  // Registered so Find can route its events; Forget removes it.
  FWindows.push_back(window.get());
  DispatchSoon();
  return window;
}

void TX11WindowSystem::Forget(TX11Window* window) {
  // Clears every pointer to the window, so no event or move reaches it after destruction.
  FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), window), FWindows.end());
  if (FActive == window) FActive = nullptr;
  if (FHover == window) FHover = nullptr;
  if (FMoving == window) FMoving = nullptr;
}

// A linear search over the live windows; unknown ids give null and the event is dropped.
TX11Window* TX11WindowSystem::Find(xcb_window_t id) const {
  for (TX11Window* w : FWindows)
    if (w->FId == id) return w;
  return nullptr;
}

// ---- screen facts ---------------------------------------------------------------------------

std::string TX11WindowSystem::ReadRootString(xcb_atom_t property) const {
  // Reads up to 1 << 20 32-bit units of any type; only 8-bit data is returned, anything else gives
  // an empty string.
  if (property == XCB_ATOM_NONE) return {};
  TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      FConnection, xcb_get_property(FConnection, 0, FScreen->root, property, XCB_ATOM_ANY, 0, 1 << 20),
      nullptr));
  if (!reply || reply->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     size_t(xcb_get_property_value_length(reply.get())));
}

TWindowRect TX11WindowSystem::WorkArea(const TWindowRect& monitor) const {
  // Both requests go out before either reply is awaited, so the two answers cost one wait.
  auto cookie =
      xcb_get_property(FConnection, 0, FScreen->root, FAtoms._NET_WORKAREA, XCB_ATOM_CARDINAL, 0, 1024);
  auto deskCookie =
      xcb_get_property(FConnection, 0, FScreen->root, FAtoms._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 0, 1);
  TReply<xcb_get_property_reply_t> area(xcb_get_property_reply(FConnection, cookie, nullptr));
  TReply<xcb_get_property_reply_t> desk(xcb_get_property_reply(FConnection, deskCookie, nullptr));
  if (!area || area->format != 32) return monitor;
  // Four cardinals per desktop: two desktops are 32 bytes, so 32 / 4 / 4 gives 2.
  const int count = xcb_get_property_value_length(area.get()) / 4 / 4;
  uint32_t index = 0;
  if (desk && desk->format == 32 && xcb_get_property_value_length(desk.get()) >= 4)
    index = *static_cast<const uint32_t*>(xcb_get_property_value(desk.get()));
  if (count <= 0) return monitor;
  // A current desktop outside the list falls back to the first.
  if (index >= uint32_t(count)) index = 0;
  const uint32_t* v = static_cast<const uint32_t*>(xcb_get_property_value(area.get())) + index * 4;
  const TWindowRect work = Intersect(monitor, {int(v[0]), int(v[1]), int(v[2]), int(v[3])});
  // No overlap with the monitor leaves the whole monitor as work area.
  return work.Width > 0 ? work : monitor;
}

// RandR 1.5 lists active monitors; without it or with none reported, the whole screen counts as
// one primary monitor.
std::vector<TMonitorInfo> TX11WindowSystem::Monitors() const {
  std::vector<TMonitorInfo> monitors;
  if (FRandr) {
    TReply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        FConnection, xcb_randr_get_monitors(FConnection, FScreen->root, 1), nullptr));
    if (reply) {
      for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
           xcb_randr_monitor_info_next(&it))
        monitors.push_back(
            {{it.data->x, it.data->y, it.data->width, it.data->height}, {}, it.data->primary != 0});
    }
  }
  if (monitors.empty())
    monitors.push_back({{0, 0, FScreen->width_in_pixels, FScreen->height_in_pixels}, {}, true});
  // Each work area costs its own round trips.
  for (TMonitorInfo& m : monitors) m.WorkArea = WorkArea(m.Bounds);
  DispatchSoon();
  return monitors;
}

// The first 32-bit TrueColor visual with red in the third byte; 0 when there is none.
xcb_visualid_t TX11WindowSystem::ArgbVisual() const {
  for (auto depth = xcb_screen_allowed_depths_iterator(FScreen); depth.rem; xcb_depth_next(&depth)) {
    if (depth.data->depth != 32) continue;
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
      if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->red_mask == 0xFF0000)
        return visual.data->visual_id;
  }
  return 0;
}

bool TX11WindowSystem::SupportsTransparency() const {
  // No atom or no 32-bit visual rules it out without asking the server.
  if (FAtoms._NET_WM_CM_S == XCB_ATOM_NONE || !ArgbVisual()) return false;
  TReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      FConnection, xcb_get_selection_owner(FConnection, FAtoms._NET_WM_CM_S), nullptr));
  DispatchSoon();
  // A compositing manager holds the selection while it runs.
  return owner && owner->owner != XCB_NONE;
}

// A round trip on each call; a nonzero check window counts as a running window manager.
bool TX11WindowSystem::WindowManagerRuns() const {
  TReply<xcb_get_property_reply_t> check(xcb_get_property_reply(
      FConnection,
      xcb_get_property(FConnection, 0, FScreen->root, FAtoms._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 0, 1),
      nullptr));
  DispatchSoon();
  return check && check->format == 32 && xcb_get_property_value_length(check.get()) >= 4 &&
         *static_cast<const uint32_t*>(xcb_get_property_value(check.get())) != 0;
}

void TX11WindowSystem::CursorPos(int& x, int& y) const {
  // Stays at 0, 0 when the query fails.
  x = y = 0;
  TReply<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(FConnection, xcb_query_pointer(FConnection, FScreen->root), nullptr));
  if (reply) {
    x = reply->root_x;
    y = reply->root_y;
  }
  DispatchSoon();
}

TNativeWindow* TX11WindowSystem::ActiveWindow() const {
  return FActive;
}

xcb_cursor_t TX11WindowSystem::CursorFor(TCursor cursor) {
  // Without a cursor context every cursor is XCB_NONE.
  if (!FCursorContext) return XCB_NONE;
  auto it = FCursors.find(cursor);
  if (it != FCursors.end()) return it->second;
  const xcb_cursor_t id = xcb_cursor_load_cursor(FCursorContext, CursorName(cursor));
  // Each loaded id is kept and freed in the destructor.
  FCursors[cursor] = id;
  return id;
}

void TX11WindowSystem::SetActive(TX11Window* window) {
  // Setting the same window again fires nothing.
  if (FActive == window) return;
  TX11Window* previous = FActive;
  FActive = window;
  std::weak_ptr<bool> alive = window ? window->FAlive : std::weak_ptr<bool>();
  // The old window hears of the loss first; its callback may destroy the new one or change
  // FActive, so both are checked before the new one is told.
  if (previous && previous->OnFocusChanged) previous->OnFocusChanged(false);
  if (window && !alive.expired() && FActive == window && window->OnFocusChanged) window->OnFocusChanged(true);
}

// ---- event dispatch -------------------------------------------------------------------------

TClipboard& TX11WindowSystem::Clipboard() {
  // Made on first use; events the clipboard hands back are queued and served by NextEvent before
  // new ones.
  if (!FClipboard) {
    FClipboard =
        std::make_unique<TX11Clipboard>(FConnection, FScreen->root, [this](xcb_generic_event_t* event) {
          FDeferred.push_back(event);
          DispatchSoon();
        });
  }
  return *FClipboard;
}

void TX11WindowSystem::Flush() {
  xcb_flush(FConnection);
}

// A round trip may have read events into the connection's queue, where the descriptor watch
// cannot see them: they are dispatched from the loop right after.
void TX11WindowSystem::DispatchSoon() const {
  // At most one dispatch is posted at a time, and none after the connection is lost.
  if (FDispatchPosted || FLost) return;
  FDispatchPosted = true;
  std::weak_ptr<bool> alive = FAlive;
  // Const queries post dispatches too, so the flag is mutable and the loop gets a non-const
  // pointer.
  auto* self = const_cast<TX11WindowSystem*>(this);
  FLoop.Post([self, alive] {
    if (alive.expired()) return;
    self->FDispatchPosted = false;
    self->Dispatch();
  });
}

// Drains every queued event, stops if a handler destroyed the system, and flushes requests the
// handlers made.
void TX11WindowSystem::Dispatch() {
  if (FLost) return;
  std::weak_ptr<bool> alive = FAlive;
  while (xcb_generic_event_t* event = NextEvent()) {
    Handle(event);
    std::free(event);
    if (alive.expired()) return;
  }
  // An errored connection returns no more events, so the loop above ends before this is seen.
  if (xcb_connection_has_error(FConnection)) {
    ConnectionLost();
    return;
  }
  Flush();
}

xcb_generic_event_t* TX11WindowSystem::NextEvent() {
  // Deferred events go first, oldest first; the poll does not block and gives null when nothing is
  // queued.
  if (FDeferred.empty()) return xcb_poll_for_event(FConnection);
  xcb_generic_event_t* event = FDeferred.front();
  FDeferred.pop_front();
  return event;
}

// Stops watching the dead socket and asks every window to close.
void TX11WindowSystem::ConnectionLost() {
  FLost = true;
  FLoop.Unwatch(FWatch);
  // The display is gone: every window is asked to close, the last made first (a dialog before
  // the window it belongs to), as the window manager's close would.
  std::vector<TX11Window*> windows(FWindows.rbegin(), FWindows.rend());
  // A close handler may destroy other windows, so each is checked through its weak pointer first.
  std::vector<std::weak_ptr<bool>> alive;
  for (TX11Window* w : windows) alive.push_back(w->FAlive);
  for (size_t i = 0; i < windows.size(); ++i) {
    if (alive[i].expired()) continue;
    TX11Window* w = windows[i];
    // Marked hidden, so a Hide from the close handler returns early.
    w->FVisible = false;
    if (w->OnCloseRequest) w->OnCloseRequest();
  }
}

void TX11WindowSystem::Handle(xcb_generic_event_t* event) {
  // The clipboard gets the first look and keeps the events it handles.
  if (FClipboard && FClipboard->Handle(event)) return;
  // The high bit marks an event sent by a client; it is masked off to get the type.
  switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
      auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
      if (TX11Window* w = Find(e->window)) w->HandleExpose({e->x, e->y, e->width, e->height});
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      TX11Window* w = Find(e->window);
      if (!w) break;
      int x = e->x, y = e->y;
      if (!(event->response_type & 0x80)) {
        // A real event is relative to the parent, which is a frame under a reparenting window
        // manager; the window manager's synthetic one is in root coordinates already.
        TReply<xcb_translate_coordinates_reply_t> root(xcb_translate_coordinates_reply(
            FConnection, xcb_translate_coordinates(FConnection, e->window, FScreen->root, 0, 0), nullptr));
        // The root position of the window's own origin.
        if (root) x = root->dst_x, y = root->dst_y;
        DispatchSoon();
      }
      w->HandleConfigure(x, y, e->width, e->height);
      break;
    }
    case XCB_MAP_NOTIFY:
      if (TX11Window* w = Find(reinterpret_cast<xcb_map_notify_event_t*>(event)->window))
        w->HandleMapped(true);
      break;
    case XCB_UNMAP_NOTIFY:
      if (TX11Window* w = Find(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window))
        w->HandleMapped(false);
      break;
    case XCB_PROPERTY_NOTIFY: {
      auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
      // Only WM_STATE changes matter; they report iconification by the window manager.
      if (e->atom == FAtoms.WM_STATE)
        if (TX11Window* w = Find(e->window)) w->HandleWmState();
      break;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      auto* e = reinterpret_cast<xcb_focus_in_event_t*>(event);
      // Grabs (a window manager's move, a keyboard grab) do not move the focus.
      if (e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB ||
          e->detail == XCB_NOTIFY_DETAIL_POINTER)
        break;
      // Focus in makes the window active; focus out clears it if it was.
      if (TX11Window* w = Find(e->event)) w->HandleFocus((event->response_type & 0x7F) == XCB_FOCUS_IN);
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
      HandleButton(reinterpret_cast<xcb_button_press_event_t*>(event),
                   (event->response_type & 0x7F) == XCB_BUTTON_PRESS);
      break;
    case XCB_MOTION_NOTIFY:
      HandleMotion(reinterpret_cast<xcb_motion_notify_event_t*>(event));
      break;
    case XCB_ENTER_NOTIFY: {
      auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(event);
      // Entering marks the hover window; motion sets it too.
      if (TX11Window* w = Find(e->event)) FHover = w;
      break;
    }
    case XCB_LEAVE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_leave_notify_event_t*>(event);
      // Crossings from grabs and moves into a child window are not a leave.
      if (e->mode != XCB_NOTIFY_MODE_NORMAL || e->detail == XCB_NOTIFY_DETAIL_INFERIOR) break;
      TX11Window* w = Find(e->event);
      if (!w) break;
      if (FHover == w) FHover = nullptr;
      if (w->OnMouseLeave) w->OnMouseLeave();
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      HandleKey(reinterpret_cast<xcb_key_press_event_t*>(event),
                (event->response_type & 0x7F) == XCB_KEY_PRESS);
      break;
    case XCB_CLIENT_MESSAGE:
      HandleClientMessage(reinterpret_cast<xcb_client_message_event_t*>(event));
      break;
    case XCB_MAPPING_NOTIFY:
      // The keyboard mapping changed, so the key tables are read again.
      if (FKeyboard) FKeyboard->Reload();
      break;
    default:
      break;
  }
}

namespace {
// Hidden, disabled and minimised windows receive no pointer or key input.
bool Accepts(const TX11Window* w) {
  return w && w->Visible() && w->Enabled() && !w->Minimized();
}
uint32_t ButtonBit(TMouseButton button) {
  // Any button other than left and right maps to the middle bit.
  return button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
}
// Button and motion events carry the same position and state fields.
template <class TEvent>
TMouseEvent MouseEventOf(const TEvent* e) {
  TMouseEvent m;
  m.X = e->event_x;
  m.Y = e->event_y;
  m.ScreenX = e->root_x;
  m.ScreenY = e->root_y;
  m.Shift = ShiftStateOf(e->state);
  return m;
}
}  // namespace

void TX11WindowSystem::HandleButton(xcb_button_press_event_t* e, bool press) {
  if (FMoving) {
    // Only the release of button 1 ends a move; every other button event is swallowed while it
    // lasts.
    if (!press && e->detail == 1) {
      FMoving = nullptr;
      xcb_ungrab_pointer(FConnection, XCB_CURRENT_TIME);
    }
    return;
  }
  TX11Window* w = Find(e->event);
  if (!Accepts(w)) return;
  TMouseEvent m = MouseEventOf(e);
  if (e->detail >= 4 && e->detail <= 7) {
    // Wheel notches come as presses of buttons 4 (up), 5 (down), 6 (left) and 7 (right);
    // sideways notches carry Shift, as a sideways scroll does elsewhere.
    if (!press) return;
    // Button 5 gives -120; button 7 gives -120 with Shift added.
    m.WheelDelta = (e->detail == 4 || e->detail == 6) ? 120 : -120;
    if (e->detail >= 6) m.Shift |= ssShift;
    if (w->OnMouseWheel) w->OnMouseWheel(m);
    return;
  }
  // Buttons beyond 7 are ignored.
  if (e->detail < 1 || e->detail > 3) return;
  m.Button = e->detail == 1 ? mbLeft : e->detail == 2 ? mbMiddle : mbRight;
  if (!press) {
    // An X event's state is the state before it, so a release still holds its button and a press
    // lacks it.
    m.Shift &= ~ButtonBit(m.Button);
    if (w->OnMouseUp) w->OnMouseUp(m);
    return;
  }
  m.Shift |= ButtonBit(m.Button);
  // Same button, within kDoubleClickMs and within the slop in both directions, and the press
  // before it was not itself a double; a third quick press counts as single again.
  const bool twice = !FLastWasDouble && e->detail == FLastPressButton &&
                     e->time - FLastPressTime < kDoubleClickMs &&
                     std::abs(e->root_x - FLastPressX) <= kDoubleClickSlop &&
                     std::abs(e->root_y - FLastPressY) <= kDoubleClickSlop;
  FLastWasDouble = twice;
  FLastPressButton = e->detail;
  FLastPressTime = e->time;
  FLastPressX = e->root_x;
  FLastPressY = e->root_y;
  if (twice) {
    m.ClickCount = 2;
    m.Shift |= ssDouble;
  }
  // Without a window manager a click activates the window; a running manager does this itself.
  if (!w->Active() && !WindowManagerRuns()) w->Activate();
  if (w->OnMouseDown) w->OnMouseDown(m);
}

void TX11WindowSystem::HandleMotion(xcb_motion_notify_event_t* e) {
  // The window moves now and FBounds follows, so the later ConfigureNotify finds the same bounds
  // and fires nothing.
  if (FMoving) {
    TX11Window* w = FMoving;
    TWindowRect b = w->FBounds;
    b.Left = e->root_x - FMoveAnchorX;
    b.Top = e->root_y - FMoveAnchorY;
    const uint32_t position[] = {uint32_t(b.Left), uint32_t(b.Top)};
    xcb_configure_window(FConnection, w->FId, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    w->FBounds = b;
    if (w->OnBoundsChanged) w->OnBoundsChanged(b);
    return;
  }
  TX11Window* w = Find(e->event);
  if (!Accepts(w)) return;
  FHover = w;
  if (w->OnMouseMove) w->OnMouseMove(MouseEventOf(e));
}

void TX11WindowSystem::HandleKey(xcb_key_press_event_t* e, bool press) {
  TX11Window* w = Find(e->event);
  // No keyboard or a window that takes no input drops the key.
  if (!Accepts(w) || !FKeyboard) return;
  std::weak_ptr<bool> alive = w->FAlive;
  if (!press) {
    const TKeyEvent key = FKeyboard->Release(e->detail, e->state);
    // Releases of keys without a code are dropped.
    if (key.Key && w->OnKeyUp) w->OnKeyUp(key);
    return;
  }
  const TX11Keyboard::TKeyResult result = FKeyboard->Press(e->detail, e->state);
  if (result.Key.Key && w->OnKeyDown) w->OnKeyDown(result.Key);
  // OnKeyDown may destroy or disable the window, so the text is delivered only if it is still
  // there and takes input.
  if (alive.expired() || result.Text.empty() || !Accepts(w)) return;
  TKeyEvent text;
  text.Text = result.Text;
  text.Shift = result.Key.Shift;
  text.Repeat = result.Key.Repeat;
  if (w->OnKeyChar) w->OnKeyChar(text);
}

void TX11WindowSystem::HandleClientMessage(xcb_client_message_event_t* e) {
  // Only 32-bit WM_PROTOCOLS messages for our windows are handled.
  if (e->type != FAtoms.WM_PROTOCOLS || e->format != 32) return;
  TX11Window* w = Find(e->window);
  if (!w) return;
  const xcb_atom_t protocol = e->data.data32[0];
  if (protocol == FAtoms.WM_DELETE_WINDOW) {
    if (w->OnCloseRequest) w->OnCloseRequest();
  } else if (protocol == FAtoms._NET_WM_PING) {
    // The ping is echoed back to the root with only the window changed, which tells the window
    // manager the program responds.
    xcb_client_message_event_t reply = *e;
    reply.response_type = XCB_CLIENT_MESSAGE;
    reply.window = FScreen->root;
    xcb_send_event(FConnection, 0, FScreen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&reply));
  }
}

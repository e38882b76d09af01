// TX11Window: one borderless top-level window; its properties, states and frames.
#include "platform/x11/X11Window.h"

#include <unistd.h>
#include <xcb/shape.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/FrameDiff.h"
#include "platform/FramePixels.h"
#include "platform/Platform.h"
#include "platform/x11/X11FramePresenter.h"
#include "platform/x11/X11WindowSystem.h"

namespace {

// The WM_STATE value a window manager writes for an iconified window; HandleWmState compares
// against it and Minimize asks for it through WM_CHANGE_STATE.
constexpr uint32_t kIconicState = 3;
// The _NET_WM_MOVERESIZE direction that asks the window manager for a move, not a resize from one
// of the edges.
constexpr uint32_t kMoveResizeMove = 8;
// The EWMH source indication of a normal application, sent with state, activation and move
// requests.
constexpr uint32_t kSourceApplication = 1;

// Replaces the whole property; count is in units of the format (8 or 32 bits), not bytes, so the
// five 32-bit Motif fields pass 5.
void SetProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint8_t format,
                 const void* data, size_t count) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, format, uint32_t(count), data);
}

}  // namespace

// Picks the visual, creates the window, writes its properties and only then makes the presenter
// that draws into it; a pop-up never gets a taskbar entry, whatever the parameters say.
TX11Window::TX11Window(TX11WindowSystem* system, const TWindowParams& params)
    : FSystem(system),
      FBounds(params.Bounds),
      FTitle(params.Title),
      FTopmost(params.Topmost),
      FPopup(params.Popup),
      FShowInTaskbar(params.ShowInTaskbar && !params.Popup) {
  xcb_connection_t* c = system->FConnection;
  const xcb_screen_t* screen = system->FScreen;
  // The owner has to be a TX11Window of the same system; its id is written as WM_TRANSIENT_FOR
  // when the window is first shown.
  if (params.Owner) FTransientFor = static_cast<TX11Window*>(params.Owner)->FId;
  uint8_t depth = screen->root_depth;
  xcb_visualid_t visual = screen->root_visual;
  xcb_colormap_t colormap = screen->default_colormap;
  // Without a compositor or a 32-bit visual the window keeps the root's depth, visual and default
  // colormap and shows up opaque.
  if (params.Transparent && system->SupportsTransparency()) {
    // A compositing manager shows the frame's alpha: a 32-bit visual with its own colormap.
    FArgb = true;
    depth = 32;
    visual = system->ArgbVisual();
    // A window whose visual differs from the root's needs a colormap made for that visual; the
    // screen's default one would not match.
    colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
  }
  FId = xcb_generate_id(c);
  // A pop-up is override-redirect: the window manager leaves it alone (no frame, no focus, no
  // taskbar entry); whoever made it places and stacks it.
  const uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY |
                        XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP;
  // The values must follow the bit order of the mask: back pixmap, border pixel, bit gravity,
  // override redirect, event mask, colormap. No background pixmap means the server never clears
  // exposed areas; the presenter repaints them.
  const uint32_t values[] = {
      XCB_BACK_PIXMAP_NONE,
      0,
      XCB_GRAVITY_NORTH_WEST,
      FPopup ? 1u : 0u,
      XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE |
          XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
          XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
      colormap};
  // X rejects a zero width or height, so both are at least 1; the position is cut to 16 bits.
  xcb_create_window(c, depth, FId, screen->root, int16_t(FBounds.Left), int16_t(FBounds.Top),
                    uint16_t(std::max(FBounds.Width, 1)), uint16_t(std::max(FBounds.Height, 1)), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, mask, values);
  // Only a colormap made here is remembered, so the destructor never frees the screen's default
  // one.
  if (FArgb) FColormap = colormap;
  WriteStaticProperties();
  SetTitle(FTitle);
  FPresenter = std::make_unique<TX11FramePresenter>(c, FId, depth, system->FShm);
}

// The presenter goes before the window it draws into; once the system is gone (its destructor sets
// FSystem to null) the connection is closed and nothing more is sent.
TX11Window::~TX11Window() {
  *FAlive = false;
  FPresenter.reset();
  if (!FSystem) return;
  // Drops this window from the list and from the active, hover and moving pointers, so later
  // events are not routed to it.
  FSystem->Forget(this);
  xcb_destroy_window(FSystem->FConnection, FId);
  if (FColormap) xcb_free_colormap(FSystem->FConnection, FColormap);
  FSystem->Flush();
}

// Properties that stay the same for the whole life of the window.
void TX11Window::WriteStaticProperties() {
  xcb_connection_t* c = FSystem->FConnection;
  const TX11Atoms& a = FSystem->FAtoms;
  // Instance and class names as two NUL-terminated strings; sizeof counts the final NUL, so both
  // are terminated.
  static const char wmClass[] = "qvb-installer\0Qvb-installer";
  SetProperty(c, FId, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, wmClass, sizeof wmClass);
  const uint32_t pid = uint32_t(getpid());
  SetProperty(c, FId, a._NET_WM_PID, XCB_ATOM_CARDINAL, 32, &pid, 1);
  // Zeroed and read into at most 255 bytes, so strlen always finds a NUL even when a long name is
  // cut.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0)
    SetProperty(c, FId, a.WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, host, std::strlen(host));
  // WM_DELETE_WINDOW turns the close button into OnCloseRequest and _NET_WM_PING is answered in
  // HandleClientMessage.
  const xcb_atom_t protocols[] = {a.WM_DELETE_WINDOW, a._NET_WM_PING};
  SetProperty(c, FId, a.WM_PROTOCOLS, XCB_ATOM_ATOM, 32, protocols, 2);
  // Motif hints: the decorations field is given and says none.
  const uint32_t motif[5] = {2, 0, 0, 0, 0};
  SetProperty(c, FId, a._MOTIF_WM_HINTS, a._MOTIF_WM_HINTS, 32, motif, 5);
  // WM_HINTS: takes input (a decoration never does), starts in the normal state.
  const uint32_t hints[9] = {1 | 2, FPopup ? 0u : 1u, 1, 0, 0, 0, 0, 0, 0};
  SetProperty(c, FId, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, hints, 9);
  WriteNormalHints();
}

// Rewritten by SetBounds whenever the size changes, so the fixed-size limits follow the window.
void TX11Window::WriteNormalHints() {
  // Placed where asked (user and program position) at a fixed size.
  uint32_t hints[18] = {};
  hints[0] = 1 | 2 | 4 | 8 | 16 | 32 | 512;
  hints[1] = uint32_t(FBounds.Left);
  hints[2] = uint32_t(FBounds.Top);
  // Size, minimum and maximum get the same values, so the window manager offers no resizing.
  hints[3] = hints[5] = hints[7] = uint32_t(std::max(FBounds.Width, 1));
  hints[4] = hints[6] = hints[8] = uint32_t(std::max(FBounds.Height, 1));
  hints[17] = XCB_GRAVITY_NORTH_WEST;
  SetProperty(FSystem->FConnection, FId, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, hints, 18);
}

// Writes the whole state list directly, which EWMH allows only before mapping; once mapped the
// window manager owns _NET_WM_STATE and changes go through ChangeState.
void TX11Window::WriteStateProperty() {
  const TX11Atoms& a = FSystem->FAtoms;
  std::vector<xcb_atom_t> states;
  if (FTopmost) states.push_back(a._NET_WM_STATE_ABOVE);
  if (!FShowInTaskbar)
    states.push_back(a._NET_WM_STATE_SKIP_TASKBAR), states.push_back(a._NET_WM_STATE_SKIP_PAGER);
  if (FModal) states.push_back(a._NET_WM_STATE_MODAL);
  // An empty list is still written, which clears states of an earlier showing.
  SetProperty(FSystem->FConnection, FId, a._NET_WM_STATE, XCB_ATOM_ATOM, 32, states.data(), states.size());
  // A window with an owner is typed as a dialog, any other as normal.
  const xcb_atom_t type = FTransientFor ? a._NET_WM_WINDOW_TYPE_DIALOG : a._NET_WM_WINDOW_TYPE_NORMAL;
  SetProperty(FSystem->FConnection, FId, a._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32, &type, 1);
  // With no owner the count is 0, so the property is empty rather than naming window 0.
  SetProperty(FSystem->FConnection, FId, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, &FTransientFor,
              FTransientFor ? 1 : 0);
}

// The substructure masks on the root reach the window manager, which selects redirection there;
// the request is flushed at once.
void TX11Window::SendToRoot(xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3,
                            uint32_t d4) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = FId;
  e.type = type;
  e.data.data32[0] = d0;
  e.data.data32[1] = d1;
  e.data.data32[2] = d2;
  e.data.data32[3] = d3;
  e.data.data32[4] = d4;
  xcb_send_event(FSystem->FConnection, 0, FSystem->FScreen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&e));
  FSystem->Flush();
}

// Before mapping the property is rebuilt from the flags, so callers must store the new flag first,
// as SetTopmost does; after mapping action 1 adds and 0 removes.
void TX11Window::ChangeState(bool add, xcb_atom_t state) {
  if (!FSystem) return;
  if (!FMapped) {
    WriteStateProperty();
    return;
  }
  // For example SetTopmost(true) on a mapped window sends action 1, the ABOVE atom, no second
  // state and source 1.
  SendToRoot(FSystem->FAtoms._NET_WM_STATE, add ? 1 : 0, state, 0, kSourceApplication);
}

// FBounds is stored even without a system, so Bounds reports the request.
void TX11Window::SetBounds(const TWindowRect& bounds) {
  const bool resized = bounds.Width != FBounds.Width || bounds.Height != FBounds.Height;
  FBounds = bounds;
  if (!FSystem) return;
  // The hints go first, so a window manager that enforces the minimum and maximum accepts the new
  // size.
  if (resized) WriteNormalHints();
  const uint32_t values[] = {uint32_t(bounds.Left), uint32_t(bounds.Top), uint32_t(std::max(bounds.Width, 1)),
                             uint32_t(std::max(bounds.Height, 1))};
  xcb_configure_window(
      FSystem->FConnection, FId,
      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  FSystem->Flush();
  // Only a new size asks for a paint; a move keeps the contents.
  if (resized) Invalidate();
}

void TX11Window::SetTitle(const std::string& title) {
  FTitle = title;
  if (!FSystem) return;
  xcb_connection_t* c = FSystem->FConnection;
  // Both the EWMH UTF-8 name and WM_NAME are written, the latter typed UTF8_STRING as well.
  SetProperty(c, FId, FSystem->FAtoms._NET_WM_NAME, FSystem->FAtoms.UTF8_STRING, 8, title.data(),
              title.size());
  SetProperty(c, FId, XCB_ATOM_WM_NAME, FSystem->FAtoms.UTF8_STRING, 8, title.data(), title.size());
  FSystem->Flush();
}

// The first showing decides the owner, states and user time before mapping; activation waits for
// MapNotify through FActivateOnMap.
void TX11Window::Show(bool activate) {
  if (!FSystem) return;
  if (!FVisible) {
    // A window shown while the others of the program are disabled is their modal dialog: it
    // stays above the owner and shares its taskbar entry.
    if (FPopup) activate = false;
    if (!FTransientFor && !FPopup) {
      // The last visible, disabled, non-minimised window with a taskbar entry in the list becomes
      // the owner.
      for (TX11Window* w : FSystem->FWindows)
        if (w != this && w->FVisible && !w->FEnabled && !w->FMinimized && w->FShowInTaskbar)
          FTransientFor = w->FId;
      // FModal marks an owner found here, so Hide can drop it; an owner given at creation stays.
      FModal = FTransientFor != 0;
    }
    WriteStateProperty();
    if (!activate) {
      // A user time of 0 asks the window manager not to give focus to the window when it is
      // mapped.
      const uint32_t never = 0;
      SetProperty(FSystem->FConnection, FId, FSystem->FAtoms._NET_WM_USER_TIME, XCB_ATOM_CARDINAL, 32, &never,
                  1);
    }
    FVisible = true;
    FActivateOnMap = activate;
    xcb_map_window(FSystem->FConnection, FId);
  } else if (activate && !FPopup) {
    Activate();
  }
  FSystem->Flush();
}

void TX11Window::Hide() {
  // Hiding twice or without a system does nothing.
  if (!FSystem || !FVisible) return;
  FVisible = false;
  FActivateOnMap = false;
  xcb_connection_t* c = FSystem->FConnection;
  xcb_unmap_window(c, FId);
  // Withdrawn as the window manager expects it: a synthetic UnmapNotify to the root.
  xcb_unmap_notify_event_t e{};
  e.response_type = XCB_UNMAP_NOTIFY;
  e.event = FSystem->FScreen->root;
  e.window = FId;
  xcb_send_event(c, 0, FSystem->FScreen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&e));
  // Focus loss is reported now, without waiting for FocusOut from the server.
  if (FSystem->FActive == this) FSystem->SetActive(nullptr);
  if (FTransientFor && FModal) {
    // The next show decides its owner again.
    FTransientFor = 0;
    FModal = false;
  }
  FSystem->Flush();
}

void TX11Window::SetTopmost(bool topmost) {
  if (FTopmost == topmost) return;
  FTopmost = topmost;
  // ChangeState sees the stored flag, so before mapping the rewritten list already holds the new
  // value.
  if (FSystem) ChangeState(topmost, FSystem->FAtoms._NET_WM_STATE_ABOVE);
}

// Skip taskbar and skip pager go together, as in WriteStateProperty; showing removes both.
void TX11Window::SetShowInTaskbar(bool show) {
  if (FShowInTaskbar == show) return;
  FShowInTaskbar = show;
  if (!FSystem) return;
  ChangeState(!show, FSystem->FAtoms._NET_WM_STATE_SKIP_TASKBAR);
  ChangeState(!show, FSystem->FAtoms._NET_WM_STATE_SKIP_PAGER);
}

// The callback may destroy the window, so the weak pointer is checked before anything else is
// touched.
void TX11Window::SetMinimized(bool minimized) {
  if (FMinimized == minimized) return;
  FMinimized = minimized;
  std::weak_ptr<bool> alive = FAlive;
  if (OnMinimizedChanged) OnMinimizedChanged(minimized);
  if (!alive.expired() && minimized && FSystem && FSystem->FActive == this) FSystem->SetActive(nullptr);
}

// Minimised is reported at once; the WM_STATE change that follows finds the same value and
// SetMinimized returns early.
void TX11Window::Minimize() {
  if (!FSystem || !FVisible || FMinimized) return;
  if (FSystem->WindowManagerRuns())
    SendToRoot(FSystem->FAtoms.WM_CHANGE_STATE, kIconicState);
  else
    xcb_unmap_window(FSystem->FConnection, FId);  // nobody keeps an icon: the window goes away until restored
  FSystem->Flush();
  SetMinimized(true);
}

// Mapping brings back both a window unmapped without a window manager and one iconified by a
// manager.
void TX11Window::Restore() {
  if (!FSystem || !FMinimized) return;
  xcb_map_window(FSystem->FConnection, FId);
  FSystem->Flush();
  SetMinimized(false);
  // FMinimized is already false here, so Activate does not call Restore again; if MapNotify has
  // not come yet it waits for it.
  Activate();
}

void TX11Window::Activate() {
  if (!FSystem || !FVisible || FPopup) return;
  if (FMinimized) {
    Restore();
    return;
  }
  // HandleMapped calls Activate again when MapNotify arrives.
  if (!FMapped) {
    FActivateOnMap = true;
    return;
  }
  xcb_connection_t* c = FSystem->FConnection;
  if (FSystem->WindowManagerRuns()) {
    // Source 1, the current time and no currently active window of ours.
    SendToRoot(FSystem->FAtoms._NET_ACTIVE_WINDOW, kSourceApplication, XCB_CURRENT_TIME, 0);
  } else {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, FId, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Without a window manager the window raises and focuses itself; focus returns to the parent
    // if it goes away.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, FId, XCB_CURRENT_TIME);
  }
  FSystem->Flush();
}

bool TX11Window::Active() const {
  return FSystem && FSystem->FActive == this;
}

// Converts into the spare buffer, compares with the previous frame, swaps so the old buffer is
// reused next time, and sends only the changed rectangles.
void TX11Window::SetFrame(const void* pixels, int width, int height, size_t stride,
                          TFramePixelFormat format) {
  // A frame that cannot be converted leaves the previous one in place.
  if (!CopyFrameToRgba(pixels, width, height, stride, format, FNextFrame)) return;
  // The first frame or a new size compares against no frame at all.
  const bool sameSize = width == FFrameWidth && height == FFrameHeight && !FFrame.empty();
  const std::vector<TWindowRect> rects =
      ChangedRects(sameSize ? FFrame.data() : nullptr, FNextFrame.data(), width, height);
  FFrame.swap(FNextFrame);
  FFrameWidth = width;
  FFrameHeight = height;
  // An unchanged frame yields no rectangles and nothing is sent.
  if (FPresenter && !rects.empty()) FPresenter->Present(FFrame.data(), width, height, rects);
  // In case presenting read events into the connection's queue, a dispatch is posted.
  if (FSystem) FSystem->DispatchSoon();
}

bool TX11Window::GrabFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (FFrame.empty()) return false;
  rgba = FFrame;
  width = FFrameWidth;
  height = FFrameHeight;
  // Pixels outside the shape are cleared, matching what the screen shows.
  if (FHasRegion) ClearOutsideRegion(rgba, width, height, FRegion);
  return true;
}

// Calls before the loop runs add up to one OnPaint; the weak pointer drops the paint if the window
// is destroyed first.
void TX11Window::Invalidate() {
  if (FPaintPending || !FSystem) return;
  FPaintPending = true;
  std::weak_ptr<bool> alive = FAlive;
  FSystem->FLoop.Post([this, alive] {
    if (!alive.expired()) PaintNow();
  });
}

void TX11Window::PaintNow() {
  if (!FPaintPending) return;
  // The flag is cleared before OnPaint, so an Invalidate from inside OnPaint schedules one more
  // paint.
  FPaintPending = false;
  if (OnPaint) OnPaint();
}

void TX11Window::StartSystemMove(int screenX, int screenY) {
  if (!FSystem) return;
  xcb_connection_t* c = FSystem->FConnection;
  // The window manager takes the pointer: the press's own grab has to go first.
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  FCaptured = false;
  if (FSystem->WindowManagerRuns()) {
    // Root coordinates of the pointer, the move direction and button 1.
    SendToRoot(FSystem->FAtoms._NET_WM_MOVERESIZE, uint32_t(screenX), uint32_t(screenY), kMoveResizeMove, 1,
               kSourceApplication);
    return;
  }
  // No window manager: the window follows the pointer until the button goes up.
  FSystem->FMoving = this;
  // The pointer's offset in the window: a press at (500, 300) on a window at (450, 280) gives (50,
  // 20), and HandleMotion puts the left edge at root_x minus 50.
  FSystem->FMoveAnchorX = screenX - FBounds.Left;
  FSystem->FMoveAnchorY = screenY - FBounds.Top;
  // Without owner events every release and motion is reported to this window, so HandleButton sees
  // the release that ends the move.
  xcb_discard_reply(
      c, xcb_grab_pointer(c, 0, FId, XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)
             .sequence);
  FSystem->Flush();
}

void TX11Window::SetCursor(TCursor cursor) {
  if (cursor == FCursor || !FSystem) return;
  FCursor = cursor;
  // Cursor ids are cached by the system; XCB_NONE makes the window use its parent's cursor.
  const uint32_t id = FSystem->CursorFor(cursor);
  xcb_change_window_attributes(FSystem->FConnection, FId, XCB_CW_CURSOR, &id);
  FSystem->Flush();
}

void TX11Window::SetMouseCapture(bool capture) {
  if (capture == FCaptured || !FSystem) return;
  FCaptured = capture;
  xcb_connection_t* c = FSystem->FConnection;
  if (capture) {
    // With owner events, pointer events over our other windows go to them as usual; all others
    // come to this window.
    xcb_discard_reply(
        c, xcb_grab_pointer(
               c, 1, FId,
               XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)
               .sequence);
  } else {
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  }
  FSystem->Flush();
}

void TX11Window::SetOpacity(int opacity) {
  if (!FSystem) return;
  xcb_connection_t* c = FSystem->FConnection;
  const xcb_atom_t atom = FSystem->FAtoms._NET_WM_WINDOW_OPACITY;
  // Out-of-range values are clamped, so -5 acts as 0 and 300 as 255.
  opacity = std::clamp(opacity, 0, 255);
  // The compositing manager's convention: 0xFFFFFFFF is opaque, no property is opaque too.
  if (opacity == 255) {
    xcb_delete_property(c, FId, atom);
  } else {
    // The byte is repeated in all four: 128 gives 0x80808080, 0 gives 0, fully transparent.
    const uint32_t value = uint32_t(opacity) * 0x01010101u;
    SetProperty(c, FId, atom, XCB_ATOM_CARDINAL, 32, &value, 1);
  }
  FSystem->Flush();
}

void TX11Window::SetRegion(const std::vector<TWindowRect>& rects) {
  // Without the Shape extension nothing changes, FRegion included.
  if (!FSystem || !FSystem->FShape) return;
  std::vector<xcb_rectangle_t> shape;
  shape.reserve(rects.size());
  for (const TWindowRect& r : rects)
    shape.push_back(
        {int16_t(r.Left), int16_t(r.Top), uint16_t(std::max(r.Width, 0)), uint16_t(std::max(r.Height, 0))});
  // SO_SET replaces the previous shape rather than adding to it.
  xcb_shape_rectangles(FSystem->FConnection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                       XCB_CLIP_ORDERING_UNSORTED, FId, 0, 0, uint32_t(shape.size()), shape.data());
  FSystem->Flush();
  FRegion = rects;
  FHasRegion = true;
}

void TX11Window::ClearRegion() {
  if (!FSystem || !FSystem->FShape) return;
  // A mask of None gives the window its plain rectangular shape again.
  xcb_shape_mask(FSystem->FConnection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, FId, 0, 0, XCB_NONE);
  FSystem->Flush();
  FRegion.clear();
  FHasRegion = false;
}

void TX11Window::SetInputPassThrough(bool passThrough) {
  if (!FSystem || !FSystem->FShape) return;
  // An empty input shape takes no pointer events: they go to the window below.
  if (passThrough)
    xcb_shape_rectangles(FSystem->FConnection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, FId, 0, 0, 0, nullptr);
  else
    xcb_shape_mask(FSystem->FConnection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, FId, 0, 0, XCB_NONE);
  FSystem->Flush();
}

// Walks up at most eight parents, one round trip each; a failed query returns the window reached
// so far.
xcb_window_t TX11Window::TopLevelId() const {
  xcb_connection_t* c = FSystem->FConnection;
  xcb_window_t w = FId;
  for (int depth = 0; depth < 8; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree) break;
    const xcb_window_t parent = tree->parent, root = tree->root;
    std::free(tree);
    if (parent == root || parent == XCB_NONE) break;
    w = parent;
  }
  // The round trips may have read events into the queue.
  FSystem->DispatchSoon();
  return w;
}

// Restacks the frames, since stacking needs siblings and under a reparenting window manager the
// client windows are not.
void TX11Window::RestackBelow(const TNativeWindow& other) {
  const auto* below = dynamic_cast<const TX11Window*>(&other);
  if (!FSystem || !below || below == this || !below->FSystem) return;
  const xcb_window_t self = TopLevelId(), sibling = below->TopLevelId();
  // Both already share one top-level window: nothing to stack.
  if (self == sibling) return;
  const uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
  xcb_configure_window(FSystem->FConnection, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                       values);
  FSystem->Flush();
}

// ---- events ---------------------------------------------------------------------------------

void TX11Window::HandleConfigure(int x, int y, int width, int height) {
  const TWindowRect r{x, y, width, height};
  // Bounds stored already by SetBounds or a pointer move fire no OnBoundsChanged.
  if (r == FBounds) return;
  FBounds = r;
  if (OnBoundsChanged) OnBoundsChanged(r);
}

void TX11Window::HandleMapped(bool mapped) {
  // A map that was asked to activate does it now, once.
  FMapped = mapped;
  if (mapped && FActivateOnMap) {
    FActivateOnMap = false;
    Activate();
  }
}

void TX11Window::HandleExpose(const TWindowRect& rect) {
  if (!FPresenter) return;
  // The exposed area is redrawn from the stored frame; OnPaint is not called.
  FPresenter->Repaint(rect);
  // Happens once, and only after a frame exists.
  if (!FShownOnScreen && FFrameWidth > 0) {
    // The first frame on the screen, for start-up timing (QVB_DEBUG): a round trip makes sure
    // the server has drawn it.
    FShownOnScreen = true;
    // GetInputFocus serves as a cheap round trip; its reply is freed unread.
    std::free(
        xcb_get_input_focus_reply(FSystem->FConnection, xcb_get_input_focus(FSystem->FConnection), nullptr));
    FSystem->DispatchSoon();
    DebugOut("X11: first frame on screen: " + FTitle);
  }
}

void TX11Window::HandleWmState() {
  xcb_connection_t* c = FSystem->FConnection;
  const xcb_atom_t wmState = FSystem->FAtoms.WM_STATE;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, FId, wmState, wmState, 0, 2), nullptr);
  FSystem->DispatchSoon();
  if (!reply) return;
  uint32_t state = 0;
  if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    state = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
  std::free(reply);
  // 1 is the normal state; any other value leaves the minimised flag as it was.
  if (state == kIconicState)
    SetMinimized(true);
  else if (state == 1)
    SetMinimized(false);
}

void TX11Window::HandleFocus(bool focused) {
  // Focus out clears the active window only when it is this one, so a later focus in elsewhere is
  // not undone.
  if (focused)
    FSystem->SetActive(this);
  else if (FSystem->FActive == this)
    FSystem->SetActive(nullptr);
}

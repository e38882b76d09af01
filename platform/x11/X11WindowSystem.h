#pragma once
#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "platform/x11/X11Atoms.h"

class TX11Clipboard;
class TX11Keyboard;
class TX11Window;

// The window system of an X display over XCB. The connection's descriptor is watched by the
// event loop; every event is read and dispatched when it becomes readable (and after the
// backend's own round trips, which may queue events on the way). A lost connection asks every
// window to close, as the window manager's close would.
class TX11WindowSystem : public TWindowSystem {
 public:
  // Two presses of one button this close in time and place make a double click.
  static constexpr uint32_t kDoubleClickMs = 500;
  static constexpr int kDoubleClickSlop = 4;

  // Connects to display ("" = $DISPLAY); null when no connection can be made.
  static std::unique_ptr<TX11WindowSystem> Connect(TEventLoop& loop, const std::string& display = "");
  ~TX11WindowSystem() override;

  std::string Name() const override { return "x11"; }
  std::unique_ptr<TNativeWindow> CreateNativeWindow(const TWindowParams& params) override;
  std::vector<TMonitorInfo> Monitors() const override;
  int Dpi() const override { return FDpi; }
  bool SupportsTransparency() const override;
  void CursorPos(int& x, int& y) const override;
  TNativeWindow* ActiveWindow() const override;
  TClipboard& Clipboard() override;

  // Whether a window manager with the EWMH requests runs.
  bool WindowManagerRuns() const;
  bool SharedMemoryOffered() const { return FShm; }

 private:
  friend class TX11Window;
  TX11WindowSystem(TEventLoop& loop, xcb_connection_t* connection, int screen);

  void Dispatch();
  // The next event: first those read while waiting for a clipboard answer, then the connection's.
  xcb_generic_event_t* NextEvent();
  void DispatchSoon() const;
  void Handle(xcb_generic_event_t* event);
  void HandleButton(xcb_button_press_event_t* e, bool press);
  void HandleMotion(xcb_motion_notify_event_t* e);
  void HandleKey(xcb_key_press_event_t* e, bool press);
  void HandleClientMessage(xcb_client_message_event_t* e);
  void ConnectionLost();
  TX11Window* Find(xcb_window_t id) const;
  void Forget(TX11Window* window);
  void SetActive(TX11Window* window);
  xcb_cursor_t CursorFor(TCursor cursor);
  std::string ReadRootString(xcb_atom_t property) const;
  TWindowRect WorkArea(const TWindowRect& fallback) const;
  xcb_visualid_t ArgbVisual() const;
  void Flush();

  TEventLoop& FLoop;
  xcb_connection_t* FConnection;
  xcb_screen_t* FScreen{nullptr};
  int FScreenNumber{0};
  TX11Atoms FAtoms;
  std::unique_ptr<TX11Keyboard> FKeyboard;
  std::unique_ptr<TX11Clipboard> FClipboard;   // made on first use
  std::deque<xcb_generic_event_t*> FDeferred;  // owned, freed with free()
  xcb_cursor_context_t* FCursorContext{nullptr};
  std::map<TCursor, xcb_cursor_t> FCursors;
  std::vector<TX11Window*> FWindows;  // owned by their creators
  TX11Window* FActive{nullptr};
  TX11Window* FHover{nullptr};
  TX11Window* FMoving{nullptr};  // moved by the backend itself (no window manager)
  int FMoveAnchorX{0};
  int FMoveAnchorY{0};
  bool FShm{false};
  bool FRandr{false};
  bool FShape{false};  // the Shape extension: window regions and click-through windows
  int FDpi{96};
  // Double clicks: the last press.
  uint32_t FLastPressTime{0};
  uint8_t FLastPressButton{0};
  int FLastPressX{0};
  int FLastPressY{0};
  bool FLastWasDouble{false};
  TEventLoop::TWatchId FWatch{0};
  mutable bool FDispatchPosted{false};
  bool FLost{false};
  std::shared_ptr<bool> FAlive{std::make_shared<bool>(true)};
};

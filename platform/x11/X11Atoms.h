#pragma once
#include <xcb/xcb.h>

#include <string>

// The atoms the backend uses, interned together at start-up (one round trip for all).
struct TX11Atoms {
  xcb_atom_t WM_PROTOCOLS{}, WM_DELETE_WINDOW{}, WM_STATE{}, WM_CHANGE_STATE{}, WM_CLIENT_MACHINE{},
      UTF8_STRING{}, _MOTIF_WM_HINTS{}, _NET_WM_NAME{}, _NET_WM_PID{}, _NET_WM_PING{}, _NET_WM_STATE{},
      _NET_WM_STATE_ABOVE{}, _NET_WM_STATE_SKIP_TASKBAR{}, _NET_WM_STATE_SKIP_PAGER{}, _NET_WM_STATE_MODAL{},
      _NET_WM_STATE_HIDDEN{}, _NET_WM_WINDOW_TYPE{}, _NET_WM_WINDOW_TYPE_NORMAL{},
      _NET_WM_WINDOW_TYPE_DIALOG{}, _NET_WM_WINDOW_TYPE_UTILITY{}, _NET_WM_MOVERESIZE{}, _NET_ACTIVE_WINDOW{},
      _NET_WORKAREA{}, _NET_CURRENT_DESKTOP{}, _NET_SUPPORTED{}, _NET_SUPPORTING_WM_CHECK{},
      _NET_WM_USER_TIME{}, _NET_WM_WINDOW_OPACITY{}, _NET_WM_CM_S{}, RESOURCE_MANAGER{};

  // screen: the screen number, for the compositing manager's selection _NET_WM_CM_S<screen>.
  void Intern(xcb_connection_t* connection, int screen);
};

// One atom interned on its own (a round trip); XCB_ATOM_NONE on failure.
xcb_atom_t X11InternAtom(xcb_connection_t* connection, const std::string& name);

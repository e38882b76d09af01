/*
 * Interns the backend's atoms. Intern sends an InternAtom request for each name before reading any
 * reply, so the whole set costs one round trip, and a field whose reply is missing gets
 * XCB_ATOM_NONE. X11InternAtom does the same for a single name.
 */
#include "platform/x11/X11Atoms.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

void TX11Atoms::Intern(xcb_connection_t* connection, int screen) {
  // The compositing manager's selection name depends on the screen, so it is built here: screen 0
  // gives _NET_WM_CM_S0.
  const std::string cm = "_NET_WM_CM_S" + std::to_string(screen);
  const std::vector<std::pair<xcb_atom_t*, std::string>> names = {
      {&WM_PROTOCOLS, "WM_PROTOCOLS"},
      {&_NET_WM_WINDOW_OPACITY, "_NET_WM_WINDOW_OPACITY"},
      {&WM_DELETE_WINDOW, "WM_DELETE_WINDOW"},
      {&WM_STATE, "WM_STATE"},
      {&WM_CHANGE_STATE, "WM_CHANGE_STATE"},
      {&WM_CLIENT_MACHINE, "WM_CLIENT_MACHINE"},
      {&UTF8_STRING, "UTF8_STRING"},
      {&_MOTIF_WM_HINTS, "_MOTIF_WM_HINTS"},
      {&_NET_WM_NAME, "_NET_WM_NAME"},
      {&_NET_WM_PID, "_NET_WM_PID"},
      {&_NET_WM_PING, "_NET_WM_PING"},
      {&_NET_WM_STATE, "_NET_WM_STATE"},
      {&_NET_WM_STATE_ABOVE, "_NET_WM_STATE_ABOVE"},
      {&_NET_WM_STATE_SKIP_TASKBAR, "_NET_WM_STATE_SKIP_TASKBAR"},
      {&_NET_WM_STATE_SKIP_PAGER, "_NET_WM_STATE_SKIP_PAGER"},
      {&_NET_WM_STATE_MODAL, "_NET_WM_STATE_MODAL"},
      {&_NET_WM_STATE_HIDDEN, "_NET_WM_STATE_HIDDEN"},
      {&_NET_WM_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE"},
      {&_NET_WM_WINDOW_TYPE_NORMAL, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {&_NET_WM_WINDOW_TYPE_DIALOG, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {&_NET_WM_WINDOW_TYPE_UTILITY, "_NET_WM_WINDOW_TYPE_UTILITY"},
      {&_NET_WM_MOVERESIZE, "_NET_WM_MOVERESIZE"},
      {&_NET_ACTIVE_WINDOW, "_NET_ACTIVE_WINDOW"},
      {&_NET_WORKAREA, "_NET_WORKAREA"},
      {&_NET_CURRENT_DESKTOP, "_NET_CURRENT_DESKTOP"},
      {&_NET_SUPPORTED, "_NET_SUPPORTED"},
      {&_NET_SUPPORTING_WM_CHECK, "_NET_SUPPORTING_WM_CHECK"},
      {&_NET_WM_USER_TIME, "_NET_WM_USER_TIME"},
      {&_NET_WM_CM_S, cm},
      {&RESOURCE_MANAGER, "RESOURCE_MANAGER"},
  };
  // Cookies are pushed in the order of names, so cookies[i] is the answer for names[i].
  std::vector<xcb_intern_atom_cookie_t> cookies;
  // only_if_exists is 0, so the server creates any atom it does not yet know.
  for (const auto& [atom, name] : names)
    cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()));
  for (size_t i = 0; i < names.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
    *names[i].first = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // Each reply is allocated by XCB with malloc and belongs to the caller, which must free it.
    std::free(reply);
  }
}

// Sends the request and waits for it at once, so each call is a round trip of its own.
xcb_atom_t X11InternAtom(xcb_connection_t* connection, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

#pragma once
#include <xcb/xcb.h>

#include <functional>
#include <string>

#include "platform/Clipboard.h"

// The CLIPBOARD selection of an X display, for UTF-8 text. Setting the text makes a hidden
// window of the process the selection's owner, which answers other programs' requests from the
// event dispatch (Handle) until another program takes the selection. Reading asks the owner to
// convert the selection to UTF8_STRING and waits up to a second for its answer; events read
// meanwhile that are not the answer go to the dispatcher's queue (defer) in their order.
class TX11Clipboard : public TClipboard {
 public:
  using TDefer = std::function<void(xcb_generic_event_t* event)>;  // takes the event over
  TX11Clipboard(xcb_connection_t* connection, xcb_window_t root, TDefer defer);
  ~TX11Clipboard() override;

  void SetText(const std::string& text) override;
  std::string Text() override;
  // Selection requests and clears for the clipboard's window; false for any other event.
  bool Handle(const xcb_generic_event_t* event);

 private:
  void Answer(const xcb_selection_request_event_t* request);
  // Waits for the answer to a conversion request; false when none came in time.
  bool AwaitNotify(xcb_atom_t& property);

  xcb_connection_t* FConnection;
  xcb_window_t FWindow;
  TDefer FDefer;
  xcb_atom_t FClipboard{}, FTargets{}, FUtf8{}, FText{}, FMimeUtf8{}, FProperty{};
  std::string FOwnText;
  bool FOwner{false};
};

/*
 * Keeps the CLIPBOARD selection for UTF-8 text through a hidden input-only window. SetText stores
 * the text and claims the selection, then reads the owner back to learn whether the claim held.
 * While this window owns the selection, Text returns the stored copy, and Handle passes other
 * clients' SelectionRequests to Answer, which writes the text into their property and notifies
 * them. Otherwise Text asks the owner to convert into a property of the hidden window, and
 * AwaitNotify waits for the SelectionNotify while it serves or defers every other event it reads.
 */
#include "platform/x11/X11Clipboard.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/TextCodec.h"
#include "platform/x11/X11Atoms.h"

namespace {

constexpr int kAnswerTimeoutMs = 1000;
// Also bounds the GetProperty read below, which is asked for in 4-byte units: 1 MiB / 4 = 262144
// units.
constexpr uint32_t kMaxTextBytes = 1u << 20;  // a pasted text is a line of a field, not a file

}  // namespace

TX11Clipboard::TX11Clipboard(xcb_connection_t* connection, xcb_window_t root, TDefer defer)
    : FConnection(connection), FWindow(xcb_generate_id(connection)), FDefer(std::move(defer)) {
  // The window is input-only, sits off-screen and is never mapped; it exists to own the selection
  // and to receive the converted property.
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, FWindow, root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  FClipboard = X11InternAtom(connection, "CLIPBOARD");
  FTargets = X11InternAtom(connection, "TARGETS");
  FUtf8 = X11InternAtom(connection, "UTF8_STRING");
  FText = X11InternAtom(connection, "TEXT");
  FMimeUtf8 = X11InternAtom(connection, "text/plain;charset=utf-8");
  FProperty = X11InternAtom(connection, "QVB_CLIPBOARD");
}

TX11Clipboard::~TX11Clipboard() {
  xcb_destroy_window(FConnection, FWindow);
}

void TX11Clipboard::SetText(const std::string& text) {
  FOwnText = text;
  // SetSelectionOwner has no reply, so the owner is read back; FOwner is true only when that read
  // names this window.
  xcb_set_selection_owner(FConnection, FWindow, FClipboard, XCB_CURRENT_TIME);
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(FConnection, xcb_get_selection_owner(FConnection, FClipboard), nullptr);
  FOwner = owner && owner->owner == FWindow;
  std::free(owner);
}

std::string TX11Clipboard::Text() {
  if (FOwner) return FOwnText;
  // The old property is deleted first so that nothing left from an earlier read is taken for the
  // answer.
  xcb_delete_property(FConnection, FWindow, FProperty);
  xcb_convert_selection(FConnection, FWindow, FClipboard, FUtf8, FProperty, XCB_CURRENT_TIME);
  xcb_flush(FConnection);
  xcb_atom_t property = XCB_ATOM_NONE;
  // A notify with property NONE means the owner refused the conversion; a refusal, a timeout or a
  // broken connection all give empty text.
  if (!AwaitNotify(property) || property == XCB_ATOM_NONE) return {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      FConnection,
      xcb_get_property(FConnection, 1, FWindow, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxTextBytes / 4),
      nullptr);
  std::string text;
  // A text beyond the limit is refused whole rather than cut somewhere inside a character.
  if (reply && reply->format == 8 && reply->bytes_after == 0) {
    text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                size_t(xcb_get_property_value_length(reply)));
    if (reply->type == XCB_ATOM_STRING) {  // ISO 8859-1: each byte is its own code point
      std::u32string latin;
      // Example: byte 0xE9 becomes U+00E9 and then the two UTF-8 bytes C3 A9.
      for (unsigned char c : text) latin += char32_t(c);
      text = Utf32ToUtf8(latin);
    } else if (reply->type != FUtf8 && reply->type != FText && reply->type != FMimeUtf8) {
      // Any other type, such as ATOM, is not text and gives an empty result.
      text.clear();
    }
  }
  std::free(reply);
  return text;
}

// Events read before the answer are not lost: clipboard requests and clears are served by Handle,
// the rest go to FDefer in the order they were read, and the notify itself is freed here.
bool TX11Clipboard::AwaitNotify(xcb_atom_t& property) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) {
      // The top bit marks an event sent with SendEvent, which is how the owner delivers the
      // notify, so the bit is masked off.
      if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
        auto* e = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        if (e->requestor == FWindow && e->selection == FClipboard) {
          property = e->property;
          std::free(event);
          return true;
        }
      }
      if (Handle(event))
        std::free(event);
      else
        FDefer(event);
    }
    if (xcb_connection_has_error(FConnection)) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(FConnection), POLLIN, 0};
    // Sleeps only until the descriptor is readable or the time left runs out, so every wait shares
    // the one 1000 ms budget.
    poll(&fd, 1, int(left.count()));
  }
}

bool TX11Clipboard::Handle(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7F) {
    case XCB_SELECTION_REQUEST: {
      auto* e = reinterpret_cast<const xcb_selection_request_event_t*>(event);
      // Returning false leaves events for other windows to the caller.
      if (e->owner != FWindow) return false;
      Answer(e);
      return true;
    }
    case XCB_SELECTION_CLEAR: {
      auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
      if (e->owner != FWindow) return false;
      if (e->selection == FClipboard) {
        FOwner = false;
        FOwnText.clear();
      }
      // A clear of any other selection for this window is still consumed.
      return true;
    }
    default:
      return false;
  }
}

void TX11Clipboard::Answer(const xcb_selection_request_event_t* request) {
  // Clients of the old convention leave the property unnamed: the target names it then.
  xcb_atom_t property = request->property == XCB_ATOM_NONE ? request->target : request->property;
  if (!FOwner || request->selection != FClipboard) {
    property = XCB_ATOM_NONE;
  } else if (request->target == FTargets) {
    const std::vector<xcb_atom_t> targets = {FTargets, FUtf8, FText, FMimeUtf8};
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                        uint32_t(targets.size()), targets.data());
  } else if (FOwnText.size() + 64 > size_t(xcb_get_maximum_request_length(FConnection)) * 4) {
    // More than one request carries: the server would close the connection over it, and the
    // incremental transfer is not offered.
    property = XCB_ATOM_NONE;
  } else if (request->target == FUtf8 || request->target == FText || request->target == FMimeUtf8) {
    // TEXT is answered with type UTF8_STRING, the encoding the stored text is in.
    const xcb_atom_t type = request->target == FText ? FUtf8 : request->target;
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request->requestor, property, type, 8,
                        uint32_t(FOwnText.size()), FOwnText.data());
  } else {
    property = XCB_ATOM_NONE;  // a target the text cannot be given as
  }
  // Every path ends in this notify, refusals included, so a requestor always gets an answer.
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request->time;
  notify.requestor = request->requestor;
  notify.selection = request->selection;
  notify.target = request->target;
  notify.property = property;
  xcb_send_event(FConnection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(FConnection);
}

/*
 * Turns core key events into virtual-key codes and typed text through xkbcommon. The constructor
 * sets up the XKB extension and the locale's compose table, then Reload loads the core keyboard's
 * keymap and state. If the extension, context, keymap or state cannot be made, FState stays null,
 * and Press and Release give only the shift bits and the repeat flag. Each event first loads its
 * own modifier and group bits into the state. The keysym is then looked up and fed to compose, and
 * when compose does not take it over, the key is translated straight to UTF-8.
 */
#include "platform/x11/X11Keyboard.h"

#include <xkbcommon/xkbcommon-x11.h>

#include <clocale>
#include <cstdlib>

#include "platform/x11/VirtualKeys.h"

// Mod1 is taken as Alt, and only pointer buttons 1 to 3 are reported.
uint32_t ShiftStateOf(uint16_t state) {
  uint32_t shift = 0;
  if (state & XCB_MOD_MASK_SHIFT) shift |= ssShift;
  if (state & XCB_MOD_MASK_CONTROL) shift |= ssCtrl;
  if (state & XCB_MOD_MASK_1) shift |= ssAlt;
  if (state & XCB_BUTTON_MASK_1) shift |= ssLeft;
  if (state & XCB_BUTTON_MASK_2) shift |= ssMiddle;
  if (state & XCB_BUTTON_MASK_3) shift |= ssRight;
  return shift;
}

namespace {

const char* ComposeLocale() {
  // Takes the first of these that is set and not empty; with none set the result is C.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "C";
}

}  // namespace

TX11Keyboard::TX11Keyboard(xcb_connection_t* connection) : FConnection(connection) {
  uint16_t major = 0, minor = 0;
  uint8_t event = 0, error = 0;
  if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &event, &error))
    return;
  FContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!FContext) return;
  FComposeTable = xkb_compose_table_new_from_locale(FContext, ComposeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (FComposeTable) FCompose = xkb_compose_state_new(FComposeTable, XKB_COMPOSE_STATE_NO_FLAGS);
  Reload();
}

TX11Keyboard::~TX11Keyboard() {
  if (FCompose) xkb_compose_state_unref(FCompose);
  if (FComposeTable) xkb_compose_table_unref(FComposeTable);
  if (FState) xkb_state_unref(FState);
  if (FKeymap) xkb_keymap_unref(FKeymap);
  if (FContext) xkb_context_unref(FContext);
}

void TX11Keyboard::Reload() {
  if (!FContext) return;
  FDevice = xkb_x11_get_core_keyboard_device_id(FConnection);
  if (FDevice < 0) return;
  xkb_keymap* keymap =
      xkb_x11_keymap_new_from_device(FContext, FConnection, FDevice, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return;
  xkb_state* state = xkb_x11_state_new_from_device(keymap, FConnection, FDevice);
  if (!state) {
    xkb_keymap_unref(keymap);
    return;
  }
  // The old keymap and state are released only after the new pair was built, so a failed reload
  // keeps the previous keymap in use.
  if (FState) xkb_state_unref(FState);
  if (FKeymap) xkb_keymap_unref(FKeymap);
  FKeymap = keymap;
  FState = state;
}

// The core event state carries the effective modifiers and the group; that is all the
// translation of one key needs.
void TX11Keyboard::SyncModifiers(uint16_t state) {
  // Bits 0 to 7 become the depressed modifiers and bits 13 and 14 the group. Example: Shift in
  // group 1 is state 0x2001.
  xkb_state_update_mask(FState, state & 0xFF, 0, 0, 0, 0, (state >> 13) & 3);
}

TX11Keyboard::TKeyResult TX11Keyboard::Press(xcb_keycode_t keycode, uint16_t state) {
  TKeyResult result;
  result.Key.Shift = ShiftStateOf(state) & (ssShift | ssCtrl | ssAlt);
  // A key that was pressed before with no release in between is an auto-repeat.
  result.Key.Repeat = FHeld.test(keycode);
  FHeld.set(keycode);
  if (!FState) return result;
  SyncModifiers(state);
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(FState, keycode);
  result.Key.Key = VirtualKeyOfKeysym(sym);
  // A keysym the compose table does not accept, or a status of nothing, falls through to plain
  // translation.
  if (FCompose && xkb_compose_state_feed(FCompose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(FCompose)) {
      case XKB_COMPOSE_COMPOSING:
        return result;
      case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(FCompose);
        return result;
      case XKB_COMPOSE_COMPOSED: {
        char text[64];
        const int n = xkb_compose_state_get_utf8(FCompose, text, sizeof text);
        xkb_compose_state_reset(FCompose);
        // A result that filled the whole buffer may be cut short, so it gives no text.
        if (n > 0 && size_t(n) < sizeof text) result.Text.assign(text, size_t(n));
        return result;
      }
      default:
        break;
    }
  }
  char text[64];
  const int n = xkb_state_key_get_utf8(FState, keycode, text, sizeof text);
  // Delete gives DEL; it is a key, not a character.
  if (n > 0 && size_t(n) < sizeof text && !(n == 1 && text[0] == 0x7F)) result.Text.assign(text, size_t(n));
  return result;
}

TKeyEvent TX11Keyboard::Release(xcb_keycode_t keycode, uint16_t state) {
  TKeyEvent e;
  e.Shift = ShiftStateOf(state) & (ssShift | ssCtrl | ssAlt);
  FHeld.reset(keycode);
  if (!FState) return e;
  SyncModifiers(state);
  e.Key = VirtualKeyOfKeysym(xkb_state_key_get_one_sym(FState, keycode));
  return e;
}

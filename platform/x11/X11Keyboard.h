#pragma once
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <bitset>
#include <cstdint>
#include <string>

#include "platform/WindowSystem.h"

// The keyboard of an X connection through xkbcommon: the core keyboard's keymap, the modifier
// state of each key event, the locale's compose sequences and which keys are held (so that an
// auto-repeated press is told from a new one).
class TX11Keyboard {
 public:
  explicit TX11Keyboard(xcb_connection_t* connection);
  ~TX11Keyboard();
  TX11Keyboard(const TX11Keyboard&) = delete;
  TX11Keyboard& operator=(const TX11Keyboard&) = delete;

  bool Ready() const { return FState != nullptr; }
  // Reloads the keymap after the keyboard changed.
  void Reload();

  struct TKeyResult {
    TKeyEvent Key;     // VK code, shift bits, repeat flag
    std::string Text;  // the typed text (empty when none, or inside a compose sequence)
  };
  TKeyResult Press(xcb_keycode_t keycode, uint16_t state);
  TKeyEvent Release(xcb_keycode_t keycode, uint16_t state);

 private:
  void SyncModifiers(uint16_t state);

  xcb_connection_t* FConnection;
  xkb_context* FContext{nullptr};
  xkb_keymap* FKeymap{nullptr};
  xkb_state* FState{nullptr};
  xkb_compose_table* FComposeTable{nullptr};
  xkb_compose_state* FCompose{nullptr};
  int32_t FDevice{-1};
  std::bitset<256> FHeld;
};

// The ss* bits of an X event's modifier and button state.
uint32_t ShiftStateOf(uint16_t state);

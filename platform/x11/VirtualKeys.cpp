/*
 * Translates xkb keysyms into the Windows virtual-key codes used by the window system, and returns
 * 0 for keys without one.
 */
#include "platform/x11/VirtualKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/WindowSystem.h"

uint16_t VirtualKeyOfKeysym(uint32_t keysym) {
  // Both letter cases give the upper-case code, e.g. 'q' gives 'Q'; upper-case and digit keysyms
  // already equal their codes.
  if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return uint16_t('A' + (keysym - XKB_KEY_a));
  if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return uint16_t(keysym);
  if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return uint16_t(keysym);
  // Keypad digits map onto 0x60 to 0x69, e.g. KP_7 gives 0x67.
  if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return uint16_t(0x60 + (keysym - XKB_KEY_KP_0));
  // F1 to F24 are contiguous in both tables, so the offset carries over: F5 gives VK_F1 + 4.
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return uint16_t(VK_F1 + (keysym - XKB_KEY_F1));
  switch (keysym) {
    case XKB_KEY_BackSpace:
      return VK_BACK;
    case XKB_KEY_Tab:
    // Shift+Tab arrives as ISO_Left_Tab and still counts as Tab.
    case XKB_KEY_ISO_Left_Tab:
      return VK_TAB;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return VK_RETURN;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return VK_CONTROL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    // Meta keys count as Alt.
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
      return VK_MENU;
    case XKB_KEY_Escape:
      return VK_ESCAPE;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space:
      return VK_SPACE;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
      // Keypad navigation keys share the codes of the main block.
      return VK_PRIOR;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
      return VK_NEXT;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
      return VK_END;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
      return VK_HOME;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      return VK_LEFT;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      return VK_UP;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      return VK_RIGHT;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      return VK_DOWN;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
      return VK_INSERT;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
      return VK_DELETE;
    default:
      return 0;
  }
}

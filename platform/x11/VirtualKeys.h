#pragma once
#include <cstdint>

// The VK_* code of an X keysym: letters (either case) and digits as their upper-case ASCII
// codes, the editing, cursor, modifier and function keys as their VK_* values; 0 for the rest.
uint16_t VirtualKeyOfKeysym(uint32_t keysym);

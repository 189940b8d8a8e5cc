// Keyboard tables of the host layer: SDL scan codes to the PC set-1 scan codes (with the
// extended-key mark) that key events carry, and the fixed US character table by set-1 code.
// Pure tables: usable without a display.
#pragma once

#include "engine/platform/types.h"

struct HostScan {
    u8 scan;       // set-1 code, 7 bits; 0 when the key has none
    bool extended; // the E0-prefixed keys (grey navigation block, right Ctrl/Alt, keypad Enter and /)
};

HostScan host_set1_from_sdl(int sdl_scancode);

// The character of a set-1 code on a US keyboard, from the unshifted or the shifted column;
// 0 for codes without a character and for codes 89 and above.
u8 host_us_char(u8 scan, bool shifted);

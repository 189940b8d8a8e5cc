// Names of the key events' numbers: set-1 scan codes (param1's low 7 bits), the extended-key bit
// beside them, and the modifier and lock bits of cApplication::modifiers and of param1.
#pragma once

#include "engine/platform/types.h"

constexpr u32 SCAN_MASK = 0x7f;    // the scan code in param1
constexpr u32 KEY_EXTENDED = 0x80; // in param1, beside the 7-bit scan code

constexpr u8 SCAN_ESCAPE = 1;
constexpr u8 SCAN_TAB = 15;
constexpr u8 SCAN_CTRL = 29;
constexpr u8 SCAN_LSHIFT = 42;
constexpr u8 SCAN_RSHIFT = 54;
constexpr u8 SCAN_ALT = 56;
constexpr u8 SCAN_SPACE = 57;
constexpr u8 SCAN_CAPS = 58;
constexpr u8 SCAN_F4 = 62;
constexpr u8 SCAN_F10 = 68;
constexpr u8 SCAN_NUMLOCK = 69;
// The cursor block (keypad keys without Num Lock, or the extended keys).
constexpr u8 SCAN_HOME = 71;
constexpr u8 SCAN_UP = 72;
constexpr u8 SCAN_PAGE_UP = 73;
constexpr u8 SCAN_LEFT = 75;
constexpr u8 SCAN_RIGHT = 77;
constexpr u8 SCAN_END = 79;
constexpr u8 SCAN_DOWN = 80;
constexpr u8 SCAN_PAGE_DOWN = 81;
constexpr u8 SCAN_INSERT = 82;
constexpr u8 SCAN_DELETE = 83;

constexpr u32 MOD_RSHIFT = 0x0100;
constexpr u32 MOD_RCTRL = 0x0200;
constexpr u32 MOD_RALT = 0x0400;
constexpr u32 MOD_LSHIFT = 0x0800;
constexpr u32 MOD_LCTRL = 0x1000;
constexpr u32 MOD_LALT = 0x2000;
constexpr u32 MOD_CAPS = 0x4000;
constexpr u32 MOD_NUM = 0x8000;
// Either side.
constexpr u32 MOD_SHIFT = MOD_LSHIFT | MOD_RSHIFT; // 0x0900
constexpr u32 MOD_CTRL = MOD_LCTRL | MOD_RCTRL;    // 0x1200
constexpr u32 MOD_ALT = MOD_LALT | MOD_RALT;       // 0x2400

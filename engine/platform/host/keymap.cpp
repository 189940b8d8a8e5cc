// The SDL-to-set-1 scan code table and the US character table.
#include "engine/platform/host/keymap.h"

#include <SDL_scancode.h>

namespace {

// Translates SDL scan codes to set-1 codes and set-1 codes to US characters, using constant tables
// with no state that changes at run time. The key list is written as readable rows, then spread at
// compile time into an array indexed by SDL code, so a lookup is a range check and one read. A key
// event takes the first table; its resulting code can then index the character table. Code 0 means
// no key in the first step and no character in the second, so callers can test for zero rather
// than handle an error.
struct ScanEntry {
    SDL_Scancode sdl;
    u8 scan;
    // Part of the key's identity, since two keys can share a code: keypad 7 is 71 plain and Home
    // is 71 extended. Comparing scan alone would merge them.
    bool extended;
};

// Set-1 make codes of a US 101/102-key keyboard.
constexpr ScanEntry SCAN_TABLE[] = {
    {SDL_SCANCODE_ESCAPE, 1, false},
    {SDL_SCANCODE_1, 2, false},
    {SDL_SCANCODE_2, 3, false},
    {SDL_SCANCODE_3, 4, false},
    {SDL_SCANCODE_4, 5, false},
    {SDL_SCANCODE_5, 6, false},
    {SDL_SCANCODE_6, 7, false},
    {SDL_SCANCODE_7, 8, false},
    {SDL_SCANCODE_8, 9, false},
    {SDL_SCANCODE_9, 10, false},
    {SDL_SCANCODE_0, 11, false},
    {SDL_SCANCODE_MINUS, 12, false},
    {SDL_SCANCODE_EQUALS, 13, false},
    {SDL_SCANCODE_BACKSPACE, 14, false},
    {SDL_SCANCODE_TAB, 15, false},
    {SDL_SCANCODE_Q, 16, false},
    {SDL_SCANCODE_W, 17, false},
    {SDL_SCANCODE_E, 18, false},
    {SDL_SCANCODE_R, 19, false},
    {SDL_SCANCODE_T, 20, false},
    {SDL_SCANCODE_Y, 21, false},
    {SDL_SCANCODE_U, 22, false},
    {SDL_SCANCODE_I, 23, false},
    {SDL_SCANCODE_O, 24, false},
    {SDL_SCANCODE_P, 25, false},
    {SDL_SCANCODE_LEFTBRACKET, 26, false},
    {SDL_SCANCODE_RIGHTBRACKET, 27, false},
    {SDL_SCANCODE_RETURN, 28, false},
    {SDL_SCANCODE_LCTRL, 29, false},
    {SDL_SCANCODE_A, 30, false},
    {SDL_SCANCODE_S, 31, false},
    {SDL_SCANCODE_D, 32, false},
    {SDL_SCANCODE_F, 33, false},
    {SDL_SCANCODE_G, 34, false},
    {SDL_SCANCODE_H, 35, false},
    {SDL_SCANCODE_J, 36, false},
    {SDL_SCANCODE_K, 37, false},
    {SDL_SCANCODE_L, 38, false},
    {SDL_SCANCODE_SEMICOLON, 39, false},
    {SDL_SCANCODE_APOSTROPHE, 40, false},
    {SDL_SCANCODE_GRAVE, 41, false},
    {SDL_SCANCODE_LSHIFT, 42, false},
    {SDL_SCANCODE_BACKSLASH, 43, false},
    {SDL_SCANCODE_Z, 44, false},
    {SDL_SCANCODE_X, 45, false},
    {SDL_SCANCODE_C, 46, false},
    {SDL_SCANCODE_V, 47, false},
    {SDL_SCANCODE_B, 48, false},
    {SDL_SCANCODE_N, 49, false},
    {SDL_SCANCODE_M, 50, false},
    {SDL_SCANCODE_COMMA, 51, false},
    {SDL_SCANCODE_PERIOD, 52, false},
    {SDL_SCANCODE_SLASH, 53, false},
    {SDL_SCANCODE_RSHIFT, 54, false},
    {SDL_SCANCODE_KP_MULTIPLY, 55, false},
    {SDL_SCANCODE_LALT, 56, false},
    {SDL_SCANCODE_SPACE, 57, false},
    {SDL_SCANCODE_CAPSLOCK, 58, false},
    {SDL_SCANCODE_F1, 59, false},
    {SDL_SCANCODE_F2, 60, false},
    {SDL_SCANCODE_F3, 61, false},
    {SDL_SCANCODE_F4, 62, false},
    {SDL_SCANCODE_F5, 63, false},
    {SDL_SCANCODE_F6, 64, false},
    {SDL_SCANCODE_F7, 65, false},
    {SDL_SCANCODE_F8, 66, false},
    {SDL_SCANCODE_F9, 67, false},
    {SDL_SCANCODE_F10, 68, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, true}, // Num Lock is 69 extended; Pause is 69 plain
    {SDL_SCANCODE_SCROLLLOCK, 70, false},
    {SDL_SCANCODE_KP_7, 71, false},
    {SDL_SCANCODE_KP_8, 72, false},
    {SDL_SCANCODE_KP_9, 73, false},
    {SDL_SCANCODE_KP_MINUS, 74, false},
    {SDL_SCANCODE_KP_4, 75, false},
    {SDL_SCANCODE_KP_5, 76, false},
    {SDL_SCANCODE_KP_6, 77, false},
    {SDL_SCANCODE_KP_PLUS, 78, false},
    {SDL_SCANCODE_KP_1, 79, false},
    {SDL_SCANCODE_KP_2, 80, false},
    {SDL_SCANCODE_KP_3, 81, false},
    {SDL_SCANCODE_KP_0, 82, false},
    {SDL_SCANCODE_KP_PERIOD, 83, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, false},
    {SDL_SCANCODE_F11, 87, false},
    {SDL_SCANCODE_F12, 88, false},
    {SDL_SCANCODE_PAUSE, 69, false},
    {SDL_SCANCODE_KP_ENTER, 28, true},
    {SDL_SCANCODE_RCTRL, 29, true},
    {SDL_SCANCODE_KP_DIVIDE, 53, true},
    {SDL_SCANCODE_PRINTSCREEN, 55, true},
    {SDL_SCANCODE_RALT, 56, true},
    {SDL_SCANCODE_HOME, 71, true},
    {SDL_SCANCODE_UP, 72, true},
    {SDL_SCANCODE_PAGEUP, 73, true},
    {SDL_SCANCODE_LEFT, 75, true},
    {SDL_SCANCODE_RIGHT, 77, true},
    {SDL_SCANCODE_END, 79, true},
    {SDL_SCANCODE_DOWN, 80, true},
    {SDL_SCANCODE_PAGEDOWN, 81, true},
    {SDL_SCANCODE_INSERT, 82, true},
    {SDL_SCANCODE_DELETE, 83, true},
    {SDL_SCANCODE_LGUI, 91, true},
    {SDL_SCANCODE_RGUI, 92, true},
    {SDL_SCANCODE_APPLICATION, 93, true},
};

// US characters by set-1 code 0..88: unshifted, shifted.
constexpr char CHARS[89][2] = {
    {0, 0},      {27, 27},   {'1', '!'}, {'2', '@'},  {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'},
    {'7', '&'},  {'8', '*'}, {'9', '('}, {'0', ')'},  {'-', '_'}, {'=', '+'}, {8, 8},     {9, 9},
    {'q', 'Q'},  {'w', 'W'}, {'e', 'E'}, {'r', 'R'},  {'t', 'T'}, {'y', 'Y'}, {'u', 'U'}, {'i', 'I'},
    {'o', 'O'},  {'p', 'P'}, {'[', '{'}, {']', '}'},  {13, 13},   {0, 0},     {'a', 'A'}, {'s', 'S'},
    {'d', 'D'},  {'f', 'F'}, {'g', 'G'}, {'h', 'H'},  {'j', 'J'}, {'k', 'K'}, {'l', 'L'}, {';', ':'},
    {'\'', '"'}, {'`', '~'}, {0, 0},     {'\\', '|'}, {'z', 'Z'}, {'x', 'X'}, {'c', 'C'}, {'v', 'V'},
    {'b', 'B'},  {'n', 'N'}, {'m', 'M'}, {',', '<'},  {'.', '>'}, {'/', '?'}, {0, 0},     {'*', '*'},
    {0, 0},      {' ', ' '}, {0, 0},     {0, 0},      {0, 0},     {0, 0},     {0, 0},     {0, 0},
    {0, 0},      {0, 0},     {0, 0},     {0, 0},      {0, 0},     {0, 0},     {0, 0},     {'7', '7'},
    {'8', '8'},  {'9', '9'}, {'-', '-'}, {'4', '4'},  {'5', '5'}, {'6', '6'}, {'+', '+'}, {'1', '1'},
    {'2', '2'},  {'3', '3'}, {'0', '0'}, {'.', '.'},  {0, 0},     {0, 0},     {0, 0},     {0, 0},
    {0, 0},
};

// Inverts SCAN_TABLE into direct lookup form. A new key needs just a row in that table; the index
// follows from it.
struct ScanIndex {
    // The empty initialiser zeroes each slot, which gives SDL codes without a row the answer {0,
    // false} that host_poll_event uses to drop a key.
    HostScan by_sdl[SDL_NUM_SCANCODES] = {};
    constexpr ScanIndex() {
        // A later row would overwrite an earlier one with the same SDL code, so each SDL key
        // should appear once. Repeated set-1 codes are fine, as with Pause and Num Lock on 69.
        for (const ScanEntry& e : SCAN_TABLE) by_sdl[e.sdl] = {e.scan, e.extended};
    }
};
// Being constexpr, the array is filled during compilation, so lookups do not depend on the
// start-up order of other globals.
constexpr ScanIndex SCAN_INDEX;

} // namespace

// Takes a plain int, so the value is checked at both ends before it indexes the array.
// Out-of-range codes get the same {0, false} as keys without a row. For example, the right Ctrl
// key gives {29, true} and the left one {29, false}.
HostScan host_set1_from_sdl(int sdl_scancode) {
    if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return {0, false};
    return SCAN_INDEX.by_sdl[sdl_scancode];
}

// Picks the column by the shift flag alone: code 2 gives '1' or '!', and code 28 gives 13 either
// way. The extended mark is not an input, so code 71 gives '7' for Home as well as keypad 7; a
// caller that must tell them apart has to look at the mark itself.
u8 host_us_char(u8 scan, bool shifted) {
    // The table has 89 rows, for codes 0 to 88, and scan is unsigned, so this one test covers the
    // whole range.
    if (scan >= 89) return 0;
    return static_cast<u8>(CHARS[scan][shifted ? 1 : 0]);
}

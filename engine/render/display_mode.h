// Display modes: the list of usable modes, the choice from options.ini [VidOptions] and the
// creation of g_display.
#pragma once

#include "engine/platform/types.h"

class cDisplay;
struct DisplayModeInfo;

using DisplayFactory = cDisplay* (*)(const DisplayModeInfo* mode);

struct DisplayModeInfo {
    DisplayFactory factory = nullptr;
    const char* description = nullptr;
    u32 width = 0;
    u32 height = 0;
    u32 pixel_format = 0; // PIXEL_FORMAT_16 / _24 / _32 / _OTHER
    u8 fullscreen = 1;
    const void* device_id = nullptr; // identifies the device; null for the one GL device
};

constexpr i32 MAX_DISPLAY_MODES = 256;
extern DisplayModeInfo g_display_modes[MAX_DISPLAY_MODES];
extern i32 g_display_mode_count;

// (width, height) pairs ended by a pair with a zero member; null lets every size through.
struct DisplayModeSize {
    u32 width;
    u32 height;
};
extern const DisplayModeSize* g_display_mode_filter;

using DisplayModeCallback = void (*)(const DisplayModeInfo* mode);
// Calls back once per usable mode: per device, the 16-bit modes first, then the 32-bit ones.
void enumerate_displays(DisplayModeCallback callback);
// Appends a copy of the record to g_display_modes (the excess beyond 256 is dropped).
void add_display_mode(const DisplayModeInfo* mode);

// The index of the first record whose description equals name (without regard to case) and
// whose size and pixel format code equal width, height and depth; -1 when none does.
i32 find_display_mode(const DisplayModeInfo* modes, i32 count, const char* name, i32 width, i32 height,
                      i32 depth);

// Fills g_display_modes and chooses one from the [VidOptions] of the profile file at ini_path
// (a host path): the first record matching Name (without regard to case), Width, Height and
// Depth (the pixel format code), else record 0, which is then written back to all four keys.
// -1 when no mode is usable.
i32 choose_display_mode(const char* ini_path);

// Enumerates, chooses from options.ini [VidOptions] (writing the first mode back when nothing
// matches), creates the display and stores it in g_display. No usable mode, or a display that
// cannot be made, ends the program with a message.
void select_display();

// Creates the display of a mode record and stores it in g_display, tells the window layer the
// mode's size and how to delete and resume the display. A display that cannot be made ends the
// program with a message.
void create_display(const DisplayModeInfo* mode);

// The factory of every mode record.
cDisplay* create_d3d_display(const DisplayModeInfo* mode);

// The options screens: the front end's full options and the in-game options (one procedure),
// the sound settings with their three volume sliders and the video settings with their drawing
// switches and the colour depth of the next start. Save and Load lead through the file dialog
// to the saved games (screens/saved_games.h).
#pragma once

#include "gui/dialog.h"

class cStringTable;
class cTexture;
struct DisplayModeInfo;

extern u8 g_full_options;                // not reset: set whenever an options screen opens
extern cTexture* g_options_textures[12]; // not reset: loaded only while an options screen runs
extern cTexture* g_volume_textures[4];   // not reset: as above
extern cTexture* g_video_textures[2];    // not reset: as above
extern cStringTable* g_options_strings;  // not reset: open only while an options screen runs

// A volume (0..10000) as a slider position (0..100, 0 the loudest): a volume between multiples
// of 100 shows at the multiple below it; volumes outside 0..10000 show at the nearest end.
i32 volume_slider_position(i32 volume);
// The volume of a slider position (clamped to 0..100).
i32 slider_volume(i32 position);
// The [VidOptions] Depth the colour-depth button writes for its state (1: 16 bits, else 32): 2
// or 4 when the mode list offers 800x600 at that depth, else 0 (nothing is written).
i32 video_depth_for_state(i32 state, const DisplayModeInfo* modes, i32 count);
bool write_video_depth(i32 depth);

void load_options_textures(bool full);
void free_options_textures();
void draw_disk_options_backdrop(i32 x, i32 y);
void draw_full_options_backdrop(i32 x, i32 y);

// Run "FullOptions" (full) or "DiskOptions" modally; the dialog's end value: 1199 closed, 1104
// quit to the menu, 1102 a saved game chosen to load (screens/saved_games.h), 0 Esc.
i32 run_full_options_dialog(bool full);
i32 run_disk_options_dialog(bool full);
// The in-game options of the main panel (its command and key O); a saved game chosen there ends
// the game in play.
void run_panel_options();
void run_sound_options_dialog();
void run_video_options_dialog();

bool DiskOptionsProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
bool SoundOptionsProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
bool VideoOptionsProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);

// Full-screen pictures of twelve texture tiles, and the timed splash picture that start-up shows
// for the rating board and the publisher: it closes after 5 s or when the player dismisses it.
#pragma once

#include "engine/platform/types.h"

class cDialog;
class cTexture;

constexpr i32 PICTURE_TILES = 12;
constexpr i32 SPLASH_DIALOG_ID = 101;
constexpr i32 SPLASH_BUTTON_ID = 200;
constexpr u32 SPLASH_PERIOD_MS = 5000;

// An 800 x 600 picture: 4 columns 256, 256, 256, 32 wide and 3 rows 256, 256, 88 high; tile k
// (0-based) in column k % 4 and row k / 4. Empty slots are skipped.
void draw_picture_tiles(cTexture* const tiles[PICTURE_TILES], u32 flags);
// The tile's place in the logical screen.
void picture_tile_rect(i32 k, i32* x, i32* y, i32* w, i32* h);
// Deletes every loaded tile and empties its slot.
void free_picture_tiles(cTexture* tiles[PICTURE_TILES]);

// The timed picture's tiles, "<name><k + 1>.tex"; filled only while it is shown.
extern cTexture* g_splash_tiles[PICTURE_TILES]; // not reset: emptied when the picture closes

// Shows the picture named like "splash/esrb" until 5000 ms pass or Esc, Space, Enter or a click.
void show_splash_tiles(const char* name);
// Its procedure: closes on its timer's 5000 ms period, Esc, Space, Enter, a left or right press,
// GWM_SELECT and GWM_DISABLED_HIT; swallows every other key.
bool SplashTilesProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);

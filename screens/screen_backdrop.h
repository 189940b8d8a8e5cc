// The painted backdrop of a full-screen dialog: an 800 x 600 picture in twelve texture tiles,
// four columns (256, 256, 256, 32 wide) by three rows (256, 256, 88 high), numbered row by row
// from 1; each tile lies in the top left of its texture.
#pragma once

#include "engine/platform/types.h"

class cTexture;

constexpr i32 BACKDROP_TILES = 12;

struct ScreenBackdrop {
    // Loads the tiles not loaded yet, named by the pattern with "%d" for the tile number; a
    // missing file leaves its tile empty. Answers the tiles loaded in all.
    i32 load(const char* pattern);
    void free();
    // The picture with its top left at (x, y) of the logical screen.
    void draw(i32 x, i32 y) const;

    cTexture* tiles[BACKDROP_TILES] = {}; // owned
};

// The store bar's three backdrop pieces, tex/build/storebar1-3.tex, loaded once at start-up and
// kept for the whole run.
#pragma once

class cTexture;

constexpr int STORE_BAR_TEXTURES = 3;
extern cTexture* g_store_bar_textures[STORE_BAR_TEXTURES]; // not reset: start-up to shutdown

// Loads every empty slot; a missing file leaves its slot null.
void load_store_bar_textures();
void free_store_bar_textures();

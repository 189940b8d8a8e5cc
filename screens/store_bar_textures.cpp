// Loading and freeing the store bar's backdrop pieces.
#include "screens/store_bar_textures.h"

#include "engine/render/display.h"
#include "engine/render/texture.h"

#include <cstdio>

// Fills the backdrop slots from files numbered from 1 and deletes them again; loading skips filled
// slots and freeing nulls them, so both can be repeated, and a failed load is tried again next
// time.
cTexture* g_store_bar_textures[STORE_BAR_TEXTURES] = {};

void load_store_bar_textures() {
    if (!g_display) return;
    for (int k = 0; k < STORE_BAR_TEXTURES; ++k) {
        if (g_store_bar_textures[k]) continue;
        char name[32];
        std::snprintf(name, sizeof name, "tex/build/storebar%d.tex", k + 1);
        g_store_bar_textures[k] = g_display->load_texture(name, 0, 1);
    }
}

void free_store_bar_textures() {
    for (cTexture*& t : g_store_bar_textures) {
        delete t;
        t = nullptr;
    }
}

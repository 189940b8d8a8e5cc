// The twelve-tile backdrop of a full-screen dialog: loading, freeing and drawing its tiles.
#include "screens/screen_backdrop.h"

#include "engine/render/display.h"
#include "engine/render/texture.h"

#include <cstdio>

namespace {
// Treats twelve owned textures as one picture: load fills the empty slots, free deletes and
// empties them so load can run again, and draw places the filled ones by these tables.
constexpr i32 COLUMN_X[4] = {0, 256, 512, 768}, COLUMN_W[4] = {256, 256, 256, 32};
constexpr i32 ROW_Y[3] = {0, 256, 512}, ROW_H[3] = {256, 256, 88};
} // namespace

i32 ScreenBackdrop::load(const char* pattern) {
    i32 loaded = 0;
    for (i32 k = 0; k < BACKDROP_TILES; ++k) {
        if (!tiles[k] && g_display && pattern) {
            char name[128];
            std::snprintf(name, sizeof name, pattern, k + 1);
            tiles[k] = g_display->load_texture(name, 0, 1);
        }
        // Tiles kept from an earlier load count too.
        loaded += tiles[k] != nullptr;
    }
    return loaded;
}

void ScreenBackdrop::free() {
    for (cTexture*& t : tiles) {
        delete t;
        t = nullptr;
    }
}

void ScreenBackdrop::draw(i32 x, i32 y) const {
    if (!g_display) return;
    // Slot 6 is row 1, column 2, drawn at x + 512, y + 256.
    for (i32 r = 0; r < 3; ++r)
        for (i32 c = 0; c < 4; ++c)
            if (cTexture* t = tiles[r * 4 + c])
                g_display->draw_sprite(t, x + COLUMN_X[c], y + ROW_Y[r], COLUMN_W[c], ROW_H[r], 0, 0, 0);
}

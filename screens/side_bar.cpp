// The side bars' shared parts (see side_bar.h).
#include "screens/side_bar.h"

#include "engine/platform/application.h"
#include "engine/platform/string_table.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "screens/build_bar.h"
#include "screens/game_view.h"
#include "screens/master_panel.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"

#include <strings.h>

namespace {
// Helpers for the bars that take the main panel's place. A bar first calls pause_for_bar, then
// loads its backdrop into three slots it owns, paints from them and frees them through the same
// array. No state is kept here; what is shared are the globals for the game speed, the main panel,
// the font and the display. The backdrop pieces stack without a gap to 256 + 256 + 72 = 584
// pixels.
constexpr i32 BACKDROP_TOP[BAR_BACKDROP_PIECES] = {0, 256, 512},
              BACKDROP_H[BAR_BACKDROP_PIECES] = {256, 256, 72};
} // namespace

bool bar_text_shown(const char* text) {
    return text && *text && strcasecmp(text, "(null)") != 0;
}

void draw_bar_line(cDialog* bar, i32 x, i32 y, const std::string& text, const Vector3* colour,
                   const Vector3* back, const Vector3* hot) {
    if (!g_gui_font || text.empty()) return;
    g_gui_font->draw_text(bar->screen_rect.left + x, bar->screen_rect.top + y, text.c_str(), -1, colour, back,
                          hot, 0);
}

// Meant to run once per opening: a second call while paused would store SPEED_PAUSED over the
// speed the player had.
bool pause_for_bar() {
    if (!g_game_view) return false;
    g_saved_game_speed = g_game_speed;
    g_game_speed = SPEED_PAUSED;
    if (cDialog* panel = g_master_dialog) {
        // Cleared before end_bar runs, so code reached while the panel closes already finds no
        // main panel.
        g_master_dialog = nullptr;
        end_bar(panel);
    }
    return true;
}

void load_bar_backdrop(cTexture* (&textures)[BAR_BACKDROP_PIECES],
                       const char* const (&files)[BAR_BACKDROP_PIECES]) {
    if (!g_display) return;
    // Filled slots are kept, so a repeated call loads just the missing pieces and leaks none.
    for (i32 i = 0; i < BAR_BACKDROP_PIECES; ++i)
        if (!textures[i]) textures[i] = g_display->load_texture(files[i], 0, 1);
}

void free_bar_backdrop(cTexture* (&textures)[BAR_BACKDROP_PIECES]) {
    for (cTexture*& t : textures) {
        delete t;
        t = nullptr;
    }
}

void paint_bar_backdrop(cTexture* const (&textures)[BAR_BACKDROP_PIECES]) {
    if (!g_display) return;
    for (i32 i = 0; i < BAR_BACKDROP_PIECES; ++i)
        if (textures[i])
            g_display->draw_sprite(textures[i], PANEL_X, BACKDROP_TOP[i], 144, BACKDROP_H[i], 0, 0, 1);
}

void make_bar_preview_tools(cCamera** camera, cLight** light) {
    if (!*camera) *camera = new cCamera;
    if (!*light && g_display) *light = g_display->create_light(LIGHT_DIRECTIONAL);
}

void free_bar_preview_tools(cCamera** camera, cLight** light) {
    delete *camera;
    *camera = nullptr;
    delete *light;
    *light = nullptr;
}

void show_bar_tip(cDialog* bar, i32 x, i32 y, cStringTable* strings, i32 (*readout_tip)(i32 y)) {
    cWindow* under = bar->window_at(x, y);
    i32 id = -1;
    // A hit on the bar itself counts as no child, so the column decides. Left of PANEL_X the id
    // stays -1 and no tip is shown.
    if (under && under != bar)
        id = under->get_id();
    else if (x >= PANEL_X)
        id = readout_tip(y);
    if (id < 0 || !strings) return;
    const char* text = strings->get(id);
    if (bar_text_shown(text) && g_app) g_app->show_tooltip(text, g_gui_font);
}

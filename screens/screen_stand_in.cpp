// The credits and logo-intro stand-ins (see screen_stand_in.h). Not part of the game.
#include "screens/screen_stand_in.h"

#include "engine/platform/application.h"
#include "engine/platform/sound_manager.h"
#include "gui/cursor.h"
#include "gui/font.h"
#include "gui/window.h"
#include "screens/credits.h"
#include "screens/logo_intro.h"

namespace {
// Runs the credits or the logo intro over a black, frameless root window of screen size. Each run
// opens the root with font and cursor, plays its screen, then closes the root and frees the font.
void open_root() {
    cWindow* root = create_root_window();
    Rect full{0, 0, g_screen_width, g_screen_height};
    root->set_rect(&full);
    root->back_colour = Vector3(0, 0, 0);
    root->style |= GWS_NOFRAME;
    load_gui_font();
    init_mouse_cursor();
}

void close_root() {
    destroy_root_window();
    free_gui_font();
}
} // namespace

int run_credits_stand_in() {
    open_root();
    run_credits();
    close_root();
    return 0;
}

int run_intro_stand_in() {
    // An existing sound manager is used and left in place; only one made here is deleted.
    const bool own_sound = !g_sound;
    if (own_sound) create_sound_manager(22050, 2, 0);
    open_root();
    run_logo_intro();
    close_root();
    if (own_sound) delete g_sound; // clears g_sound
    return 0;
}

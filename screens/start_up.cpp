// The loading steps of start-up, the objects they make and the shutdown that frees them.
#include "screens/start_up.h"

#include "screens/message.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/muk_archive.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "gui/font.h"
#include "gui/dialog.h"
#include "gui/loading_screen.h"
#include "gui/window.h"
#include "screens/options_ini.h"
#include "screens/store_bar_textures.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "sim/people_texture_set.h"
#include "sim/sim_setup.h"
#include "sim/marketing_campaign.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/catalogues.h"
#include "world/mall.h"
#include "world/scenario.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"

#include <cstdio>
#include <new>

// Loads the program's shared data in a fixed order of captioned steps and frees it again at the
// end. run_loading_steps goes from globals and options through catalogues and strings to models
// and textures, and loading_progress redraws the screen before each step's work. A data table that
// can't be read leads to fatal_exit. The loading picture has its own load and free functions,
// called neither by run_loading_steps nor by game_shutdown.
cFont* g_game_font = nullptr;
i32 g_half_line_height = 0;
cStringTable* g_store_strings = nullptr;
cStringTable* g_tech_strings = nullptr;
cStringTable* g_marketing_strings = nullptr;
cTexture* g_cursor_build = nullptr;
cTexture* g_cursor_goods = nullptr;
cTexture* g_cursor_normal = nullptr;
cTexture* g_cursor_demolish = nullptr;
cTexture* g_sim_marker_texture = nullptr;
cVertexBuffer* g_sim_marker = nullptr;
cTexture* g_loading_tiles[LOADING_TILES] = {};
// When set, it is called at the end of each loading_progress, after the frame is presented, and
// even without a display.
void (*g_loading_progress_hook)(i32, const char*) = nullptr;

namespace {
const char STRINGS_FILE[] = "strings.res";

// Nulling the pointer makes a second call harmless and lets the loaders that test for null fill
// the slot again.
template <class T> void delete_and_null(T*& p) {
    delete p;
    p = nullptr;
}

// One data table of the Excel folder; the file name alone names it in the fatal message.
void read_catalogue(const char* name, bool close_archives) {
    if (!load_catalogue_table(name)) g_app->fatal_exit("Failed to open %s", name);
    if (close_archives) close_all_archives();
}

// Tables with different loaders share this one failure path: path is what gets read, name is just
// what the message shows.
void read_sim_table(bool (*read)(const char*), const char* path, const char* name) {
    if (!read(path)) g_app->fatal_exit("Failed to open %s", name);
}

void open_string_table(cStringTable** table, const char* name) {
    // A table already open is kept. If the allocation fails the slot stays null and loading goes
    // on.
    if (!*table) *table = new (std::nothrow) cStringTable(STRINGS_FILE, name);
}

void init_globals() {
    *g_date = GameDate{};
    g_game_started = 0;
    // Must come before read_options_ini, the next step; the other way round, it could overwrite
    // what was read from the file.
    set_options_before_reading();
    make_catalogue_heads();
}

void load_final_textures() {
    g_blank_texture = get_texture("tex/blank.tex", 1);
    // Has to be set before create_sim_marker, which puts this texture into the marker's material.
    g_sim_marker_texture = get_texture("tex/cursors/showchr.tex", 1);
    create_sim_marker();
}
} // namespace

void load_cursor_textures() {
    if (!g_display) return;
    // Slots and files run in step, so entry i of one belongs to entry i of the other. A new cursor
    // needs a line in both and a higher loop count.
    cTexture** slots[] = {&g_cursor_build, &g_cursor_goods, &g_cursor_normal, &g_cursor_demolish};
    const char* files[] = {"tex/cursors/build.tex", "tex/cursors/commod.tex", "tex/cursors/cursor.tex",
                           "tex/cursors/demolish.tex"};
    for (int i = 0; i < 4; ++i)
        if (!*slots[i]) *slots[i] = g_display->load_texture(files[i], 0, 1);
}

void load_loading_textures() {
    if (!g_display) return;
    for (i32 k = 0; k < LOADING_TILES; ++k) {
        if (g_loading_tiles[k]) continue;
        char name[32];
        std::snprintf(name, sizeof name, "Splash/load%d.tex", k + 1);
        g_loading_tiles[k] = g_display->load_texture(name, 0, 1);
    }
}

void free_loading_textures() {
    for (cTexture*& t : g_loading_tiles) delete_and_null(t);
}

void draw_loading_screen() {
    if (!g_display) return;
    // Tile 11 falls in column 3 and row 2, so it is drawn at 768, 512 and measures 32 by 88.
    const i32 xs[4] = {0, 256, 512, 768}, ws[4] = {256, 256, 256, 32};
    const i32 ys[3] = {0, 256, 512}, hs[3] = {256, 256, 88};
    for (i32 k = 0; k < LOADING_TILES; ++k)
        if (g_loading_tiles[k])
            g_display->draw_sprite(g_loading_tiles[k], xs[k % 4], ys[k / 4], ws[k % 4], hs[k / 4], 0, 0, 1);
}

void loading_progress(i32 step, const char* caption) {
    // The step is taken first, so that the dialog drawn below shows this caption and not the one
    // before.
    loading_screen_step(step, caption);
    if (g_display) {
        g_display->clear();
        // The picture is opaque: drawn over the loading screen it would hide the caption and
        // the bar, so it goes first and the loading screen over it.
        draw_loading_screen();
        if (g_loading.dialog) g_loading.dialog->draw(); // gone once the last step is reached
        g_display->present();
    }
    if (g_loading_progress_hook) g_loading_progress_hook(step, caption);
}

// The step numbers carry on from run_loading_steps, which uses 10 and 20 before this call and 120
// after it. A new step needs a number between its neighbours to keep the progress from running
// backwards.
void load_catalogues_in_steps() {
    loading_progress(30, "Loading scenery objects");
    read_catalogue("mapobjects.csv", false);
    loading_progress(40, "Loading goods and services");
    read_catalogue("commods.csv", false);
    loading_progress(50, "Loading lifts");
    read_catalogue("lifts.csv", true);
    loading_progress(60, "Loading atriums");
    read_catalogue("atriums.csv", true);
    loading_progress(70, "Loading economic data");
    read_sim_table(load_campaign_types, "Excel\\marketing.csv", "marketing.csv");
    read_sim_table(load_event_types, "Excel\\sedemos.csv", "sedemos.csv");
    loading_progress(80, "Loading entrances");
    read_catalogue("entrances.csv", true);
    loading_progress(100, "Loading technology tree");
    read_sim_table(load_tech_table, "Excel\\tech.csv", "tech.csv");
    loading_progress(110, "Loading scenery objects");
    read_catalogue("storeObjects.csv", true);
}

void load_string_tables() {
    open_string_table(&g_messages, "Messages");
    open_string_table(&g_store_strings, "StoreStr");
    open_string_table(&g_tech_strings, "tech");
    open_string_table(&g_marketing_strings, "marketing");
}

// Drawing is set up before the people sets are loaded; game_shutdown undoes the two in the
// opposite order.
void load_person_models() {
    init_sim_drawing();
    load_people_sets_or_exit();
}

void create_sim_marker() {
    // The marker is made once. Without a display nothing is made, and a later call can still do
    // it.
    if (g_sim_marker || !g_display) return;
    g_sim_marker = g_display->create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, VB_DIFFUSE | 1, 4, VB_UNLIT);
    if (!g_sim_marker) return;
    // If no material can be made, the marker still gets its vertices and indices, just without
    // texture and glow.
    if (cMaterial* m = g_display->create_material(1)) {
        m->set_texture(0, g_sim_marker_texture);
        m->set_blend(0, BLEND_ONE, BLEND_ONE); // additive: a glow over the sim's head
        m->set_color(&g_white);
        m->set_alpha(1.0f);
        g_sim_marker->set_material(m);
    }
    // x across, y up: one unit wide, from height 4 to 5.
    const f32 pos[4][3] = {{0.5f, 5, 0}, {0.5f, 4, 0}, {-0.5f, 5, 0}, {-0.5f, 4, 0}};
    // v is 0 on the upper edge (y 5) and 1 on the lower (y 4), so the picture stands upright. The
    // vertices alternate upper and lower, and with the indices 0, 1, 2, 3 the strip forms the
    // triangles 0-1-2 and 1-2-3, which together cover the square. Changing the order would tear
    // it.
    const f32 uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (u32 i = 0; i < 4; ++i) {
        g_sim_marker->set_position(i, pos[i][0], pos[i][1], pos[i][2]);
        g_sim_marker->set_uv(i, uv[i][0], uv[i][1], 0);
        g_sim_marker->set_color(i, 1, 1, 1, 1.0f);
        g_sim_marker->add_index(static_cast<u16>(i));
    }
    g_sim_marker->end_indices();
}

// Each caption goes up before its work starts, so the screen names the step being waited for. The
// order matters: globals come before the options, and the textures cached from files come after
// the catalogues.
void run_loading_steps() {
    loading_progress(10, "Initializing globals");
    init_globals();
    loading_progress(20, "Reading default options");
    read_options_ini();
    load_catalogues_in_steps();
    loading_progress(120, "Loading stringtables");
    load_string_tables();
    loading_progress(130, "Initializing personality matrix");
    load_person_models();
    loading_progress(140, "Caching wall/floor textures");
    cache_tile_textures();
    loading_progress(170, "Caching store textures");
    load_store_bar_textures();
    loading_progress(190, "Reticulating splines...");
    load_final_textures();
    loading_progress(200, "Finished!");
}

void game_shutdown() {
    // The options are written before anything is cleared or freed.
    write_options_ini();
    // The game font is the GUI's font: one object under two names.
    g_game_font = nullptr;
    free_gui_font();
    // The date is the calendar's own storage: it is cleared, not freed.
    if (g_date) *g_date = GameDate{};
    // A game in progress is ended while the catalogues, people sets and texture cache still exist,
    // since its objects may refer to them.
    if (g_mall) finish_game(); // the mall with its map, scenario, records and sims
    delete_and_null(g_scenario);
    delete_and_null(g_cursor_normal);
    delete_and_null(g_cursor_build);
    delete_and_null(g_cursor_goods);
    delete_and_null(g_cursor_demolish);
    delete_and_null(g_messages);
    delete_and_null(g_store_strings);
    delete_and_null(g_tech_strings);
    delete_and_null(g_marketing_strings);
    free_people_sets();
    free_sim_drawing();
    free_catalogues();
    free_store_bar_textures();
    free_sim_tables(); // the technology table with the campaign and event types
    // Goes before the texture cache is freed, because the marker's material was given a texture
    // from it.
    delete_and_null(g_sim_marker);
    free_message_queue();
    // Both came from the texture cache, which frees them.
    g_sim_marker_texture = nullptr;
    g_blank_texture = nullptr;
    // Comes last, after everything above that may still hold one of the cache's textures.
    free_texture_cache();
}

// Sets plain values and frees nothing, so the loaded catalogues, strings and textures stay usable.
void reset_game_flags() {
    g_game_speed = 0;
    g_tutorial_mode = 0;
    g_game_started = 0;
}

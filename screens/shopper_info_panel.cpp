// The shopper panel's procedure, its read-outs, and the click that selects a sim.
#include "screens/shopper_info_panel.h"

#include "engine/platform/application.h"
#include "engine/platform/string_table.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "screens/dialog_registry.h"
#include "screens/event_record.h"
#include "screens/dialog_tip.h"
#include "screens/format_thousands.h"
#include "screens/game_view.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/special.h"
#include "world/store.h"
#include "world/world_globals.h"

#include "dialogs/quorvane/MiniShopperInfo.h"

#include <cstring>
#include <new>

// Turns a click on the map into a selected sim and shows a selected shopper in a modeless panel.
// pick_sim_at stores its hit in g_selected_sim and opens the panel for a shopper. The panel keeps
// no shopper of its own but reads g_selected_sim at each paint, so a new pick changes what it
// shows, and a selection that is no shopper closes the panel a click opened. These globals are
// filled when the panel starts and released when it closes or is destroyed.
cTexture* g_shopper_panel_left = nullptr;
cTexture* g_shopper_panel_right = nullptr;
cStringTable* g_shopper_panel_tips = nullptr;
cDialog* g_shopper_panel = nullptr;

namespace {

// The pointers are set to null because the closing message and the destructor can both lead here,
// and because GWM_INIT loads only what is null.
void free_panel_resources() {
    delete g_shopper_panel_left;
    delete g_shopper_panel_right;
    delete g_shopper_panel_tips;
    g_shopper_panel_left = g_shopper_panel_right = nullptr;
    g_shopper_panel_tips = nullptr;
}

// The panel forgets itself however it goes: closed, or deleted with the game view it sits on
// (which sends no closing).
class cShopperPanel : public cDialog {
  public:
    using cDialog::cDialog;
    ~cShopperPanel() override {
        // After a normal closing g_shopper_panel is already null and nothing is left to do. The
        // test also keeps an old panel from freeing what a newer one is using.
        if (g_shopper_panel != this) return;
        g_shopper_panel = nullptr;
        free_panel_resources();
    }
};

// Five bands of 20 over 0 to 100.
const char* band(i32 value, const char* const (&words)[5]) {
    // Upper ends are inclusive: 20 takes the first word, 21 the second. Values below 0 fall into
    // the first band and those above 100 into the last.
    if (value <= 20) return words[0];
    if (value <= 40) return words[1];
    if (value <= 60) return words[2];
    if (value <= 80) return words[3];
    return words[4];
}

const cShopper* selected_shopper() {
    // Null covers both no selection and a sim of another kind; callers need only the one test.
    if (!g_selected_sim || g_selected_sim->kind != SIM_KIND_SHOPPER) return nullptr;
    return dynamic_cast<const cShopper*>(g_selected_sim);
}

void draw_read_outs(const cShopper& s) {
    if (!g_gui_font) return;
    for (const ShopperReadOut& r : shopper_read_outs(s))
        g_gui_font->draw_text(r.x, r.y, r.text.c_str(), r.width, &g_cyan, &g_no_colour, &g_white, TEXT_BOX);
}

} // namespace

const char* shopper_sex_text(u8 sex) {
    return sex == 0 ? "Male" : "Female";
}

const char* shopper_age_text(u8 age) {
    // Every value above 1 reads as "Senior".
    return age == 0 ? "Young" : age == 1 ? "Adult" : "Senior";
}

const char* shopper_hunger_text(i32 hunger) {
    static const char* const WORDS[5] = {"Quite full", "Peckish", "Esurient", "Very hungry", "Ravenous"};
    return band(hunger, WORDS);
}

const char* shopper_crowds_text(i32 tolerance) {
    static const char* const WORDS[5] = {"Agoraphobic", "I hate crowds", "People are ok", "Crowds are ok",
                                         "I love crowds"};
    return band(tolerance, WORDS);
}

const char* shopper_security_text(i32 liking) {
    static const char* const WORDS[5] = {"Hates it", "Dislike it", "It's ok", "Like it", "Armed escort"};
    return band(liking, WORDS);
}

// The order of the tests decides the text: a target pointer means the shopper is "at" a place,
// while a bare target_id means it is still "going to" one.
std::string shopper_where_text(const cShopper& s) {
    // A std::string must not be built from a null pointer, so a missing name becomes empty text.
    auto named = [](const char* name) { return std::string(name ? name : ""); };
    if (s.target_store) return "at " + named(static_cast<const cStore*>(s.target_store)->name);
    if (s.target_special) return "at " + named(s.target_special->name);
    // Tested before the searches, so -1 is never looked up as a place.
    if (s.target_id == -1) return "leaving mall";
    // Stores are searched before specials, so an id found in both reads as the store.
    if (const cStore* st = find_store(s.target_id)) return "going to " + named(st->name);
    if (g_mall)
        if (const cSpecial* sp = find_special(g_mall->specials, s.target_id))
            return "going to " + named(sp->name);
    // The target went away under it: it walks on until it chooses again.
    return "looking around";
}

std::array<ShopperReadOut, SHOPPER_READ_OUTS> shopper_read_outs(const cShopper& s) {
    // Without a profile the fields read as 0, and the panel shows "Male", "Young", "Agoraphobic"
    // and "Hates it".
    const Demographic* p = s.profile;
    return {{
        {60, 28, 100, shopper_sex_text(p ? p->sex : 0)},
        {218, 28, 100, shopper_age_text(p ? p->age : 0)},
        {60, 69, 100, "$" + format_thousands(s.money)},
        {218, 69, 100, shopper_hunger_text(s.hunger)},
        {60, 110, 100, shopper_crowds_text(p ? p->crowd_tolerance : 0)},
        {218, 110, 100, shopper_security_text(p ? p->security_wish : 0)},
        {60, 153, 155, shopper_where_text(s)},
        {265, 153, 54, format_thousands(s.purchases)},
    }};
}

bool MiniShopperInfoProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2) {
    switch (message) {
        case GWM_INIT:
            if (g_display) {
                // Textures already loaded are kept, so a repeated GWM_INIT does not leak them.
                if (!g_shopper_panel_left)
                    g_shopper_panel_left = g_display->load_texture("tex/info/shopper/custInfo2a.tex", 0, 1);
                if (!g_shopper_panel_right)
                    g_shopper_panel_right = g_display->load_texture("tex/info/shopper/custInfo2b.tex", 0, 1);
            }
            if (!g_shopper_panel_tips)
                g_shopper_panel_tips = new (std::nothrow) cStringTable("strings.res", "shopper");
            return true;
        case GWM_CLOSING:
            // Once the resources and g_shopper_panel are cleared here, the destructor finds
            // nothing more to release.
            free_panel_resources();
            if (g_shopper_panel == dialog) g_shopper_panel = nullptr;
            return true;
        case GWM_SELECT:
            if (p1 != MINISHOPPERINFO_CLOSE && p1 != MINISHOPPERINFO_CLOSE_BOX) return false;
            dialog->end_dialog(1);
            return true;
        case GWM_PAINT: {
            const Rect& r = dialog->screen_rect;
            // The picture is two textures side by side, 256 + 77 = 333 pixels wide; each half is
            // drawn only if it loaded.
            if (g_display && g_shopper_panel_left)
                g_display->draw_sprite(g_shopper_panel_left, r.left, r.top, 256, 231, 0, 0, 0);
            if (g_display && g_shopper_panel_right)
                g_display->draw_sprite(g_shopper_panel_right, r.left + 256, r.top, 77, 231, 0, 0, 0);
            return true;
        }
        case GWM_PAINT_OVER: {
            // Looked up again at each paint, because the selection can change or go away while the
            // panel is open.
            const cShopper* s = selected_shopper();
            if (s) {
                draw_read_outs(*s);
            } else if (g_shopper_panel == dialog) {
                // The panel a click opened goes with its shopper; one opened by other means
                // (the dialog checks) is closed by its opener.
                dialog->end_dialog(1);
            }
            return true;
        }
        case GWM_TOOLTIP: {
            const cWindow* under = dialog_control_at(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
            if (!under || !g_shopper_panel_tips || !g_app) return true;
            const char* text = g_shopper_panel_tips->get(under->get_id());
            // A text of "(null)" counts as no tip, so it is never shown to the player.
            if (text && std::strcmp(text, "(null)") != 0) g_app->show_tooltip(text, g_gui_font);
            return true;
        }
        default:
            return false;
    }
}

i32 run_shopper_info_panel(cWindow* parent) {
    // One panel at a time: it shows whichever shopper is selected, so the open one serves.
    if (g_shopper_panel) return 1;
    const DialogRow& row = dialog_row(DIALOG_SHOPPER_INFO);
    record_note("dialog %s", row.entry);
    // Stored before the panel is shown, so messages handled from then on already find it as the
    // current panel.
    g_shopper_panel = new cShopperPanel(parent, row.archive, row.entry);
    g_shopper_panel->show_modeless(row.proc);
    return 1;
}

bool pick_sim_at(cMap* map, i32 sx, i32 sy) {
    if (!map || !map->camera || !g_display) return false;
    const f32 saved_fov = g_display->fov;
    // The ray has to use the world's field of view and the map's viewport to match the point
    // clicked; the display's own value is put back once the ray is made.
    g_display->fov = WORLD_FOV;
    g_display->set_viewport(&map->screen_rect);
    Vector3 view, direction;
    g_display->pick_ray(&view, static_cast<f32>(sx), static_cast<f32>(sy));
    g_display->fov = saved_fov;
    // The ray comes in the camera's space, and the camera's rotation turns it into a world
    // direction starting at the camera's position.
    mat3_mul_vec3(&direction, map->camera->local.rotation(), &view);
    cListNode* hit = map->pick_sim(map->camera->local.t, direction);
    // A miss leaves the previous selection, and with it an open panel, as it was.
    if (!hit) return false;
    g_selected_sim = static_cast<cSim*>(hit);
    // Sims of other kinds are selected too but open no panel; one opened earlier by a click ends
    // at its next paint.
    if (g_selected_sim->kind == SIM_KIND_SHOPPER) run_shopper_info_panel(g_game_view);
    return true;
}

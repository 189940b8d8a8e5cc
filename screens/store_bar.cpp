// The store bar and its goods panels (see store_bar.h).
#include "screens/store_bar.h"

#include "engine/platform/application.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "gui/cursor.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "screens/build_bar.h"
#include "screens/dialog_registry.h"
#include "screens/game_view.h"
#include "screens/master_panel.h"
#include "screens/start_up.h"
#include "screens/store_bar_textures.h"
#include "screens/tutorial.h"
#include "strings/storestr_ids.h"
#include "world/commod.h"
#include "world/map.h"
#include "world/map_input.h"
#include "world/store.h"
#include "world/world_globals.h"

#include <strings.h>

// Runs the store bar and the goods panel that opens with it. A selection reaches StoreBarProc,
// passes the tutorial's filter and goes to command, which first ends the current tool and then
// gives the map a new store to hold, opens a goods panel, turns the held store, starts demolishing
// or goes back a level. The panel is a sibling of the bar, not its child, so what
// StoreCategoryProc leaves unhandled goes past the bar to the shared parent. Three globals carry
// the state: the open panel, its category and a flag that decides where the back button leads.
cDialog* g_store_category_panel = nullptr;
i32 g_store_category_id = 0;
i32 g_store_category_open = -1;

namespace {

constexpr const char* CATEGORY_ENTRIES[STOREBAR_CATEGORIES] = {
    "Apparel", "Electronics", "Entertainment", "Home", "Health", "Food", "Services", "Specials"};
// The pieces stack without a gap: 256 + 256 + 72 gives a strip 584 high. Both arrays pair up by
// index with g_store_bar_textures, so they need an entry for each texture.
constexpr i32 BACKDROP_TOP[3] = {0, 256, 512}, BACKDROP_H[3] = {256, 256, 72};

bool is_category(i32 id) {
    return store_category_entry(id) != nullptr;
}

// Null, empty and "(null)" in upper or lower case all count as no text, so show_text puts up no
// tip for them.
bool text_shown(const char* text) {
    return text && *text && strcasecmp(text, "(null)") != 0;
}

void show_text(i32 id) {
    if (!g_store_strings) return;
    const char* text = g_store_strings->get(id);
    if (text_shown(text) && g_app) g_app->show_tooltip(text, g_gui_font);
}

// The same backdrop under the bar and every panel; each dialog's clip keeps its own part.
void paint_backdrop() {
    if (!g_display) return;
    for (i32 i = 0; i < STORE_BAR_TEXTURES; ++i)
        if (g_store_bar_textures[i])
            g_display->draw_sprite(g_store_bar_textures[i], PANEL_X, BACKDROP_TOP[i], 144, BACKDROP_H[i], 0,
                                   0, 1);
}

// Brings the cursor, the master panel and the tool mode back to idle together, so that a new
// command starts without the last one's tool.
void end_command() {
    reset_mouse_cursor();
    select_tool(g_master_dialog, -1);
    g_tool_mode = TOOL_NONE;
}

void drop_held_store() {
    if (cMap* m = g_map; m && m->held_store) {
        delete m->held_store;
        m->held_store = nullptr;
    }
}

// A command of the bar; -1 for an id the bar does not know.
i32 command(cDialog* bar, i32 id) {
    // Runs before the id is looked at, so even a rotation or an unknown id ends the current tool.
    end_command();
    if (id >= STOREBAR_FIRST_LAYOUT && id <= STOREBAR_LAST_LAYOUT) {
        cMap* m = g_map;
        if (!m) return 1;
        auto* s = new cStore;
        // The button ids run in the order of the store types: 6003 gives 6003 - 6001 = type 2. The
        // type must be set before the rent that depends on it.
        s->set_type(static_cast<u32>(id - STOREBAR_FIRST_LAYOUT));
        s->set_rent_by_type();
        s->shown = 1;
        m->set_tool(TOOL_NONE, s); // also lets go of held goods and a held store
        return 1;
    }
    if (is_category(id)) {
        g_store_category_open = 1;
        open_store_category_panel(bar, id);
        return 1;
    }
    switch (id) {
        case STOREBAR_ROTATE_RIGHT:
            // A refused rotation gives 0, which StoreBarProc reports as not handled, just like the
            // -1 of an unknown id.
            return rotate_held_store_right() ? 1 : 0;
        case STOREBAR_ROTATE_LEFT:
            return rotate_held_store_left() ? 1 : 0;
        case STOREBAR_DEMOLISH:
            select_tool(g_master_dialog, MASTER_DEMOLISH);
            return 1;
        case STOREBAR_BACK:
            if (g_store_category_open == 1) {
                // The replacement bar is made first because its parent is read from the old bar,
                // so end_bar has to come last. With the flag at 0, the next back press leads to
                // the build bar.
                show_store_bar(bar->parent);
                g_store_category_open = 0;
            } else {
                show_build_bar(bar->parent);
                g_store_category_open = -1;
            }
            end_bar(bar);
            return 1;
        default:
            return -1;
    }
}

// The tutorial's filter, narrowed in a step that lets everything through: there only the goods
// categories pass, and the back button while a goods panel is open.
bool tutorial_blocks_bar_command(i32 id) {
    if (tutorial_blocks_command(id)) return true;
    if (!tutorial_awaits_any_command()) return false;
    return !is_category(id) && !(id == STOREBAR_BACK && g_store_category_open == 1);
}

void show_bar_tip(cDialog* bar, i32 x, i32 y) {
    cWindow* under = bar->window_at(x, y);
    if (under && under != bar) {
        show_text(under->get_id());
    } else if (x >= PANEL_X) {
        // No child window lies here, so these tips go by screen rows; rows 497 to 501 between the
        // two bands give none.
        if (y >= 470 && y <= 496)
            show_text(STOREBAR_TIP_COST);
        else if (y >= 502 && y <= 536)
            show_text(STOREBAR_TIP_CASH);
    }
}

} // namespace

const char* store_category_entry(i32 id) {
    const i32 k = (id - STOREBAR_FIRST_CATEGORY) / STOREBAR_CATEGORY_STEP;
    // 6300 gives k = 2, "Entertainment"; 6350 fails on the remainder, and 6900 gives k = 8, past
    // the end. The lower bound is needed as well: 6000 has remainder 0 but k = -1, which would
    // index before the array.
    if (id < STOREBAR_FIRST_CATEGORY || (id - STOREBAR_FIRST_CATEGORY) % STOREBAR_CATEGORY_STEP != 0 ||
        k >= STOREBAR_CATEGORIES)
        return nullptr;
    return CATEGORY_ENTRIES[k];
}

void open_store_category_panel(cDialog* bar, i32 category_id) {
    if (cDialog* open = g_store_category_panel) {
        // Cleared before end_bar, so that the old panel's closing message no longer matches the
        // global and leaves the state to this function.
        g_store_category_panel = nullptr;
        end_bar(open);
    }
    g_store_category_id = 0;
    if (!bar) return;
    const bool plain = category_id == 0;
    for (i32 k = 0; k < STOREBAR_CATEGORIES; ++k) {
        const i32 id = STOREBAR_FIRST_CATEGORY + k * STOREBAR_CATEGORY_STEP;
        // The 1 or 0 is the show flag: category 0 shows and enables the buttons, another id
        // disables and hides them, even before that id is checked.
        bar->send_to_child(id, plain ? GWM_SHOW : GWM_DISABLE, plain ? 1 : 0, 0);
        bar->send_to_child(id, plain ? GWM_ENABLE : GWM_SHOW, 0, 0);
    }
    if (plain || !is_category(category_id) || !bar->parent) return;
    const i32 k = (category_id - STOREBAR_FIRST_CATEGORY) / STOREBAR_CATEGORY_STEP;
    // The dialog ids of the goods panels must follow one another in category order: 6400 gives k =
    // 3 and so the fourth of them.
    const DialogRow& row = dialog_row(static_cast<DialogId>(DIALOG_GOODS_APPAREL + k));
    auto* panel = new cDialog(bar->parent, row.archive, row.entry);
    // Set before show_modeless, so that a message handled while the panel opens already finds it
    // here.
    g_store_category_panel = panel;
    g_store_category_id = category_id;
    panel->show_modeless(row.proc);
}

cDialog* show_store_bar(cWindow* parent) {
    if (!parent) return nullptr;
    const DialogRow& row = dialog_row(DIALOG_STORE_BAR);
    auto* bar = new cDialog(parent, row.archive, row.entry);
    bar->show_modeless(row.proc);
    return bar;
}

// Without the goods texture the cursor set before stays, and false tells the caller so.
bool set_goods_cursor() {
    if (!g_cursor_goods) return false;
    set_mouse_cursor(g_cursor_goods, 0, 0, 32, 32);
    set_cursor_hotspot(1, 1);
    return true;
}

// Forgets the panel without ending it; a panel still open after this would no longer be found by
// open_store_category_panel.
void reset_store_bar_state() {
    g_store_category_panel = nullptr;
    g_store_category_id = 0;
    g_store_category_open = -1;
}

bool StoreBarProc(cDialog* bar, u32 message, intptr_t p1, intptr_t p2) {
    auto to_parent = [&]() -> bool {
        return bar && bar->parent && bar->parent->handle_message(message, p1, p2);
    };
    if (!bar) return false;
    switch (message) {
        case GWM_INIT:
            open_store_category_panel(bar, 0);
            return false;
        case GWM_SELECT: {
            // A blocked command is reported as handled, so that nothing else acts on it.
            if (tutorial_blocks_bar_command(static_cast<i32>(p1))) return true;
            const i32 answer = command(bar, static_cast<i32>(p1));
            return answer > 0;
        }
        case GWM_KEYDOWN:
            // Esc takes the back button's path: from a goods panel to the store bar, or from the
            // store bar to the build bar.
            if (p2 == 27) return command(bar, STOREBAR_BACK) > 0;
            return to_parent();
        case GWM_CLOSING:
            drop_held_store();
            return false;
        case GWM_PAINT:
            paint_backdrop();
            return true;
        case GWM_PAINT_OVER:
            tutorial_blink(bar);
            draw_bar_money(bar);
            return true;
        case GWM_TOOLTIP:
            // The game keeps the focus on its view while no modal screen runs.
            if (!g_store_strings || (g_focus_window != bar && g_focus_window != g_game_view)) return false;
            show_bar_tip(bar, static_cast<i32>(p1), static_cast<i32>(p2));
            return true;
        case GWM_DISABLED_HIT:
            return true;
        default:
            return to_parent();
    }
}

bool StoreCategoryProc(cDialog* panel, u32 message, intptr_t p1, intptr_t p2) {
    auto to_parent = [&]() -> bool {
        return panel && panel->parent && panel->parent->handle_message(message, p1, p2);
    };
    if (!panel) return false;
    switch (message) {
        case GWM_SELECT: {
            const i32 id = static_cast<i32>(p1);
            if (tutorial_blocks_command(id)) return true;
            end_command();
            if (id <= GOODS_ID_LOW || id >= GOODS_ID_HIGH) return to_parent();
            // Button 6215 stands for goods 215. An id without a template counts as handled but
            // leaves the map holding what it held.
            const cCommod* t = cCommod::find_template(id - GOODS_ID_BASE);
            cMap* m = g_map;
            if (!t || !m) return true;
            m->set_tool(TOOL_NONE, new cCommod(t)); // lets go of a held store too
            // Comes after end_command, which has reset the cursor.
            set_goods_cursor();
            return true;
        }
        case GWM_CLOSING:
            // The panel may close with the view that owns it: the global never outlives it.
            if (g_store_category_panel == panel) {
                g_store_category_panel = nullptr;
                g_store_category_id = 0;
            }
            return false;
        case GWM_PAINT:
            paint_backdrop();
            return true;
        case GWM_PAINT_OVER:
            tutorial_blink(panel);
            return true;
        case GWM_TOOLTIP: {
            if (g_focus_window != panel && g_focus_window != g_game_view) return false;
            cWindow* under = panel->window_at(static_cast<i32>(p1), static_cast<i32>(p2));
            if (!under || under == panel) return false;
            show_text(under->get_id());
            return true;
        }
        case GWM_DISABLED_HIT:
            return true;
        default:
            return to_parent();
    }
}

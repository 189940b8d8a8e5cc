// The construction side bars over a real game screen: the build bar (opening from the main
// panel, categories, held objects, turning, read-outs, closing) and the store bar with its goods
// panels (held stores and goods, the back button, the open panel at the end of a game).
#include "game_screen_fixture.h"
#include "screen_fixture.h"

#include "engine/platform/string_table.h"
#include "gui/list_box.h"
#include "gui/tooltip.h"
#include "screens/build_bar.h"
#include "screens/format_thousands.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/master_panel.h"
#include "screens/screen_services.h"
#include "screens/start_up.h"
#include "screens/store_bar.h"
#include "screens/store_bar_textures.h"
#include "sim/tech.h"
#include "strings/messages_ids.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/floor_tools.h"
#include "world/lift.h"
#include "world/map_input.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"

#include <gtest/gtest.h>

namespace {

class cBuildBarTest : public cGameScreenTest {
  protected:
    cDialog* open_bar() {
        g_game_speed = SPEED_FAST;
        EXPECT_TRUE(g_master_dialog->handle_message(GWM_SELECT, MASTER_BUILD_BAR, 0));
        frame();
        return shown(BuildBarProc);
    }
    static bool select(cDialog* d, i32 id, i32 p2 = 0) { return d->handle_message(GWM_SELECT, id, p2) != 0; }
    static bool visible(cDialog* d, i32 id) {
        cWindow* w = d->get_child(id);
        return w && !(w->style & GWS_HIDDEN) && !(w->style & GWS_DISABLED);
    }
    static bool hidden_and_disabled(cDialog* d, i32 id) {
        cWindow* w = d->get_child(id);
        return w && (w->style & GWS_HIDDEN) && (w->style & GWS_DISABLED);
    }
    static i32 rows(cDialog* d) {
        cListBox* box = d->list(BUILD_LIST);
        return box ? box->item_count : -1;
    }
};

TEST_F(cBuildBarTest, ThePanelsBuildButtonPausesAndTheBarTakesThePanelsPlaceUntilItCloses) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent, g_game_view);
    EXPECT_EQ(g_game_speed, SPEED_PAUSED);
    EXPECT_EQ(g_saved_game_speed, SPEED_FAST);
    EXPECT_EQ(g_master_dialog, nullptr);
    EXPECT_EQ(count(MasterProc), 0) << "the panel went at the frame after its command";
    // Nothing to pick, wall or turn before a category is chosen.
    EXPECT_EQ(g_build_category, BUILD_CAT_NONE);
    for (i32 id : {BUILD_LIST, BUILD_AUTOWALL, BUILD_ROTATE_LEFT, BUILD_ROTATE_RIGHT})
        EXPECT_TRUE(hidden_and_disabled(bar, id)) << id;
    ASSERT_NE(g_build_strings, nullptr);
    // Close and Esc alike: the speed back, the panel back, the held object let go.
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "close");
        ASSERT_TRUE(select(bar, BUILD_LIFTS));
        ASSERT_TRUE(select(bar, BUILD_LIST, 0));
        ASSERT_NE(g_map->held_lift, nullptr);
        if (esc)
            EXPECT_TRUE(bar->handle_message(GWM_KEYDOWN, 1, 27));
        else
            EXPECT_TRUE(select(bar, BAR_CLOSE));
        frame();
        EXPECT_EQ(g_game_speed, SPEED_FAST);
        ASSERT_NE(g_master_dialog, nullptr);
        EXPECT_EQ(g_master_dialog->parent, g_game_view);
        EXPECT_EQ(g_master_dialog->value(MASTER_SPEED_FAST), 1);
        EXPECT_EQ(g_map->held_lift, nullptr);
        EXPECT_EQ(count(BuildBarProc), 0);
        EXPECT_EQ(g_build_strings, nullptr);
        EXPECT_EQ(g_build_preview_camera, nullptr);
        if (!esc) {
            // The key B does what the button does.
            g_game_speed = SPEED_FAST;
            EXPECT_EQ(g_game_view->handle_message(GWM_KEYDOWN, 0, 'b'), 1);
            frame();
            bar = shown(BuildBarProc);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(g_game_speed, SPEED_PAUSED);
        }
    }
}

TEST_F(cBuildBarTest, CategoriesFillTheListAndAChoiceHoldsAFreshCopy) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(select(bar, BUILD_LIFTS));
    EXPECT_EQ(g_build_category, BUILD_CAT_LIFTS);
    EXPECT_EQ(rows(bar), static_cast<i32>(cListNode::count_list(g_lift_catalogue)));
    EXPECT_TRUE(visible(bar, BUILD_LIST));
    EXPECT_TRUE(visible(bar, BUILD_ROTATE_LEFT));
    EXPECT_TRUE(hidden_and_disabled(bar, BUILD_AUTOWALL));
    bar->set_value(BUILD_LIST, 1); // as a click on the row does before it tells the bar
    ASSERT_TRUE(select(bar, BUILD_LIST, 1));
    ASSERT_NE(g_map->held_lift, nullptr);
    const cLift* second = static_cast<const cLift*>(g_lift_catalogue->next);
    EXPECT_NE(g_map->held_lift, second) << "a copy, never the catalogue's entry";
    EXPECT_EQ(g_map->held_lift->id, second->id);
    EXPECT_EQ(build_bar_readout(bar).name, second->name);

    // Special structures: the atriums below id 50 alone.
    ASSERT_TRUE(select(bar, BUILD_STRUCTURES));
    EXPECT_EQ(g_map->held_lift, nullptr) << "a category button cancels what was held";
    i32 atriums = 0;
    for (cListNode* n = g_atrium_catalogue; n; n = n->next) atriums += n->id < ATRIUM_BUILD_LIMIT;
    EXPECT_EQ(rows(bar), atriums);
    ASSERT_TRUE(select(bar, BUILD_LIST, 0));
    ASSERT_NE(g_map->held_atrium, nullptr);
    EXPECT_LT(g_map->held_atrium->id, ATRIUM_BUILD_LIMIT);

    // Entrances: ids 3 and 4 wait for their research.
    auto listed = [&](i32 id) {
        cListBox* box = bar->list(BUILD_LIST);
        for (i32 r = 0; r < box->item_count; ++r) {
            select(bar, BUILD_LIST, r);
            if (g_map->held_entrance && g_map->held_entrance->id == id) return true;
        }
        return false;
    };
    ASSERT_TRUE(select(bar, BUILD_ENTRANCES));
    const i32 all = static_cast<i32>(cListNode::count_list(g_entrance_catalogue));
    const bool gated3 = find_entrance_template(3) != nullptr, gated4 = find_entrance_template(4) != nullptr;
    EXPECT_EQ(rows(bar), all - gated3 - gated4);
    EXPECT_FALSE(listed(3));
    EXPECT_FALSE(listed(4));
}

// Every category's row previews draw inside their rows: none reaches past the list's frame (a
// lift's preview drawn below its row left a dark band over the bar).
TEST_F(cBuildBarTest, RowPreviewsStayInsideTheList) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    cListBox* box = bar->list(BUILD_LIST);
    ASSERT_NE(box, nullptr);
    const Rect list = box->screen_rect; // logical, which is mode pixels at 800 x 600
    for (const i32 category : {BUILD_LIFTS, BUILD_ENTRANCES, BUILD_STRUCTURES}) {
        SCOPED_TRACE(category);
        ASSERT_TRUE(select(bar, category));
        display().reset_log();
        frame();
        i32 previews = 0;
        for (const auto& d : display().draws) {
            const Rect& v = d.device_viewport;
            if (v.left < list.left) continue; // the mall's view
            ++previews;
            EXPECT_GE(v.top, list.top);
            EXPECT_LE(v.bottom, list.bottom);
            EXPECT_LE(v.right, list.right);
        }
        EXPECT_GT(previews, 0);
    }
}

TEST_F(cBuildBarTest, TheFloorCategoryTakesTheCurrentTextureAndTheFloorToolAtOnce) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    cache_tile_textures();
    i32 index = -1;
    cList* list = make_texture_list("tiles/floor", nullptr, &index);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 2u) << "the tile textures of the data folder";
    auto* second = static_cast<cTexture*>(list->nth(1));
    delete list;
    g_mall->floor_texture = second;
    g_floor_tool_kind = 7;
    select(bar, BUILD_FLOOR_TILES); // handed on to the view, which answers
    EXPECT_EQ(g_tool_mode, TOOL_FLOOR);
    EXPECT_EQ(bar->value(BUILD_LIST), 1) << "the row of the current texture";
    EXPECT_EQ(g_mall->floor_texture, second);
    EXPECT_EQ(g_floor_tool_kind, 2);
    EXPECT_TRUE(hidden_and_disabled(bar, BUILD_AUTOWALL));
    // A click on a row changes the texture without changing the tool.
    bar->handle_message(GWM_CHANGED, BUILD_LIST, 0);
    EXPECT_NE(g_mall->floor_texture, second);
    EXPECT_EQ(g_tool_mode, TOOL_FLOOR);
    // No drag under way: the hint alone.
    g_map->clear_anchor();
    const BuildReadout r = build_bar_readout(bar);
    EXPECT_EQ(r.name, "Drag to lay floor");
    EXPECT_EQ(r.size, "");
    EXPECT_EQ(r.cost, "");
    // A row without a texture changes nothing.
    cTexture* now = g_mall->floor_texture;
    EXPECT_EQ(build_bar_set_floor_texture(bar, 9999), nullptr);
    EXPECT_EQ(g_mall->floor_texture, now);
    // The wall tiles: the wall tool and the autowall button.
    select(bar, BUILD_WALL_TILES);
    EXPECT_EQ(g_tool_mode, TOOL_WALL);
    EXPECT_TRUE(visible(bar, BUILD_AUTOWALL));
    EXPECT_NE(g_mall->wall_texture, nullptr);
    g_tool_mode = TOOL_NONE;
}

TEST_F(cBuildBarTest, TurningTheHeldObjectAndTheReadoutOfWhatIsHeld) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    // Nothing held: nothing turns, the tool still ends, the read-out shows zeros.
    g_tool_mode = TOOL_WALL;
    EXPECT_FALSE(select(bar, BUILD_ROTATE_RIGHT));
    EXPECT_EQ(g_tool_mode, TOOL_NONE);
    BuildReadout r = build_bar_readout(bar);
    EXPECT_EQ(r.size, "Size: 0 x 0");
    EXPECT_EQ(r.cost, "Cost: $0");
    EXPECT_EQ(r.name, "");
    // An entrance turned by the player keeps its turn; a new choice follows the wall again.
    ASSERT_TRUE(select(bar, BUILD_ENTRANCES));
    ASSERT_TRUE(select(bar, BUILD_LIST, 0));
    ASSERT_NE(g_map->held_entrance, nullptr);
    const i32 before = g_map->held_entrance->rotation;
    EXPECT_TRUE(select(bar, BUILD_ROTATE_RIGHT));
    EXPECT_EQ(g_map->held_entrance->rotation, (before + 1) & 3);
    EXPECT_EQ(g_entrance_rotated, 1);
    EXPECT_TRUE(rotate_held_object_left());
    EXPECT_EQ(g_map->held_entrance->rotation, before);
    ASSERT_TRUE(select(bar, BUILD_LIST, 0));
    EXPECT_EQ(g_entrance_rotated, 0);
    // A lift: its footprint and price.
    ASSERT_TRUE(select(bar, BUILD_LIFTS));
    ASSERT_TRUE(select(bar, BUILD_LIST, 0));
    const cLift* l = g_map->held_lift;
    ASSERT_NE(l, nullptr);
    const HeldReadout h = held_readout(g_map);
    EXPECT_EQ(h.price, l->cost);
    r = build_bar_readout(bar);
    EXPECT_EQ(r.size, "Size: " + std::to_string(h.width) + " x " + std::to_string(h.depth));
    EXPECT_EQ(r.cost, "Cost: $" + format_thousands(l->cost));
    const i32 turn = l->rotation;
    EXPECT_TRUE(rotate_held_object_right());
    EXPECT_EQ(g_map->held_lift->rotation, (turn + 1) & 3);
    // The cash line.
    g_mall->cash = 1234567;
    EXPECT_EQ(bar_money_text(), "$1,234,567");
}

TEST_F(cBuildBarTest, TheFloorEstimateCountsWhatTheToolMayLay) {
    cMap* m = g_map;
    ASSERT_TRUE(m->add_floor());
    cTexture* chosen = floor_texture_for_kind(2);
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(g_blank_texture, nullptr);
    cache_tile_textures();
    cTexture* other = nullptr;
    i32 index = 0;
    cList* list = make_texture_list("tiles/floor", nullptr, &index);
    ASSERT_NE(list, nullptr);
    for (void* t = list->first(); t; t = list->next())
        if (t != chosen && t != g_blank_texture) other = static_cast<cTexture*>(t);
    delete list;
    ASSERT_NE(other, nullptr);
    // A tile of the kind and texture in a cell of a floor (the texture null: none).
    auto put = [m](i32 x, i32 z, i32 floor, u16 kind, cTexture* t) {
        cTile* tile = m->set_tile(x, z, floor, t);
        tile->kind = kind;
        if (!t) tile->floor_texture = nullptr;
    };
    // Floor 1.
    put(5, 5, 1, 2, chosen);  // already laid: free
    put(5, 6, 1, 2, other);   // another texture: 10
    put(5, 7, 1, 2, nullptr); // no floor texture: 10
    m->clear_tile(5, 8, 1);   // empty: 10
    put(5, 9, 1, 128, other); // a lift cell: free unless the blank texture is laid
    const struct {
        i32 x0, z0, x1, z1, floor;
        const cTexture* texture;
        i32 cost;
    } cases[] = {
        {5, 5, 5, 5, 1, chosen, 0},  {5, 6, 5, 6, 1, chosen, 10}, {5, 7, 5, 7, 1, chosen, 10},
        {5, 8, 5, 8, 1, chosen, 10}, {5, 9, 5, 9, 1, chosen, 0},  {5, 9, 5, 9, 1, g_blank_texture, 10},
        {5, 5, 5, 9, 1, chosen, 30}, {5, 9, 5, 5, 1, chosen, 30}, // corners in either order
        {0, 0, 0, 3, 1, chosen, 0},                               // row 0 and column 0 are not counted
    };
    for (const auto& c : cases)
        EXPECT_EQ(floor_area_estimate(m, c.floor, c.x0, c.z0, c.x1, c.z1, c.texture), c.cost)
            << c.x0 << "," << c.z0 << " to " << c.x1 << "," << c.z1;
    // Floor 2: over pavement or over nothing, free; over mall floor, 10.
    put(8, 5, 1, 1, other);
    m->clear_tile(8, 6, 1);
    put(8, 7, 1, 2, chosen);
    m->clear_tile(8, 5, 2);
    m->clear_tile(8, 6, 2);
    m->clear_tile(8, 7, 2);
    EXPECT_EQ(floor_area_estimate(m, 2, 8, 5, 8, 5, chosen), 0);
    EXPECT_EQ(floor_area_estimate(m, 2, 8, 6, 8, 6, chosen), 0);
    EXPECT_EQ(floor_area_estimate(m, 2, 8, 7, 8, 7, chosen), 10);
    // A drag past the far edges counts the border row and column (empty cells) on floor 1.
    const i32 rows = m->rows, cols = m->cols;
    EXPECT_EQ(floor_area_estimate(m, 1, rows, cols, rows + 5, cols + 5, chosen), 10);
}

// ---- The store bar -------------------------------------------------------------------------

TEST_F(cBuildBarTest, TheStoreBarHoldsStoresAndGoodsOneAtATime) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(select(bar, BUILD_STORE_BAR));
    frame();
    EXPECT_EQ(count(BuildBarProc), 0);
    cDialog* store = shown(StoreBarProc);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->parent, g_game_view);
    EXPECT_EQ(g_game_speed, SPEED_PAUSED) << "the game stays paused";
    EXPECT_EQ(g_master_dialog, nullptr);
    // Each layout holds a new store of its type; a second choice replaces the first.
    for (i32 k = 0; k < 4; ++k) {
        ASSERT_TRUE(select(store, STOREBAR_FIRST_LAYOUT + k));
        ASSERT_NE(g_map->held_store, nullptr);
        EXPECT_EQ(g_map->held_store->type, k);
        EXPECT_EQ(g_map->held_store->shown, 1);
    }
    EXPECT_EQ(held_readout(g_map).width, g_map->held_store->width);
    // Goods: the category's panel, whose button holds the goods and lets go of the store.
    ASSERT_TRUE(select(store, STOREBAR_FIRST_CATEGORY));
    cDialog* panel = g_store_category_panel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, shown(StoreCategoryProc));
    EXPECT_EQ(g_store_category_id, STOREBAR_FIRST_CATEGORY);
    EXPECT_TRUE(hidden_and_disabled(store, STOREBAR_FIRST_CATEGORY + 700));
    ASSERT_TRUE(panel->handle_message(GWM_SELECT, 6101, 0));
    ASSERT_NE(g_map->held_commod, nullptr);
    EXPECT_EQ(g_map->held_commod->id, 101);
    EXPECT_NE(g_map->held_commod, cCommod::find_template(101));
    EXPECT_EQ(g_map->held_store, nullptr);
    // A layout again lets go of the goods.
    ASSERT_TRUE(select(store, STOREBAR_FIRST_LAYOUT));
    EXPECT_EQ(g_map->held_commod, nullptr);
    // Goods of no catalogue entry: nothing more than the tool ended.
    g_tool_mode = TOOL_WALL;
    EXPECT_TRUE(panel->handle_message(GWM_SELECT, 6199, 0));
    EXPECT_EQ(g_tool_mode, TOOL_NONE);
    EXPECT_NE(g_map->held_store, nullptr);
    // Another category closes the first panel.
    ASSERT_TRUE(select(store, STOREBAR_FIRST_CATEGORY + 500));
    frame();
    EXPECT_EQ(count(StoreCategoryProc), 1);
    EXPECT_EQ(g_store_category_id, STOREBAR_FIRST_CATEGORY + 500);
    EXPECT_STREQ(store_category_entry(6600), "Food");
    EXPECT_EQ(store_category_entry(6650), nullptr);
    EXPECT_EQ(store_category_entry(6900), nullptr);
}

TEST_F(cBuildBarTest, BackGoesFromTheGoodsToAPlainStoreBarThenToTheBuildBar) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(select(bar, BUILD_STORE_BAR));
    frame();
    cDialog* store = shown(StoreBarProc);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(select(store, STOREBAR_FIRST_CATEGORY + 200));
    EXPECT_EQ(g_store_category_open, 1);
    ASSERT_TRUE(select(store, STOREBAR_FIRST_LAYOUT + 3));
    ASSERT_NE(g_map->held_store, nullptr);
    // Back from the goods: a fresh plain store bar; the held store did not survive its bar.
    ASSERT_TRUE(select(store, STOREBAR_BACK));
    frame();
    EXPECT_EQ(g_map->held_store, nullptr);
    EXPECT_EQ(g_store_category_panel, nullptr);
    EXPECT_EQ(count(StoreCategoryProc), 0);
    store = shown(StoreBarProc);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(g_store_category_open, 0);
    EXPECT_TRUE(visible(store, STOREBAR_FIRST_CATEGORY));
    // Esc is back: now to the build bar.
    EXPECT_TRUE(store->handle_message(GWM_KEYDOWN, 1, 27));
    frame();
    EXPECT_EQ(count(StoreBarProc), 0);
    EXPECT_NE(shown(BuildBarProc), nullptr);
    EXPECT_EQ(g_store_category_open, -1);
    EXPECT_EQ(g_game_speed, SPEED_PAUSED);
}

TEST_F(cBuildBarTest, AGoodsPanelOpenAtTheEndOfAGameLeavesNothingBehindForTheNext) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(select(bar, BUILD_STORE_BAR));
    frame();
    cDialog* store = shown(StoreBarProc);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(select(store, STOREBAR_FIRST_CATEGORY));
    ASSERT_NE(g_store_category_panel, nullptr);
    // The game ends with the panel open: the view takes it along.
    close_game_screen();
    ASSERT_EQ(g_store_category_panel, nullptr) << "a pointer into the freed view";
    EXPECT_EQ(g_store_category_id, 0);
    EXPECT_EQ(g_store_category_open, -1);
    // The next game's store bar starts plain and its back button leads to the build bar.
    ASSERT_TRUE(open_game_screen(nullptr, nullptr, false));
    bar = open_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(select(bar, BUILD_STORE_BAR));
    frame();
    store = shown(StoreBarProc);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(visible(store, STOREBAR_FIRST_CATEGORY));
    ASSERT_TRUE(select(store, STOREBAR_BACK));
    frame();
    EXPECT_NE(shown(BuildBarProc), nullptr);
}

} // namespace

namespace {

std::string tip_of(DialogProc proc, cDialog* d, i32 x, i32 y) {
    remove_tooltip();
    proc(d, GWM_TOOLTIP, x, y);
    return g_app->tooltip && g_app->tooltip->text ? g_app->tooltip->text : "";
}

TEST_F(cBuildBarTest, TheBarsTipsNameTheControlsAndTheReadoutRows) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    set_focus_window(g_game_view);
    const Rect& lifts = bar->get_child(BUILD_LIFTS)->screen_rect;
    EXPECT_EQ(tip_of(BuildBarProc, bar, lifts.left + 3, lifts.top + 3), g_build_strings->get(BUILD_LIFTS));
    const struct {
        i32 y, id; // -1: no tip
    } rows[] = {{448, 3310}, {470, 3310}, {471, 3311}, {494, 3311},
                {497, -1},   {502, 3312}, {536, 3312}, {560, -1}};
    for (const auto& r : rows)
        EXPECT_EQ(tip_of(BuildBarProc, bar, 700, r.y), r.id < 0 ? "" : g_build_strings->get(r.id)) << r.y;
    // Under a modal screen (the focus elsewhere) no bar shows a tip.
    set_focus_window(g_root_window);
    EXPECT_FALSE(BuildBarProc(bar, GWM_TOOLTIP, 700, 450));
    set_focus_window(g_game_view);
    ASSERT_TRUE(select(bar, BUILD_STORE_BAR));
    frame();
    cDialog* store = shown(StoreBarProc);
    ASSERT_NE(store, nullptr);
    const Rect& b = store->get_child(STOREBAR_FIRST_LAYOUT)->screen_rect;
    EXPECT_EQ(tip_of(StoreBarProc, store, b.left + 3, b.top + 3),
              g_store_strings->get(STOREBAR_FIRST_LAYOUT));
    EXPECT_EQ(tip_of(StoreBarProc, store, 700, 480), g_store_strings->get(3311));
    EXPECT_EQ(tip_of(StoreBarProc, store, 700, 520), g_store_strings->get(3312));
    ASSERT_TRUE(select(store, STOREBAR_FIRST_CATEGORY));
    cDialog* panel = g_store_category_panel;
    ASSERT_NE(panel, nullptr);
    const Rect& g = panel->get_child(6101)->screen_rect;
    EXPECT_EQ(tip_of(StoreCategoryProc, panel, g.left + 3, g.top + 3), g_store_strings->get(6101));
    set_focus_window(g_root_window);
    EXPECT_FALSE(StoreCategoryProc(panel, GWM_TOOLTIP, g.left + 3, g.top + 3));
    EXPECT_FALSE(StoreBarProc(store, GWM_TOOLTIP, 700, 480));
    set_focus_window(g_game_view);
}

// The keyboard stays with the view while the bars show: Esc there steps back through them as
// their own Esc does, never asking to leave the game; a bar that closes holding the keyboard
// gives it back to the view.
TEST_F(cBuildBarTest, EscAtTheViewStepsBackThroughTheBarsAndTheKeyboardComesBack) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    select(bar, BUILD_FLOOR_TILES); // a tool (passed on to the view), nothing held for Esc to let go
    ASSERT_TRUE(select(bar, BUILD_STORE_BAR));
    frame();
    cDialog* store = shown(StoreBarProc);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(select(store, STOREBAR_FIRST_CATEGORY));
    frame();
    ASSERT_NE(shown(StoreCategoryProc), nullptr);
    set_focus_window(g_game_view);
    const size_t boxes = g_world_log.boxes.size();
    const struct {
        DialogProc shows;
        bool goods;
    } steps[] = {{StoreBarProc, false}, {BuildBarProc, false}};
    for (const auto& step : steps) {
        EXPECT_EQ(g_game_view->handle_message(GWM_KEYDOWN, 1, 27), 1);
        frame();
        EXPECT_NE(shown(step.shows), nullptr);
        EXPECT_EQ(shown(StoreCategoryProc) != nullptr, step.goods);
        EXPECT_EQ(g_game_speed, SPEED_PAUSED);
    }
    // The bar holding the keyboard closes on its own Esc; the view has the keys again.
    bar = shown(BuildBarProc);
    ASSERT_NE(bar, nullptr);
    set_focus_window(bar);
    EXPECT_TRUE(bar->handle_message(GWM_KEYDOWN, 1, 27));
    frame();
    EXPECT_EQ(count(BuildBarProc), 0);
    EXPECT_EQ(g_focus_window, g_game_view);
    EXPECT_EQ(g_game_speed, SPEED_FAST);
    EXPECT_EQ(g_world_log.boxes.size(), boxes) << "no question to leave the game";
}

} // namespace

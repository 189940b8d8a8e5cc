// The scenery bar over a real game screen: opening from the main panel and its key, the
// categories and the category kept between openings, the buttons that wait for research, the
// held clone (chosen, turned, placed and paid for, or dropped at closing), the read-outs and tips.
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
#include "screens/place_object_bar.h"
#include "screens/screen_services.h"
#include "screens/start_up.h"
#include "sim/tech.h"
#include "strings/messages_ids.h"
#include "strings/placeobjstr_ids.h"
#include "world/map_input.h"
#include "world/map_object.h"
#include "world/texture_cache.h"
#include "world/tile.h"

#include <gtest/gtest.h>

namespace {

constexpr i32 GATED[] = {3, 10, 14, 15, 20}; // the seasonal decorations and the cameras

class cPlaceObjectBarTest : public cGameScreenTest {
  protected:
    void before_open() override { g_place_category = 0; }
    void after_close() override {
        g_techs.clear();
        g_tech_enabled = 0;
    }
    cDialog* open_bar(i8 speed = SPEED_FAST) {
        g_game_speed = speed;
        EXPECT_TRUE(g_master_dialog->handle_message(GWM_SELECT, MASTER_PLACE_OBJECT, 0));
        frame();
        return shown(PlaceObjectProc);
    }
    void close_bar(cDialog* bar) {
        EXPECT_TRUE(select(bar, BAR_CLOSE));
        frame();
    }
    static bool select(cDialog* d, i32 id, i32 p2 = 0) { return d->handle_message(GWM_SELECT, id, p2) != 0; }
    static bool enabled(cDialog* d, i32 id) {
        cWindow* w = d->get_child(id);
        return w && !(w->style & GWS_DISABLED);
    }
    static i32 rows(cDialog* d) {
        cListBox* box = d->list(PLACE_LIST);
        return box ? box->item_count : -1;
    }
    // The catalogue's entries of a category, in catalogue order.
    static std::vector<cMapObject*> entries(i32 category) {
        std::vector<cMapObject*> out;
        for (cListNode* n = g_map_object_catalogue; n; n = n->next)
            if (static_cast<cMapObject*>(n)->category == category) out.push_back(static_cast<cMapObject*>(n));
        return out;
    }
    // Research of one category with exactly these bits done.
    static void researched(u32 category, u32 bits) {
        g_techs.clear();
        cTech t;
        t.id = 1;
        t.category = static_cast<i32>(category);
        t.flags = bits | TECH_RESEARCHED;
        g_techs.push_back(t);
        g_tech_enabled = 1;
    }
    // Mall floor of the current floor under the rectangle, as the floor tool leaves it.
    static void walkway(i32 x0, i32 z0, i32 x1, i32 z1) {
        for (i32 x = x0; x <= x1; ++x)
            for (i32 z = z0; z <= z1; ++z)
                g_map->set_tile(x, z, g_map->current_floor, g_blank_texture)->kind = TILE_KIND_WALKWAY;
    }
    // The map's click with the held object standing on (x, z).
    static void click_map_at(i32 x, i32 z) {
        cMap* m = g_map;
        ASSERT_NE(m->held_map_object, nullptr);
        m->held_map_object->set_position(x, z, m->current_floor); // as the pointer's move leaves it
        const i32 sx = (m->screen_rect.left + m->screen_rect.right) / 2;
        const i32 sy = (m->screen_rect.top + m->screen_rect.bottom) / 2;
        m->handle_message(GWM_LBUTTONDOWN, sx, sy, nullptr);
        m->handle_message(GWM_LBUTTONUP, sx, sy, nullptr);
    }
};

TEST_F(cPlaceObjectBarTest, ThePanelsSceneryButtonPausesAndTheBarTakesThePanelsPlaceUntilItCloses) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent, g_game_view);
    EXPECT_EQ(g_game_speed, SPEED_PAUSED);
    EXPECT_EQ(g_saved_game_speed, SPEED_FAST);
    EXPECT_EQ(g_master_dialog, nullptr);
    EXPECT_EQ(count(MasterProc), 0) << "the panel went at the frame after its command";
    ASSERT_NE(g_place_object_strings, nullptr);
    ASSERT_NE(g_place_preview_camera, nullptr);
    EXPECT_EQ(bar->list(PLACE_LIST)->row_height, PLACE_ROW_HEIGHT);
    // Close and Esc alike: the speed back, the panel back, everything of the bar freed.
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "close");
        if (esc)
            EXPECT_TRUE(bar->handle_message(GWM_KEYDOWN, 1, 27));
        else
            EXPECT_TRUE(select(bar, BAR_CLOSE));
        frame();
        EXPECT_EQ(g_game_speed, SPEED_FAST);
        ASSERT_NE(g_master_dialog, nullptr);
        EXPECT_EQ(g_master_dialog->parent, g_game_view);
        EXPECT_EQ(g_master_dialog->value(MASTER_SPEED_FAST), 1);
        EXPECT_EQ(count(PlaceObjectProc), 0);
        EXPECT_EQ(g_place_object_strings, nullptr);
        EXPECT_EQ(g_place_preview_camera, nullptr);
        EXPECT_EQ(g_place_preview_light, nullptr);
        for (cTexture* t : g_place_object_textures) EXPECT_EQ(t, nullptr);
        if (!esc) {
            // The key P does what the button does.
            g_game_speed = SPEED_FAST;
            EXPECT_EQ(g_game_view->handle_message(GWM_KEYDOWN, 0, 'p'), 1);
            frame();
            bar = shown(PlaceObjectProc);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(g_game_speed, SPEED_PAUSED);
        }
    }
}

TEST_F(cPlaceObjectBarTest, EachCategoryListsItsEntriesAndTheLastOneChosenIsShownAtTheNextOpening) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(g_place_category, 0);
    for (i32 k = 0; k < MAP_OBJECT_CATEGORIES; ++k) {
        SCOPED_TRACE(k);
        const std::vector<cMapObject*> want = entries(k);
        EXPECT_FALSE(want.empty()) << "every category has scenery to place";
        EXPECT_TRUE(select(bar, PLACE_FIRST_CATEGORY + k));
        EXPECT_EQ(g_place_category, k);
        ASSERT_EQ(rows(bar), static_cast<i32>(want.size()));
        for (i32 r = 0; r < rows(bar); ++r)
            EXPECT_EQ(place_object_entry(bar, r), want[static_cast<size_t>(r)]);
        EXPECT_LE(bar->value(PLACE_LIST), 0) << "row 0 selected (or none, which reads as row 0)";
        EXPECT_EQ(place_object_readout(bar).name, want[0]->name);
    }
    EXPECT_EQ(place_object_entry(bar, -1), nullptr);
    EXPECT_EQ(place_object_entry(bar, 99), nullptr);
    // The trees, row 1 selected, then the bar closed and opened again: the trees, row 0.
    ASSERT_TRUE(select(bar, PLACE_FIRST_CATEGORY + 19));
    bar->set_value(PLACE_LIST, 1);
    EXPECT_EQ(place_object_readout(bar).name, entries(19)[1]->name);
    close_bar(bar);
    bar = open_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(g_place_category, 19);
    EXPECT_EQ(rows(bar), static_cast<i32>(entries(19).size()));
    EXPECT_LE(bar->value(PLACE_LIST), 0);
    EXPECT_EQ(place_object_readout(bar).name, entries(19)[0]->name);
    // A category with no entries: an empty list, no name or price, the cash still drawn.
    g_place_category = 77; // of no entry
    EXPECT_EQ(fill_place_object_list(bar), 0);
    EXPECT_EQ(rows(bar), 0);
    const PlaceReadout empty = place_object_readout(bar);
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.price, "");
    EXPECT_TRUE(select(bar, PLACE_LIST, 0));
    EXPECT_EQ(g_map->held_map_object, nullptr) << "nothing to hold";
    g_place_category = 0;
}

TEST_F(cPlaceObjectBarTest, TheResearchGatedCategoriesAreDisabledUntilTheirResearchIsDoneAtOpening) {
    const struct {
        const char* what;
        u32 category, bits;
        bool seasonal, cameras; // enabled at the opening
    } cases[] = {
        {"nothing researched", TECH_ADDON, 0, false, false},
        {"seasonal decorations", TECH_ADDON, 0x80, true, false},
        {"another add-on", TECH_ADDON, 0x40, false, false},
        {"cameras", TECH_EMPLOYEE, 0x20, false, true},
        {"the camera bit of the add-ons", TECH_ADDON, 0x20, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        researched(c.category, c.bits);
        cDialog* bar = open_bar();
        ASSERT_NE(bar, nullptr);
        for (i32 k = 0; k < MAP_OBJECT_CATEGORIES; ++k) {
            const bool gated = std::find(std::begin(GATED), std::end(GATED), k) != std::end(GATED);
            const bool want = !gated || (k == 10 ? c.cameras : c.seasonal);
            EXPECT_EQ(enabled(bar, PLACE_FIRST_CATEGORY + k), want) << k;
            EXPECT_EQ(place_category_available(k), want) << k;
        }
        // Research finished while the bar is open shows at the next opening only.
        researched(TECH_ADDON, 0x80);
        EXPECT_EQ(enabled(bar, PLACE_FIRST_CATEGORY + 3), c.seasonal);
        close_bar(bar);
    }
    EXPECT_FALSE(place_category_available(-1));
    EXPECT_FALSE(place_category_available(MAP_OBJECT_CATEGORIES));
}

TEST_F(cPlaceObjectBarTest, AChoiceHoldsAFreshCloneThatTurnsIsPlacedAndPaidForOrIsDroppedAtClosing) {
    walkway(4, 4, 9, 9);
    g_mall->cash = 50000; // the new game's mall, not the fixture's
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    // Nothing held: the turn buttons do nothing but end the tool in hand.
    g_tool_mode = TOOL_WALL;
    EXPECT_TRUE(select(bar, PLACE_ROTATE_RIGHT));
    EXPECT_EQ(g_tool_mode, TOOL_NONE);
    EXPECT_EQ(g_map->held_map_object, nullptr);
    // The demolish button hands over its tool with the panel gone.
    EXPECT_TRUE(select(bar, MASTER_DEMOLISH));
    EXPECT_EQ(g_tool_mode, TOOL_DEMOLISH);

    // Benches: the second row held as a copy of its entry.
    ASSERT_TRUE(select(bar, PLACE_FIRST_CATEGORY + 1));
    const std::vector<cMapObject*> benches = entries(1);
    ASSERT_GE(benches.size(), 2u);
    bar->set_value(PLACE_LIST, 1); // as a click on the row does before it tells the bar
    ASSERT_TRUE(select(bar, PLACE_LIST, 1));
    cMapObject* held = g_map->held_map_object;
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, benches[1]) << "a copy, never the catalogue's entry";
    EXPECT_EQ(held->id, benches[1]->id);
    const PlaceReadout r = place_object_readout(bar);
    EXPECT_EQ(r.name, benches[1]->name);
    EXPECT_EQ(r.price, "Cost: $" + format_thousands(benches[1]->cost));
    EXPECT_EQ(bar_money_text(), "$50,000");
    // Turning: right, right, left.
    const i32 turn = held->rotation;
    EXPECT_TRUE(select(bar, PLACE_ROTATE_RIGHT));
    EXPECT_TRUE(select(bar, PLACE_ROTATE_RIGHT));
    EXPECT_TRUE(select(bar, PLACE_ROTATE_LEFT));
    EXPECT_EQ(g_map->held_map_object, held);
    EXPECT_EQ(held->rotation, (turn + 1) & 3);
    // Another choice lets go of the first clone and holds a new one.
    ASSERT_TRUE(select(bar, PLACE_LIST, 0));
    ASSERT_NE(g_map->held_map_object, nullptr);
    EXPECT_EQ(g_map->held_map_object->id, benches[0]->id);
    EXPECT_EQ(g_map->held_map_object->rotation, benches[0]->rotation) << "a fresh clone, unturned";

    // The map's click places it and charges its price; the slot is then empty.
    const i32 placed_before = static_cast<i32>(cListNode::count_list(g_mall->map_objects));
    click_map_at(5, 5);
    EXPECT_EQ(g_map->held_map_object, nullptr);
    EXPECT_EQ(static_cast<i32>(cListNode::count_list(g_mall->map_objects)), placed_before + 1);
    EXPECT_EQ(g_mall->cash, 50000 - benches[0]->cost);

    // A second category's entry placed beside it.
    ASSERT_TRUE(select(bar, PLACE_FIRST_CATEGORY + 8));
    ASSERT_TRUE(select(bar, PLACE_LIST, 0));
    const i32 lamp_cost = entries(8)[0]->cost;
    click_map_at(7, 7);
    EXPECT_EQ(g_map->held_map_object, nullptr);
    EXPECT_EQ(g_mall->cash, 50000 - benches[0]->cost - lamp_cost);

    // A clone still held when the bar closes is deleted; nothing is charged for it.
    ASSERT_TRUE(select(bar, PLACE_LIST, 0));
    ASSERT_NE(g_map->held_map_object, nullptr);
    const i32 cash = g_mall->cash;
    close_bar(bar);
    EXPECT_EQ(g_map->held_map_object, nullptr);
    EXPECT_EQ(g_mall->cash, cash);
    EXPECT_EQ(static_cast<i32>(cListNode::count_list(g_mall->map_objects)), placed_before + 2);
}

TEST_F(cPlaceObjectBarTest, ClosingRecomputesTheSecurityAndTheAppealThatTheSceneryFeeds) {
    walkway(2, 2, 12, 12);
    g_map->floor_tiles_built = 121;
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(select(bar, PLACE_FIRST_CATEGORY + 5)); // fountains: appeal
    ASSERT_TRUE(select(bar, PLACE_LIST, 0));
    click_map_at(4, 4);
    ASSERT_TRUE(select(bar, PLACE_FIRST_CATEGORY + 10)); // a camera: security
    ASSERT_TRUE(select(bar, PLACE_LIST, 0));
    click_map_at(8, 8);
    ASSERT_EQ(cListNode::count_list(g_mall->map_objects), 2u) << "both placed";
    g_mall->appeal = -12345;
    g_mall->security = -12345;
    close_bar(bar);
    EXPECT_NE(g_mall->appeal, -12345);
    EXPECT_EQ(g_mall->security, static_cast<i32>(0.25 / (121 * 0.04) * 100.0)) << "one camera, no guards";
}

TEST_F(cPlaceObjectBarTest, ABarOpenAtTheEndOfAGameLeavesNothingBehindForTheNext) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(select(bar, PLACE_FIRST_CATEGORY + 12));
    ASSERT_TRUE(select(bar, PLACE_LIST, 0));
    ASSERT_NE(g_map->held_map_object, nullptr);
    ASSERT_NE(g_place_object_strings, nullptr);
    // The game ends with the bar open: the view takes it along without its closing.
    close_game_screen();
    EXPECT_EQ(g_place_object_strings, nullptr);
    EXPECT_EQ(g_place_preview_camera, nullptr);
    EXPECT_EQ(g_place_preview_light, nullptr);
    for (cTexture* t : g_place_object_textures) EXPECT_EQ(t, nullptr) << "a backdrop outliving the game";
    // The next game's bar opens on the category last shown.
    ASSERT_TRUE(open_game_screen(nullptr, nullptr, false));
    bar = open_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(g_place_category, 12);
    EXPECT_EQ(g_map->held_map_object, nullptr);
    close_bar(bar);
    EXPECT_EQ(g_place_object_strings, nullptr);
}

std::string tip_of(cDialog* d, i32 x, i32 y) {
    remove_tooltip();
    PlaceObjectProc(d, GWM_TOOLTIP, x, y);
    return g_app->tooltip && g_app->tooltip->text ? g_app->tooltip->text : "";
}

TEST_F(cPlaceObjectBarTest, TheTipsNameTheControlsAndTheReadoutRows) {
    cDialog* bar = open_bar();
    ASSERT_NE(bar, nullptr);
    set_focus_window(g_game_view);
    for (i32 id :
         {PLACE_FIRST_CATEGORY, PLACE_FIRST_CATEGORY + 10, PLACE_ROTATE_LEFT, PLACE_LIST, BAR_CLOSE}) {
        const Rect& b = bar->get_child(id)->screen_rect;
        EXPECT_EQ(tip_of(bar, b.left + 3, b.top + 3), g_place_object_strings->get(id)) << id;
        EXPECT_NE(tip_of(bar, b.left + 3, b.top + 3), "(null)") << id;
    }
    const struct {
        i32 y, id; // -1: no tip
    } rows[] = {{469, -1}, {470, PLACE_TIP_READ_PRICE}, {496, PLACE_TIP_READ_PRICE},
                {499, -1}, {502, PLACE_TIP_READ_CASH},  {536, PLACE_TIP_READ_CASH},
                {538, -1}};
    for (const auto& r : rows)
        EXPECT_EQ(tip_of(bar, 700, r.y), r.id < 0 ? "" : g_place_object_strings->get(r.id)) << r.y;
    // Under a modal screen (the focus elsewhere) the bar shows no tip.
    set_focus_window(g_root_window);
    EXPECT_FALSE(PlaceObjectProc(bar, GWM_TOOLTIP, 700, 480));
    set_focus_window(g_game_view);
}

} // namespace

// Laying floor tiles, blocked tiles, and the floor commands.
#include "support/world_fixture.h"
#include "world/floor_tools.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "engine/render/line_list_node.h"
#include "strings/messages_ids.h"

namespace {

using FloorTools = cWorldTest;

} // namespace

TEST_F(FloorTools, LayingOnPavementChargesAndCounts) {
    mall->cash = 1000;
    // The result is the price charged: 10 for a new texture, 0 when nothing had to be paid. Here
    // cash, the monthly construction total and the built area must all move with it.
    EXPECT_EQ(place_floor_tile(5, 5, TILE_KIND_WALKWAY, true, false), 10);
    const cTile* t = map->tile(5, 5, 1);
    EXPECT_EQ(t->kind, TILE_KIND_WALKWAY);
    EXPECT_EQ(t->floor_texture, get_texture("tiles/floor_02.tex", 1));
    EXPECT_EQ(mall->cash, 990);
    EXPECT_EQ(g_month_construction, 10);
    EXPECT_EQ(map->floor_tiles_built, 1);
    // The same texture again: free, and the area stays.
    EXPECT_EQ(place_floor_tile(5, 5, TILE_KIND_WALKWAY, true, false), 0);
    EXPECT_EQ(mall->cash, 990);
    EXPECT_EQ(map->floor_tiles_built, 1);
    // The mall's chosen floor look is laid and paid for.
    mall->floor_texture = get_texture("tiles/floor_05.tex", 1);
    // A new look on a tile that is already walkway costs the full 10 again, but the area stays at
    // 1 because no tile was added.
    EXPECT_EQ(place_floor_tile(5, 5, TILE_KIND_WALKWAY, true, false), 10);
    EXPECT_EQ(map->tile(5, 5, 1)->floor_texture, mall->floor_texture);
    EXPECT_EQ(map->floor_tiles_built, 1);
}

// The result alone does not tell whether a tile was laid: 0 comes back both for a forced, unpaid
// tile and for a cell on floor 2 with no walkway under it. Each case therefore gives the outcome
// separately in laid. A result of -1 marks the outer ring and too little cash.
TEST_F(FloorTools, RefusalsAndTheirResults) {
    struct Case {
        const char* name;
        i32 x, z, floor;
        bool pay, force;
        i32 cash;
        i32 result;
        bool laid;
    };
    const Case cases[] = {
        {"outer ring", 0, 5, 1, false, false, 1000, -1, false},
        {"outer ring forced", 0, 5, 1, false, true, 1000, 0, true},
        {"no money", 5, 5, 1, true, false, 9, -1, false},
        {"above empty", 5, 5, 2, false, false, 1000, 0, false},
        {"above empty forced", 5, 5, 2, false, true, 1000, 0, true},
        {"above pavement", 7, 7, 2, false, false, 1000, 0, false},
        {"above walkway", 3, 3, 2, true, false, 1000, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->new_empty_mall();
        // The one walkway tile, at 3, 3 on floor 1, is what lets the last case build above it.
        // Pavement at 7, 7 does not carry a floor 2 tile.
        picture("@floor 1 3 3\n#\n");
        map->add_floor();
        map->current_floor = static_cast<u8>(c.floor);
        mall->cash = c.cash;
        g_world_log.no_money = 0;
        // The state before the call is noted so that laid means this call made the walkway. The
        // pointer is tested first because a cell may have no tile.
        const bool before =
            map->tile(c.x, c.z, c.floor) && map->tile(c.x, c.z, c.floor)->kind == TILE_KIND_WALKWAY;
        EXPECT_EQ(place_floor_tile(c.x, c.z, TILE_KIND_WALKWAY, c.pay, c.force), c.result);
        const cTile* t = map->tile(c.x, c.z, c.floor);
        EXPECT_EQ(!before && t && t->kind == TILE_KIND_WALKWAY, c.laid);
        EXPECT_EQ(g_world_log.no_money, c.cash < 10 ? 1 : 0);
        // The view goes back to floor 1 before the top floor is removed, so it is not left on a
        // floor that no longer exists.
        map->current_floor = 1;
        map->remove_top_floor();
    }
}

// A lift tile keeps its kind whatever is laid on it. An ordinary look is turned down with a result
// of 0 and no charge, while the blank texture is taken at the usual price of 10.
TEST_F(FloorTools, ALiftFootprintTakesOnlyTheBlankTexture) {
    g_blank_texture = get_texture("tex/blank.tex", 1);
    picture("@floor 1 5 5\nL\n");
    cTile* t = map->tile(5, 5, 1);
    cTexture* old = t->floor_texture;
    mall->cash = 1000;
    EXPECT_EQ(place_floor_tile(5, 5, TILE_KIND_WALKWAY, true, false), 0);
    EXPECT_EQ(t->floor_texture, old);
    EXPECT_EQ(mall->cash, 1000);
    // The blank texture is recognised by its pointer, so the mall's look must be the very object
    // held in g_blank_texture.
    mall->floor_texture = g_blank_texture;
    EXPECT_EQ(place_floor_tile(5, 5, TILE_KIND_WALKWAY, true, false), 10);
    EXPECT_EQ(t->floor_texture, g_blank_texture);
    EXPECT_EQ(t->kind, TILE_KIND_LIFT);
}

TEST_F(FloorTools, TexturesByKind) {
    EXPECT_EQ(floor_texture_for_kind(1), get_texture("tiles/floor_01.tex", 1));
    EXPECT_EQ(floor_texture_for_kind(4), get_texture("tiles/store.tex", 1));
    EXPECT_EQ(floor_texture_for_kind(2), get_texture("tiles/floor_02.tex", 1));
    // Until now the mall had no look of its own and kind 2 fell back to floor_02. With one chosen,
    // kind 2048 gets that look.
    mall->floor_texture = get_texture("tiles/floor_03.tex", 1);
    EXPECT_EQ(floor_texture_for_kind(2048), mall->floor_texture);
}

TEST_F(FloorTools, BlockedTileIsUnpaidAndBlocked) {
    map->add_floor();
    map->current_floor = 2;
    // Cash of 5 would not pay for a tile at 10, so this placement works only because nothing is
    // charged. The cell on floor 2 also has no walkway below it.
    mall->cash = 5;
    cTile* t = place_blocked_floor_tile(9, 9, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, TILE_KIND_OUTSIDE);
    EXPECT_TRUE(t->flags & TILE_BLOCKED);
    EXPECT_EQ(mall->cash, 5);
    EXPECT_FALSE(t->is_walkable());
}

// The question comes up only when the view is on the top floor, and a floor is added only on a
// yes. With three floors a plain notice replaces the question, so even an answer of 1 adds
// nothing.
TEST_F(FloorTools, AskAddFloor) {
    struct Case {
        const char* name;
        i32 floors, current, answer;
        std::vector<i32> boxes;
        i32 floors_after;
    };
    const Case cases[] = {
        {"lower floor", 2, 1, 1, {}, 2},
        {"top, yes", 1, 1, 1, {MSG_ADD_FLOOR_QUESTION}, 2},
        {"top, no", 2, 2, 0, {MSG_ADD_FLOOR_QUESTION}, 2},
        {"third floor", 3, 3, 1, {MSG_NO_MORE_FLOORS}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->new_empty_mall();
        while (map->floor_count < c.floors) map->add_floor();
        map->current_floor = static_cast<u8>(c.current);
        g_world_log.boxes.clear();
        g_world_log.box_kinds.clear();
        g_world_log.answer = c.answer;
        ask_add_floor();
        EXPECT_EQ(g_world_log.boxes, c.boxes);
        // The lower floor case opens no box, so there is no first entry to read.
        if (!c.boxes.empty()) {
            EXPECT_EQ(g_world_log.box_kinds[0], c.boxes[0] == MSG_NO_MORE_FLOORS ? MSGBOX_OK : MSGBOX_NO_YES);
        }
        EXPECT_EQ(map->floor_count, c.floors_after);
    }
}

TEST_F(FloorTools, AFloorThatCameWhileTheQuestionWasOpenIsNotAddedTwice) {
    // The box runs the game's frames while it is open; here a floor comes meanwhile.
    g_world_services.message_box = [](i32, i32 text_id, const char*) -> i32 {
        g_world_log.boxes.push_back(text_id);
        // The lambda captures nothing and cannot reach the fixture's map, so it goes through the
        // global g_map.
        g_map->add_floor();
        return 1;
    };
    ask_add_floor();
    EXPECT_EQ(g_world_log.boxes, std::vector<i32>{MSG_ADD_FLOOR_QUESTION});
    // The count is 2 and not 3: the floor from inside the box is there, and the yes that follows
    // must not add another.
    EXPECT_EQ(map->floor_count, 2);
}

TEST_F(FloorTools, ChangeFloorView) {
    map->add_floor();
    EXPECT_TRUE(change_floor_view(BUTTON_FLOOR_UP_PANEL));
    EXPECT_EQ(map->current_floor, 2);
    // Already on the top floor, so the view stays at 2, yet the button still counts as handled.
    EXPECT_TRUE(change_floor_view(BUTTON_FLOOR_UP_BAR));
    EXPECT_EQ(map->current_floor, 2);
    EXPECT_TRUE(change_floor_view(7529));
    EXPECT_EQ(map->current_floor, 1);
    // The grid moves with the view, so its height is read after the return to floor 1.
    ASSERT_NE(map->grid_node, nullptr);
    EXPECT_FLOAT_EQ(map->grid_node->points[0].position.y, 0.05f);
}

TEST_F(FloorTools, TheBuiltAreaFollowsTheMallFloorBothWays) {
    mall->cash = 100000;
    // Five tiles in one row, z from 5 to 9, give an area of 5.
    for (i32 z = 5; z < 10; ++z) place_floor_tile(5, z, TILE_KIND_WALKWAY, true, false);
    EXPECT_EQ(map->floor_tiles_built, 5);
    place_blocked_floor_tile(20, 20, 1); // a placeholder is no mall floor
    EXPECT_EQ(map->floor_tiles_built, 5);
    // Lay and clear again and again: the area does not creep up.
    for (int round = 0; round < 3; ++round) {
        // Clearing must take off exactly what laying added, one per tile, or the count would drift
        // from round to round.
        for (i32 z = 5; z < 10; ++z) map->clear_tile(5, z, 1);
        EXPECT_EQ(map->floor_tiles_built, 0);
        for (i32 z = 5; z < 10; ++z) place_floor_tile(5, z, TILE_KIND_WALKWAY, true, false);
        EXPECT_EQ(map->floor_tiles_built, 5);
    }
    map->new_empty_mall();
    EXPECT_EQ(map->floor_tiles_built, 0);
}

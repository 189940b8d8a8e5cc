// Scripted build sequences of every tool: money, tiles, lists and undo.
#include "construction_fixture.h"

#include "world/event_object.h"
#include "world/floor_tools.h"
#include "strings/messages_ids.h"

#include <functional>

namespace {

using FloorAreas = cConstructionTest;
using MapObjects = cConstructionTest;
using Atriums = cConstructionTest;
using Entrances = cConstructionTest;
using Specials = cConstructionTest;
using Lifts = cConstructionTest;
using Demolition = cConstructionTest;

// Gives -1 when no undo is pending. For a floor area the number reads as floor x 100000 + cost, so
// 100120 is floor 1 and a cost of 120.
i32 pending_int_target() {
    return g_undo_action ? undo_int_value(g_undo_action->target) : -1;
}

} // namespace

// ---- Floor areas ----

TEST_F(FloorAreas, ARectangleOfOutsideGroundAndItsUndo) {
    // Both corners belong to the rectangle: 3 by 4 cells at 10 each make the 120 below.
    build_floor_area(5, 5, 7, 8, TILE_KIND_WALKWAY);
    EXPECT_EQ(mall->cash, 1000000 - 120);
    EXPECT_EQ(pending_int_target(), 100120);
    EXPECT_EQ(kind(6, 6), TILE_KIND_WALKWAY);
    EXPECT_EQ(map->floor_tiles_built, 12);
    expect_consistent();
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, 1000000);
    // The refund must also leave the month's construction figure, not just come back as cash.
    EXPECT_EQ(g_month_construction, 0);
    for (i32 x = 5; x <= 7; ++x)
        for (i32 z = 5; z <= 8; ++z) {
            EXPECT_EQ(kind(x, z), TILE_KIND_OUTSIDE);
            EXPECT_EQ(map->tile(x, z, 1)->floor_texture, get_texture("tiles/pavement.tex", 1));
        }
    EXPECT_EQ(map->floor_tiles_built, 0);
    expect_consistent();
}

TEST_F(FloorAreas, AnUndoOfALargeAmountRefundsItOnItsOwnFloor) {
    // An area that cost more than 100000 (the whole of a large floor) is undone on its floor with
    // its whole cost back.
    build_floor_area(5, 5, 7, 8, TILE_KIND_WALKWAY);
    set_cash(0);
    // The undo is called directly with a made-up cost, so no huge floor has to be built. Read as
    // floor x 100000 + cost, floor 1 with 150000 would equal floor 2 with 50000; the target has to
    // keep the two apart.
    EXPECT_EQ(undo_floor_area(undo_int_target(1, 150000)), 1);
    EXPECT_EQ(mall->cash, 150000);
    EXPECT_EQ(kind(6, 6), TILE_KIND_OUTSIDE);
    EXPECT_EQ(map->floor_tiles_built, 0);
    expect_consistent();
}

TEST_F(FloorAreas, StoreInteriorsAndTheOuterRingCostNothing) {
    picture("@floor 1 5 5\nSS\nSS\n");
    build_floor_area(5, 5, 6, 6, TILE_KIND_WALKWAY);
    EXPECT_EQ(mall->cash, 1000000);
    // Floor 1 with a cost of 0: an area that changed nothing still leaves an undo pending, and
    // running it must not touch the store cells.
    EXPECT_EQ(pending_int_target(), 100000);
    EXPECT_EQ(kind(5, 5), TILE_KIND_STORE);
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(kind(5, 5), TILE_KIND_STORE);
    EXPECT_EQ(mall->cash, 1000000);
    // Row 0 and column 0 are road: refused.
    build_floor_area(0, 0, 1, 1, TILE_KIND_WALKWAY);
    // Three of the four cells lie in row 0 or column 0, so just (1, 1) is built and paid for.
    EXPECT_EQ(pending_int_target(), 100010);
    EXPECT_EQ(kind(0, 0), TILE_KIND_OUTSIDE);
    EXPECT_EQ(kind(1, 1), TILE_KIND_WALKWAY);
}

TEST_F(FloorAreas, UpperFloorsSkipAtriumsAndEmptyCellsAndUndoRemovesTheTiles) {
    // A line of the picture is one x and its characters run along z, so the A stands at (5, 7).
    picture("@floor 1 5 5\n##A\n###\n");
    map->add_floor();
    map->current_floor = 2;
    // Row 7 has no floor below; (5, 7) lies over the atrium.
    build_floor_area(5, 5, 7, 7, TILE_KIND_WALKWAY);
    // Of the 9 cells, the three of row 7 and the one over the atrium are skipped, which leaves 5
    // at 10 each.
    EXPECT_EQ(mall->cash, 1000000 - 50);
    EXPECT_EQ(pending_int_target(), 200050);
    EXPECT_EQ(map->tile(5, 7, 2), nullptr);
    EXPECT_EQ(map->tile(7, 5, 2), nullptr);
    EXPECT_EQ(kind(6, 6, 2), TILE_KIND_WALKWAY);
    // The player looks at floor 1 when pressing 'U': floor 2 is undone, floor 1 stays in view.
    map->current_floor = 1;
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(map->current_floor, 1);
    // On an upper floor the undo takes the tile itself away, where on floor 1 it turns back into
    // outside ground.
    EXPECT_EQ(map->tile(6, 6, 2), nullptr);
    EXPECT_EQ(kind(6, 6, 1), TILE_KIND_WALKWAY);
    EXPECT_EQ(mall->cash, 1000000);
    EXPECT_EQ(static_cast<i64>(mall->cash), opening + g_ledger.net);
}

TEST_F(FloorAreas, MoneyRunningOutInsideTheRectangle) {
    // Three cells at 10 fit into 35 and the fourth, (5, 8), does not. The pending undo must hold
    // the 30 really spent and not the 50 of the whole rectangle, or it would give back too much.
    set_cash(35);
    build_floor_area(5, 5, 5, 9, TILE_KIND_WALKWAY);
    EXPECT_EQ(mall->cash, 5);
    EXPECT_EQ(pending_int_target(), 100030);
    EXPECT_EQ(kind(5, 8), TILE_KIND_OUTSIDE);
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, 35);
    expect_consistent();
}

// ---- Map objects ----

TEST_F(MapObjects, FootprintsBySizeAndRotation) {
    walkway(1, 5, 5, 20, 25);
    struct Case {
        const char* name;
        i32 id, rotation;
        std::vector<std::pair<i32, i32>> cells;
    };
    // The long bench shows the direction: at rotation 0 its three cells run along z, at rotation 1
    // along x.
    const Case cases[] = {
        {"bench", 11, 0, {{10, 20}}},
        {"long bench turned", 14, 1, {{10, 20}, {11, 20}, {12, 20}}},
        {"long bench", 14, 0, {{10, 20}, {10, 21}, {10, 22}}},
        {"two by two", 52, 0, {{10, 20}, {10, 21}, {11, 20}, {11, 21}}},
        {"three by three",
         53,
         0,
         {{10, 20}, {10, 21}, {10, 22}, {11, 20}, {11, 21}, {11, 22}, {12, 20}, {12, 21}, {12, 22}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const i32 before = mall->cash;
        cMapObject* o = map_object(c.id, 10, 20, c.rotation);
        ASSERT_TRUE(place_map_object(o));
        EXPECT_EQ(mall->cash, before - o->cost);
        // The counted window is one cell wider on each side than the largest footprint, 10 to 12
        // by 20 to 22, so a cell marked next to the object fails the count as well.
        i32 marked = 0;
        for (i32 x = 9; x <= 13; ++x)
            for (i32 z = 19; z <= 23; ++z) marked += kind(x, z) == TILE_KIND_MAP_OBJECT;
        EXPECT_EQ(marked, static_cast<i32>(c.cells.size()));
        for (auto [x, z] : c.cells) EXPECT_EQ(map->tile(x, z, 1)->occupant, o);
        expect_consistent();
        ASSERT_TRUE(undo_last_action());
        // Undoing a placing gives the whole cost back and empties the list, so the next case
        // starts on the same bare floor with a new object.
        EXPECT_EQ(mall->cash, before);
        EXPECT_EQ(kind(10, 20), TILE_KIND_WALKWAY);
        EXPECT_EQ(mall->map_objects, nullptr);
        expect_consistent();
    }
}

TEST_F(MapObjects, SubCellsAndRemovalWithItsUndo) {
    walkway(1, 5, 5, 10, 10);
    cMapObject* bench = map_object(11, 6, 6);
    cMapObject* pot = map_object(42, 7, 7);
    ASSERT_TRUE(place_map_object(bench));
    ASSERT_TRUE(place_map_object(pot));
    // The bench blocks its whole cell, while the pot blocks some subcells and leaves others, such
    // as number 0, free.
    EXPECT_EQ(map->tile(6, 6, 1)->full_block, 1);
    const cTile* t = map->tile(7, 7, 1);
    EXPECT_EQ(t->full_block, 0);
    EXPECT_EQ(t->subcells[5], 1);
    EXPECT_EQ(t->subcells[6], 1);
    EXPECT_EQ(t->subcells[0], 0);
    const i32 before = mall->cash;
    // A removal costs the fee of 10 and keeps the object for the undo: the same pot returns below
    // and the fee with it.
    remove_map_object(pot);
    EXPECT_EQ(mall->cash, before - 10);
    EXPECT_EQ(t->occupant, nullptr);
    EXPECT_EQ(t->kind, TILE_KIND_WALKWAY);
    // Undo from another floor: the object goes back on floor 1, the view stays.
    map->add_floor();
    map->current_floor = 2;
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(map->current_floor, 2);
    EXPECT_EQ(mall->cash, before);
    EXPECT_EQ(t->occupant, pot);
    // The blocked subcells must return together with the occupant; a tile that had its kind and
    // occupant back would otherwise still count as free there.
    EXPECT_EQ(t->subcells[5], 1);
    EXPECT_EQ(t->kind, TILE_KIND_MAP_OBJECT);
    expect_consistent();
}

TEST_F(MapObjects, AnUndoneRemovalWhoseCellsWereTakenGivesNoMoney) {
    walkway(1, 5, 5, 10, 10);
    cMapObject* bench = map_object(11, 6, 6);
    ASSERT_TRUE(place_map_object(bench));
    remove_map_object(bench);
    const i32 before = mall->cash;
    map->tile(6, 6, 1)->flags |= TILE_DIRT; // dirt fell on the freed cell
    // The undo answers true although the bench cannot go back on the dirty cell. The fee of the
    // removal stays paid, as nothing was put back.
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, before);
    EXPECT_EQ(mall->map_objects, nullptr);
    map->tile(6, 6, 1)->flags &= ~TILE_DIRT;
    expect_consistent();
}

TEST_F(MapObjects, RefusalsChangeNothing) {
    walkway(1, 5, 5, 10, 10);
    set_cash(50);
    cMapObject* bench = map_object(11, 6, 6);
    // A refused placing leaves the bench with the caller, which is why the same one can be moved,
    // tried again and deleted at the end.
    EXPECT_FALSE(place_map_object(bench));
    EXPECT_EQ(g_world_log.no_money, 1);
    set_cash(1000);
    // With 1000 in cash the money is no longer the reason, so this refusal comes from the ground
    // alone.
    bench->set_position(2, 2, 1); // outside ground
    EXPECT_FALSE(place_map_object(bench));
    EXPECT_EQ(mall->cash, 1000);
    delete bench;
    expect_consistent();
}

// ---- Atriums ----

TEST_F(Atriums, OnOutsideGroundWithTheAdvertisingQuestionAndItsUndo) {
    cAtrium* a = atrium(1, 5, 5);
    ASSERT_TRUE(place_atrium(a));
    EXPECT_EQ(mall->cash, 1000000 - find_atrium_template(1)->cost);
    // Outside ground under the atrium sets this flag and gives the cells a new floor texture; the
    // undo has to bring the pavement texture back.
    EXPECT_EQ(a->on_pavement, 1);
    EXPECT_EQ(map->tile(9, 9, 1)->floor_texture, get_texture("tiles/floor_24.tex", 1));
    EXPECT_EQ(kind(14, 14), TILE_KIND_ATRIUM);
    EXPECT_EQ(map->tile(5, 5, 1)->full_block, 1); // a corner
    ASSERT_NE(a->decoration, nullptr);
    // The centrepiece is checked as a range, 50 to 52, and not as one fixed id.
    EXPECT_GE(a->centrepiece_id, 50);
    EXPECT_LE(a->centrepiece_id, 52);
    ASSERT_EQ(g_world_log.boxes.size(), 1u);
    EXPECT_EQ(g_world_log.boxes[0], MSG_ADVERTISE_QUESTION);
    EXPECT_EQ(g_world_log.box_kinds[0], MSGBOX_NO_YES);
    expect_consistent();
    ASSERT_TRUE(undo_last_action());
    // The refund is the full cost, and the blocked corner is freed along with the floor.
    EXPECT_EQ(mall->cash, 1000000);
    EXPECT_EQ(mall->atriums, nullptr);
    EXPECT_EQ(kind(9, 9), TILE_KIND_OUTSIDE);
    EXPECT_EQ(map->tile(9, 9, 1)->floor_texture, get_texture("tiles/pavement.tex", 1));
    EXPECT_EQ(map->tile(5, 5, 1)->full_block, 0);
    expect_consistent();
}

TEST_F(Atriums, AllMallFloorKeepsItsTexturesAndTheTutorialAsksNothing) {
    g_tutorial_mode = 1;
    walkway(1, 5, 5, 14, 14);
    cAtrium* a = atrium(2, 5, 5);
    ASSERT_TRUE(place_atrium(a));
    EXPECT_EQ(a->on_pavement, 0);
    // On a site that is mall floor throughout, the cells keep the texture they had, unlike on
    // outside ground.
    EXPECT_EQ(map->tile(9, 9, 1)->floor_texture, get_texture("tiles/floor_02.tex", 1));
    EXPECT_TRUE(g_world_log.boxes.empty());
    // Demolished and put back: the mall ends 10 richer than after the placing less the fee.
    const i32 placed = mall->cash;
    remove_atrium(a);
    EXPECT_EQ(mall->cash, placed - 10);
    EXPECT_EQ(kind(9, 9), TILE_KIND_WALKWAY);
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, placed);
    EXPECT_EQ(kind(9, 9), TILE_KIND_ATRIUM);
    // The undo puts back the very object that was removed, not a copy.
    EXPECT_EQ(mall->atriums, a);
    expect_consistent();
}

TEST_F(Atriums, UpperFloorsNeedMallFloorAndAFreeFloorAbove) {
    walkway(1, 5, 5, 14, 14);
    // Floor 2 ends at z = 13, one column short of the ten that the atrium needs from z = 5.
    walkway(2, 5, 5, 14, 13);
    map->current_floor = 2;
    cAtrium* a = atrium(1, 5, 5, 2);
    EXPECT_FALSE(place_atrium(a)); // column 14 of floor 2 is not mall floor
    map->current_floor = 1;
    a->set_position(5, 5, 1);
    EXPECT_FALSE(place_atrium(a)); // floor 2 above holds mall floor
    EXPECT_EQ(mall->cash, 1000000);
    // Fills the missing column, so that the same atrium now fits on floor 2, with no floor above
    // it.
    walkway(2, 5, 14, 14, 14);
    map->current_floor = 2;
    a->set_position(5, 5, 2);
    ASSERT_TRUE(place_atrium(a));
    EXPECT_EQ(kind(5, 5, 2), TILE_KIND_ATRIUM);
    // The atrium takes cells on its own floor and leaves the walkway of the floor below as it is.
    EXPECT_EQ(kind(5, 5, 1), TILE_KIND_WALKWAY);
    map->current_floor = 1;
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(kind(5, 5, 2), TILE_KIND_WALKWAY);
    EXPECT_EQ(map->current_floor, 1);
    expect_consistent();
}

TEST_F(Atriums, ARunningEventDecoratesTheNewAtrium) {
    // The simulation's answer: the event of the month runs; it decorates every atrium.
    static i32 calls = 0;
    calls = 0;
    g_world_services.atrium_placed = [](cMall* m) {
        ++calls;
        for (cListNode* n = m->atriums; n; n = n->next)
            static_cast<cAtrium*>(n)->set_event_decoration(m->map, 60);
    };
    cAtrium* a = atrium(1, 5, 5);
    ASSERT_TRUE(place_atrium(a));
    EXPECT_EQ(calls, 1);
    // The hook's decoration, id 60, is the one that stands at the end, while the centrepiece id
    // from the placing is kept. The decoration costs nothing on top of the atrium.
    ASSERT_NE(a->decoration, nullptr);
    EXPECT_EQ(a->decoration->id, 60);
    EXPECT_NE(a->centrepiece_id, 0); // chosen once, for the event's end
    EXPECT_EQ(mall->cash, 1000000 - find_atrium_template(1)->cost);
}

// ---- Entrances ----

TEST_F(Entrances, OpeningAndClosingTheOuterWall) {
    picture("@floor 1 5 10\n###\n###\n@wall 5 10 2\n");
    cEntrance* e = entrance(1, 5, 10, 0); // stands in side 2
    ASSERT_TRUE(place_entrance(e));
    EXPECT_EQ(mall->cash, 1000000 - 1500);
    EXPECT_EQ(kind(5, 10), TILE_KIND_ENTRANCE);
    // A wall is stored on both cells it separates: side 2 of (5, 10) is side 0 of (5, 9). An
    // entrance has to open both and its removal has to close both, or the two cells would
    // disagree.
    EXPECT_FALSE(map->tile(5, 10, 1)->flags & TILE_WALL_2);
    EXPECT_FALSE(map->tile(5, 9, 1)->flags & TILE_WALL_0);
    expect_consistent();
    remove_entrance(e);
    EXPECT_EQ(mall->cash, 1000000 - 1510);
    EXPECT_TRUE(map->tile(5, 10, 1)->flags & TILE_WALL_2);
    EXPECT_TRUE(map->tile(5, 9, 1)->flags & TILE_WALL_0);
    expect_consistent();
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, 1000000 - 1500);
    // The undo puts the same entrance back and opens the wall again; the fee of 10 returns.
    EXPECT_EQ(mall->entrances, e);
    EXPECT_FALSE(map->tile(5, 10, 1)->flags & TILE_WALL_2);
    expect_consistent();
    // Undoing a placing gives the cost back and deletes it.
    cEntrance* f = entrance(2, 6, 10, 0);
    // Gives the second entrance an outer wall of its own at (6, 10), which must be standing again
    // after the undo.
    picture("@wall 6 10 2\n");
    ASSERT_TRUE(place_entrance(f));
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, 1000000 - 1500);
    EXPECT_TRUE(map->tile(6, 10, 1)->flags & TILE_WALL_2);
    expect_consistent();
}

// ---- Specials ----

TEST_F(Specials, ATurnedSpecialAndItsAccessCell) {
    walkway(1, 5, 5, 20, 20);
    cSpecial* sp = special(2, 3, 700, 10, 10, 1);
    sp->anchor_dz = -1; // the access cell beside the counter
    ASSERT_TRUE(special_site_ok(sp));
    ASSERT_TRUE(place_special(sp, true));
    EXPECT_EQ(mall->cash, 1000000 - 700);
    i32 marked = 0;
    // The window leaves room around the footprint, x from 10 to 12 and z from 10 to 11, so that
    // cells marked outside it are counted too.
    for (i32 x = 8; x <= 14; ++x)
        for (i32 z = 8; z <= 14; ++z) marked += kind(x, z) == TILE_KIND_SPECIAL;
    EXPECT_EQ(marked, 6); // 3 rows by 2 columns
    EXPECT_EQ(kind(10, 11), TILE_KIND_SPECIAL);
    EXPECT_EQ(kind(12, 11), TILE_KIND_SPECIAL);
    EXPECT_EQ(kind(13, 11), TILE_KIND_WALKWAY);
    // Rotation 1: the access cell is (x + b, y + sx - a - 1) = (9, 11).
    EXPECT_EQ(sp->anchor_x, 9);
    EXPECT_EQ(sp->anchor_z, 11);
    EXPECT_EQ(kind(9, 11), TILE_KIND_DOOR);
    expect_consistent();
    remove_special(sp);
    EXPECT_EQ(mall->cash, 1000000 - 710);
    EXPECT_EQ(kind(9, 11), TILE_KIND_WALKWAY);
    EXPECT_EQ(kind(10, 11), TILE_KIND_WALKWAY);
    // The access cell lies outside the footprint but points to its special, so the removal has to
    // clear that pointer as well as the kind.
    EXPECT_EQ(map->tile(9, 11, 1)->owner_special, nullptr);
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, 1000000 - 700);
    EXPECT_EQ(kind(9, 11), TILE_KIND_DOOR);
    expect_consistent();
}

TEST_F(Specials, AccessCellsByRotation) {
    struct Case {
        i32 rotation, a, b, x, z;
    };
    // On 3 by 3 cells at (10, 10) the figures fit these rules. Rotation 0: (x + a, y + b).
    // Rotation 1: (x + b, y + 3 - a - 1), so 10 + 3 - 1 - 1 = 11. Rotation 2 counts both offsets
    // from the far corner: (12, 12). Rotation 3: (x + 3 - b - 1, y + a).
    const Case cases[] = {{0, 1, 2, 11, 12}, {1, 1, 2, 12, 11}, {2, 0, 0, 12, 12}, {3, 1, 2, 10, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        cSpecial* sp = special(3, 3, 0, 10, 10, c.rotation);
        sp->anchor_dx = c.a;
        sp->anchor_dz = c.b;
        // Left unset here because special_access_cell fills both.
        i32 x, z;
        special_access_cell(sp, &x, &z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(z, c.z);
        delete sp;
    }
}

TEST_F(Specials, OutsideGroundComesBackAndUndoingThePlacingRefundsTheCost) {
    picture("@floor 1 10 11\n##\n##\n");
    cSpecial* sp = special(3, 2, 400, 10, 10);
    sp->anchor_dz = 2; // access at (10, 12)
    ASSERT_TRUE(place_special(sp, true));
    // The footprint mixes outside ground at z = 10 with mall floor at z = 11. One outside cell is
    // enough to set the flag, and the removal then turns the whole footprint into outside ground.
    EXPECT_EQ(sp->on_outside_ground, 1);
    remove_special(sp);
    EXPECT_EQ(kind(10, 11), TILE_KIND_OUTSIDE); // was mall floor
    ASSERT_TRUE(undo_last_action());
    // The first undo put the special back and returned the fee; this direct call now takes back
    // the original placing, so the cash ends where it began.
    ASSERT_TRUE(undo_place_special(sp));
    EXPECT_EQ(mall->cash, 1000000);
    EXPECT_EQ(mall->specials, nullptr);
    expect_consistent();
}

// ---- Lifts ----

TEST_F(Lifts, TheAddFloorQuestion) {
    walkway(1, 8, 8, 14, 14);
    struct Case {
        i32 answer;
        bool placed;
        i32 floors;
    };
    // The refusal comes first and must leave a single floor, from which the second case starts.
    // The checks after the loop look at what the second case placed.
    for (const Case& c : {Case{0, false, 1}, Case{1, true, 2}}) {
        SCOPED_TRACE(c.answer);
        g_world_log = WorldServiceLog{};
        // The answer has to be set after the log is replaced, because the new log brings its own
        // default.
        g_world_log.answer = c.answer;
        cLift* l = lift(1, 10, 10);
        EXPECT_EQ(place_lift(l), c.placed);
        ASSERT_FALSE(g_world_log.boxes.empty());
        EXPECT_EQ(g_world_log.boxes[0], MSG_ADD_FLOOR_QUESTION);
        EXPECT_EQ(map->floor_count, c.floors);
        EXPECT_EQ(map->current_floor, 1);
        if (!c.placed) delete l;
    }
    EXPECT_EQ(g_world_log.news, std::vector<i32>{MSG_FLOOR_ADDED});
    EXPECT_EQ(mall->cash, 1000000 - 2500);
    EXPECT_EQ(kind(10, 10, 1), TILE_KIND_LIFT);
    EXPECT_EQ(kind(10, 10, 2), TILE_KIND_LIFT);
    // The lift takes its cells on the floor above too, where they are blocked, so that floor has
    // to exist before the lift can stand.
    EXPECT_TRUE(map->tile(10, 10, 2)->flags & TILE_BLOCKED);
    EXPECT_EQ(kind(11, 9, 1), TILE_KIND_LIFT_ACCESS_C);
    EXPECT_EQ(kind(10, 9, 2), TILE_KIND_LIFT_ACCESS_C);
    expect_consistent();
    // Undone: the floor it added goes again.
    ASSERT_TRUE(undo_last_action());
    // The undo removes the floor because this lift added it, and gives back the 2500.
    EXPECT_EQ(map->floor_count, 1);
    EXPECT_EQ(mall->cash, 1000000);
    EXPECT_EQ(kind(10, 10, 1), TILE_KIND_WALKWAY);
    expect_consistent();
}

TEST_F(Lifts, StairsPlaceAtEveryRotation) {
    walkway(1, 5, 5, 16, 16);
    walkway(2, 5, 5, 16, 16);
    for (i32 rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        // A new lift for each turn: the undo at the end of the loop empties the list and frees the
        // cells for the next rotation.
        cLift* l = lift(1, 10, 10, rotation);
        ASSERT_TRUE(place_lift(l));
        EXPECT_EQ(mall->cash, 1000000 - 2500);
        // The lower access is looked up on floor 1 and the upper one on floor 2; both cells carry
        // the same kind.
        EXPECT_EQ(kind(l->access_c[0], l->access_c[1], 1), TILE_KIND_LIFT_ACCESS_C);
        EXPECT_EQ(kind(l->access_d[0], l->access_d[1], 2), TILE_KIND_LIFT_ACCESS_C);
        EXPECT_EQ(kind(10, 10, 1), TILE_KIND_LIFT);
        expect_consistent();
        ASSERT_TRUE(undo_last_action());
        EXPECT_EQ(mall->cash, 1000000);
        EXPECT_EQ(mall->lifts, nullptr);
        expect_consistent();
    }
}

TEST_F(Lifts, AFailedSiteTakesTheAddedFloorAwayAndTheTopFloorRefuses) {
    walkway(1, 8, 8, 14, 14);
    cLift* l = lift(1, 10, 10);
    picture("@floor 1 10 10\nM\n"); // a map-object cell in the footprint
    EXPECT_FALSE(place_lift(l));
    // A refusal at the site must leave the number of floors as it was, whatever the question led
    // to.
    EXPECT_EQ(map->floor_count, 1);
    map->add_floor();
    map->add_floor();
    map->current_floor = 3;
    // Empties the log of the first attempt, so that the box checked below can only come from the
    // top floor's refusal.
    g_world_log = WorldServiceLog{};
    l->set_position(12, 12, 3);
    EXPECT_FALSE(place_lift(l));
    EXPECT_EQ(g_world_log.boxes, std::vector<i32>{MSG_NO_MORE_FLOORS});
    EXPECT_EQ(map->current_floor, 3);
    delete l;
}

TEST_F(Lifts, AnElevatorShaftOverThreeFloors) {
    walkway(1, 8, 8, 14, 14);
    walkway(2, 8, 8, 14, 14);
    walkway(3, 8, 8, 14, 14);
    cLift* l = lift(3, 10, 10);
    ASSERT_TRUE(place_lift(l));
    // An elevator has one object on each floor, joined by above and below, so one placing puts
    // three into the list.
    ASSERT_EQ(cListNode::count_list(mall->lifts), 3u);
    ASSERT_NE(l->above, nullptr);
    ASSERT_NE(l->above->above, nullptr);
    cLift* middle = l->above;
    cLift* top = middle->above;
    EXPECT_EQ(middle->floor, 2);
    EXPECT_EQ(top->floor, 3);
    // The bottom part has car state 0 and the part above it 1.
    EXPECT_EQ(l->car_state, 0);
    EXPECT_EQ(middle->car_state, 1);
    EXPECT_EQ(kind(10, 11, 3), TILE_KIND_LIFT_ACCESS_C);
    expect_consistent();
    // Demolishing the middle one takes the lone ends with it, each for its fee.
    const i32 before = mall->cash;
    map->current_floor = 2;
    EXPECT_TRUE(demolish_at(10, 10, 2));
    EXPECT_EQ(mall->lifts, nullptr);
    // Three parts at 10 each. Without the middle, top and bottom would each be a single part with
    // no neighbour.
    EXPECT_EQ(mall->cash, before - 30);
    EXPECT_EQ(map->current_floor, 2);
    expect_consistent();
}

TEST_F(Lifts, UndoingAnElevatorTakesTheWholeShaftAndTheBottomLeavesTheRestLinked) {
    walkway(1, 8, 8, 14, 14);
    walkway(2, 8, 8, 14, 14);
    walkway(3, 8, 8, 14, 14);
    cLift* l = lift(3, 10, 10);
    ASSERT_TRUE(place_lift(l));
    map->current_floor = 3;
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->lifts, nullptr);
    // The shaft was paid for once, so the undo gives that one price back, even when called from
    // floor 3.
    EXPECT_EQ(mall->cash, 1000000);
    EXPECT_EQ(map->current_floor, 3);
    expect_consistent();
    map->current_floor = 1;
    l = lift(3, 10, 10);
    ASSERT_TRUE(place_lift(l));
    // Fetched before the removal, which takes l out of the shaft.
    cLift* middle = l->above;
    remove_lift(l);
    // Unlike the middle, the bottom leaves two parts that still join each other, so both stay. The
    // upper one of the pair keeps its link and the lower one loses the link to the part that went.
    EXPECT_EQ(cListNode::count_list(mall->lifts), 2u);
    EXPECT_EQ(middle->below, nullptr);
    EXPECT_NE(middle->above, nullptr);
    expect_consistent();
}

TEST_F(Lifts, ANewTopFloorExtendsTheShafts) {
    walkway(1, 8, 8, 14, 14);
    walkway(2, 8, 8, 14, 14);
    cLift* l = lift(3, 10, 10);
    ASSERT_TRUE(place_lift(l));
    EXPECT_EQ(cListNode::count_list(mall->lifts), 2u);
    map->current_floor = 2;
    g_world_log.answer = 1;
    // Answering yes adds floor 3 and the shaft grows into it, although no walkway was laid there.
    ask_add_floor();
    ASSERT_EQ(map->floor_count, 3);
    EXPECT_EQ(cListNode::count_list(mall->lifts), 3u);
    EXPECT_EQ(kind(10, 10, 3), TILE_KIND_LIFT);
    EXPECT_EQ(kind(10, 11, 3), TILE_KIND_LIFT_ACCESS_C);
    expect_consistent();
    // Taking the top floor away takes its elevator.
    map->remove_top_floor();
    EXPECT_EQ(cListNode::count_list(mall->lifts), 2u);
    // The part on floor 2 must drop its link to the part that went with the floor.
    EXPECT_EQ(l->above->above, nullptr);
    expect_consistent();
}

TEST_F(Lifts, TheCashIsCheckedAgainOnceTheAddFloorQuestionIsAnswered) {
    // The game's box runs frames while it is open: the clock pays out before the player answers.
    static i32 spent_meanwhile = 0;
    // Takes the place of the fixture's box: it logs the question, spends money while the box is
    // open and answers yes.
    g_world_services.message_box = [](i32, i32 text_id, const char*) -> i32 {
        g_world_log.boxes.push_back(text_id);
        charge(*g_mall, spent_meanwhile, MONEY_WAGES);
        return 1;
    };
    struct Case {
        const char* what;
        i32 spent;
        bool placed;
        i32 cash_after;
    };
    // The 3500 in hand cover the 2500 when the question is asked. Spending 1001 leaves 2499, one
    // short; spending 500 leaves 3000, which is enough.
    const Case cases[] = {
        {"too little left: refused", 1001, false, 3500 - 1001},
        {"enough left: placed", 500, true, 3500 - 500 - 2500},
    };
    walkway(1, 8, 8, 14, 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_cash(3500);
        // Replacing the log keeps the boxes, news and refusals of the case before out of the
        // counts below.
        g_world_log = WorldServiceLog{};
        spent_meanwhile = c.spent;
        cLift* l = lift(1, 10, 10); // stairs, 2500
        EXPECT_EQ(place_lift(l), c.placed);
        EXPECT_EQ(g_world_log.boxes, std::vector<i32>{MSG_ADD_FLOOR_QUESTION});
        EXPECT_EQ(g_world_log.no_money, c.placed ? 0 : 1);
        EXPECT_EQ(g_world_log.news, c.placed ? std::vector<i32>{MSG_FLOOR_ADDED} : std::vector<i32>{});
        EXPECT_EQ(mall->cash, c.cash_after);
        // The refusal comes before a floor remains added: one floor, no news of a new one and
        // nothing in the list of lifts.
        EXPECT_EQ(map->floor_count, c.placed ? 2 : 1);
        EXPECT_EQ(map->current_floor, 1);
        EXPECT_EQ(mall->lifts, c.placed ? l : nullptr);
        EXPECT_EQ(kind(10, 10), c.placed ? TILE_KIND_LIFT : TILE_KIND_WALKWAY);
        expect_consistent();
        if (c.placed) {
            EXPECT_EQ(l->added_floor, 1);
            // Takes the lift and its added floor away again, so the walkway is back for a later
            // case.
            ASSERT_TRUE(undo_last_action());
            EXPECT_EQ(map->floor_count, 1);
        } else {
            delete l;
        }
    }
}

TEST_F(Lifts, TheFloorALiftAddedTakesEverythingOnItWhenTheLiftIsUndone) {
    // What the sims are told: the special's visitors and the entrance's greeter.
    static std::vector<cListNode*> specials_gone;
    static std::vector<i32> greeters_gone; // x * 10000 + z * 10 + floor
    // The hooks capture nothing and so write to the static vectors above; these are emptied before
    // each case.
    g_world_services.special_removed = [](cListNode* sp) { specials_gone.push_back(sp); };
    g_world_services.remove_greeter_at = [](i32 x, i32 z, i32 f) {
        greeters_gone.push_back(x * 10000 + z * 10 + f);
    };
    struct Case {
        const char* what;
        // A pointer to the list's head in cMall, so that one loop can check five kinds of object,
        // each in its own list.
        cListNode* cMall::*list;
        std::function<cListNode*()> place; // on floor 2, at (18, 18)
    };
    const Case cases[] = {
        {"scenery", &cMall::map_objects,
         [this]() -> cListNode* {
             cMapObject* o = map_object(11, 18, 18, 0, 2);
             return place_map_object(o) ? o : nullptr;
         }},
        {"an atrium", &cMall::atriums,
         [this]() -> cListNode* {
             cAtrium* a = atrium(1, 18, 18, 2);
             return place_atrium(a) ? a : nullptr;
         }},
        {"an entrance", &cMall::entrances,
         [this]() -> cListNode* {
             cEntrance* e = entrance(1, 18, 18, 0);
             return place_entrance(e) ? e : nullptr;
         }},
        {"a special-event object", &cMall::event_objects,
         []() -> cListNode* {
             cEventObject* o = new cEventObject;
             o->size_x = 2;
             o->cost = 200;
             o->grid_x = o->grid_y = 18;
             return place_event_object(o) ? o : nullptr;
         }},
        {"a special", &cMall::specials,
         [this]() -> cListNode* {
             cSpecial* sp = special(2, 2, 700, 18, 18);
             sp->anchor_dz = -1;
             return place_special(sp, true) ? sp : nullptr;
         }},
    };
    walkway(1, 5, 5, 30, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        specials_gone.clear();
        greeters_gone.clear();
        g_world_log.answer = 1;
        cLift* l = lift(1, 10, 10);
        ASSERT_TRUE(place_lift(l));
        ASSERT_EQ(map->floor_count, 2);
        // The area starts at 16, clear of the lift at (10, 10), and is large enough for an atrium
        // from 18 to 27 and for the special's access cell at z = 17.
        walkway(2, 16, 16, 30, 30);
        // The entrance, the event object and the special are given no floor of their own above, so
        // floor 2 must be in view before place() runs.
        map->current_floor = 2;
        cListNode* o = c.place();
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(mall->*c.list, o);
        expect_consistent();
        // Read after the object was paid for, so that a refund of its cost would show in the
        // comparison below.
        const i32 cash = mall->cash;
        // The tutorial's checks undo the lift directly, past the object's pending undo.
        ASSERT_EQ(undo_place_lift(l), 1);
        EXPECT_EQ(map->floor_count, 1);
        EXPECT_EQ(map->current_floor, 1);
        EXPECT_EQ(mall->*c.list, nullptr);
        // The lift's cost comes back; what stood on the floor leaves without money.
        EXPECT_EQ(mall->cash, cash + 2500);
        // Its undo went with it: nothing is left to put back or take away.
        EXPECT_EQ(g_undo_action, nullptr);
        // From here on o serves as a pointer value to compare and is not followed, since its
        // object left with the floor.
        EXPECT_EQ(specials_gone,
                  c.list == &cMall::specials ? std::vector<cListNode*>{o} : std::vector<cListNode*>{});
        // For the entrance at (18, 18) on floor 2 this is 180182.
        EXPECT_EQ(greeters_gone, c.list == &cMall::entrances ? std::vector<i32>{18 * 10000 + 18 * 10 + 2}
                                                             : std::vector<i32>{});
        expect_consistent();
    }
}

TEST_F(Lifts, Escalators) {
    walkway(1, 8, 8, 14, 14);
    walkway(2, 8, 8, 14, 14);
    cLift* l = lift(2, 10, 10);
    ASSERT_TRUE(place_lift(l));
    EXPECT_EQ(mall->cash, 1000000 - 8000);
    // The escalator takes z = 10 and 11, with an access cell at each end: kind A on the lower
    // floor and kind B on the upper.
    EXPECT_EQ(kind(10, 9, 1), TILE_KIND_LIFT_ACCESS_A);
    EXPECT_EQ(kind(10, 12, 1), TILE_KIND_LIFT_ACCESS_A);
    EXPECT_EQ(kind(10, 9, 2), TILE_KIND_LIFT_ACCESS_B);
    EXPECT_EQ(kind(10, 11, 2), TILE_KIND_LIFT);
    expect_consistent();
    remove_lift(l);
    // The removal has to clear both floors, the access cells as well as the body.
    EXPECT_EQ(kind(10, 9, 2), TILE_KIND_WALKWAY);
    EXPECT_EQ(kind(10, 10, 1), TILE_KIND_WALKWAY);
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, 1000000 - 8000);
    EXPECT_EQ(kind(10, 10, 1), TILE_KIND_LIFT);
    expect_consistent();
}

// ---- Demolition ----

TEST_F(Demolition, ByKind) {
    walkway(1, 5, 5, 20, 20);
    cMapObject* bench = map_object(11, 6, 6);
    ASSERT_TRUE(place_map_object(bench));
    cAtrium* a = atrium(1, 8, 8);
    ASSERT_TRUE(place_atrium(a));
    // The special stands at (5, 18), beyond the atrium, which covers 8 to 17, so the demolitions
    // do not touch each other's cells.
    cSpecial* sp = special(2, 2, 300, 5, 18);
    sp->anchor_dx = 2; // access at (7, 18)
    ASSERT_TRUE(place_special(sp, true));
    picture("@floor 1 19 5\n12\n");
    const i32 before = mall->cash;
    struct Case {
        i32 x, z;
        bool answer;
        i32 fee;
    };
    // The answer and the fee are separate things: false stands for the outer ring, while true also
    // comes back where there was nothing to take away and nothing was charged.
    const Case cases[] = {
        {0, 5, false, 0},   // the road
        {49, 5, false, 0},  // the last row
        {48, 5, true, 0},   // pavement of the last inner row: nothing
        {19, 5, true, 0},   // lift access: nothing
        {6, 6, true, 10},   // the bench
        {12, 12, true, 10}, // the atrium
        {5, 18, true, 10},  // the special
        {20, 20, true, 10}, // bare floor
        {30, 30, true, 0},  // pavement without walls
    };
    i32 fees = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        EXPECT_EQ(demolish_at(c.x, c.z, 1), c.answer);
        // The fees add up over the cases, so each comparison also shows that a click without
        // effect took no money. The last sum is 40.
        fees += c.fee;
        EXPECT_EQ(mall->cash, before - fees);
        expect_consistent();
    }
    EXPECT_EQ(mall->map_objects, nullptr);
    EXPECT_EQ(mall->atriums, nullptr);
    EXPECT_EQ(mall->specials, nullptr);
    EXPECT_EQ(kind(20, 20), TILE_KIND_OUTSIDE);
}

TEST_F(Demolition, FloorUnderAnUpperFloorStays) {
    walkway(1, 5, 5, 10, 10);
    walkway(2, 5, 5, 6, 6);
    // The click answers true, but the tile carries floor 2, so it stays and costs nothing. The
    // upper tile goes for the fee.
    EXPECT_TRUE(demolish_at(5, 5, 1));
    EXPECT_EQ(kind(5, 5, 1), TILE_KIND_WALKWAY);
    EXPECT_EQ(mall->cash, 1000000);
    EXPECT_TRUE(demolish_at(5, 5, 2));
    EXPECT_EQ(map->tile(5, 5, 2), nullptr);
    EXPECT_EQ(mall->cash, 1000000 - 10);
    expect_consistent();
}

TEST_F(Demolition, TheTutorialRemovesOnlyKidRides) {
    walkway(1, 5, 5, 10, 10);
    cMapObject* bench = map_object(11, 6, 6);
    cMapObject* horse = map_object(71, 7, 7);
    ASSERT_TRUE(place_map_object(bench));
    ASSERT_TRUE(place_map_object(horse));
    // Switched on after the placings, so that only the demolition runs under the tutorial's rules.
    g_tutorial_mode = 1;
    EXPECT_FALSE(demolish_at(8, 8, 1)); // floor
    // True does not mean that something was removed: the bench still occupies its cell afterwards.
    // The bare floor answers false, and the kid ride is really taken away.
    EXPECT_TRUE(demolish_at(6, 6, 1));
    EXPECT_EQ(map->tile(6, 6, 1)->occupant, bench);
    EXPECT_TRUE(demolish_at(7, 7, 1));
    EXPECT_EQ(map->tile(7, 7, 1)->occupant, nullptr);
    expect_consistent();
}

TEST_F(Demolition, SpecialEventObjects) {
    walkway(1, 5, 5, 10, 10);
    cEventObject* o = new cEventObject;
    o->size_x = 2;
    o->cost = 200;
    o->grid_x = 6;
    o->grid_y = 6;
    set_cash(150);
    EXPECT_FALSE(place_event_object(o));
    EXPECT_EQ(g_world_log.no_money, 1);
    // The refused object is still the caller's and is placed again once the cash covers its cost
    // of 200.
    set_cash(1000);
    ASSERT_TRUE(place_event_object(o));
    EXPECT_EQ(kind(7, 6), TILE_KIND_EVENT_OBJECT);
    EXPECT_EQ(mall->cash, 800);
    EXPECT_TRUE(demolish_at(6, 6, 1));
    EXPECT_EQ(mall->cash, 790);
    EXPECT_EQ(mall->event_objects, nullptr);
    // This undo differs from the others: it keeps the demolition fee and charges the cost once
    // more, 790 - 200 = 590.
    ASSERT_TRUE(undo_last_action()); // back at its cost
    EXPECT_EQ(mall->cash, 590);
    EXPECT_EQ(mall->event_objects, o);
    expect_consistent();
    // Taking back the placing refunds nothing either and costs another 10, so 580 remain.
    ASSERT_TRUE(undo_place_event_object(o)); // taken away for the fee
    EXPECT_EQ(mall->cash, 580);
    EXPECT_EQ(kind(7, 6), TILE_KIND_WALKWAY);
    expect_consistent();
}

TEST_F(Demolition, AnUndoneDemolitionWhoseFloorWentPutsNothingBack) {
    struct Case {
        const char* what;
        cListNode* cMall::*list;
        std::function<cListNode*()> place;      // on floor 2, at (18, 18)
        // The removal runs through the function for the object's kind, so that the undo left
        // pending is the one for that kind.
        std::function<void(cListNode*)> remove; // the demolition, with its undo pending
    };
    const Case cases[] = {
        {"scenery", &cMall::map_objects,
         [this]() -> cListNode* {
             cMapObject* o = map_object(11, 18, 18, 0, 2);
             return place_map_object(o) ? o : nullptr;
         },
         [](cListNode* n) { remove_map_object(static_cast<cMapObject*>(n)); }},
        {"an atrium", &cMall::atriums,
         [this]() -> cListNode* {
             cAtrium* a = atrium(1, 18, 18, 2);
             return place_atrium(a) ? a : nullptr;
         },
         [](cListNode* n) { remove_atrium(static_cast<cAtrium*>(n)); }},
        {"an entrance", &cMall::entrances,
         [this]() -> cListNode* {
             cEntrance* e = entrance(1, 18, 18, 0);
             return place_entrance(e) ? e : nullptr;
         },
         [](cListNode* n) { remove_entrance(static_cast<cEntrance*>(n)); }},
        {"a special", &cMall::specials,
         [this]() -> cListNode* {
             cSpecial* sp = special(2, 2, 700, 18, 18);
             sp->anchor_dz = -1;
             return place_special(sp, true) ? sp : nullptr;
         },
         [](cListNode* n) { remove_special(static_cast<cSpecial*>(n)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same cells are free mall floor on the floor below.
        walkway(1, 5, 5, 30, 30);
        // Floor 2 went at the end of the case before, so it is laid again each time.
        walkway(2, 16, 16, 30, 30);
        map->current_floor = 2;
        cListNode* o = c.place();
        ASSERT_NE(o, nullptr);
        c.remove(o);
        ASSERT_EQ(mall->*c.list, nullptr);
        // Without a pending undo the rest would pass for the wrong reason, so its presence is
        // checked before the floor goes.
        ASSERT_NE(g_undo_action, nullptr);
        ASSERT_TRUE(map->remove_top_floor());
        // Read after the fee for the removal, so the comparison below catches the fee coming back
        // as well as a new charge.
        const i32 cash = mall->cash;
        // The undo is used up and answers true, yet the object must not drop to the free cells at
        // the same place on floor 1.
        EXPECT_TRUE(undo_last_action());
        EXPECT_EQ(mall->*c.list, nullptr);
        EXPECT_EQ(mall->cash, cash);
        EXPECT_EQ(map->current_floor, 1);
        expect_consistent();
    }
}

// The game state: defaults, spending and its warnings, value, rating, footprint scans and charges.
#include "support/fake_map_object.h"
#include "support/world_fixture.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"

#include <cstring>

namespace {

using MallTest = cWorldTest;

} // namespace

TEST_F(MallTest, NewGameDefaults) {
    cMall m;
    EXPECT_STREQ(m.name, "The Mall");
    EXPECT_STREQ(m.manager_name, "Kip Marlow");
    EXPECT_EQ(m.cash, 1000000);
    EXPECT_EQ(m.stores, nullptr);
    EXPECT_EQ(m.start_month, 0);
    // An x of -1 marks a point that has not been set.
    for (const Vector3& p : m.marker_points) EXPECT_EQ(p.x, -1);
    m.set_name("Elm Court");
    m.reset(); // into a used mall: the old names are freed (ASan would tell)
    EXPECT_STREQ(m.name, "The Mall");
    // A mall made or reset aside leaves the game in play and its map alone.
    EXPECT_EQ(g_map, map);
    EXPECT_EQ(g_mall, mall);
}

// A spend sends at most one warning, and only when it crosses a line. Going from 500 or more to
// below 500 gives 1106; otherwise, going from above zero to zero or less gives 1107. So 600 - 700
// crosses both lines but gives only 1106, 500 - 1 warns, and a mall already at 0 or in debt hears
// nothing more.
TEST_F(MallTest, SpendingWarnings) {
    struct Case {
        i32 from, amount;
        std::vector<i32> news;
    };
    const Case cases[] = {
        {1000, 600, {1106}}, {400, 100, {}},   {300, 400, {1107}}, {-100, 50, {}},
        {600, 700, {1106}},  {10, 10, {1107}}, {500, 0, {}},       {499, 499, {1107}},
        {1, 1, {1107}},      {0, 10, {}},      {500, 1, {1106}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " - " + std::to_string(c.amount));
        g_world_log.news.clear();
        // The cash is set directly, so only the spend below can send news.
        mall->cash = c.from;
        mall->spend(c.amount);
        EXPECT_EQ(mall->cash, c.from - c.amount);
        EXPECT_EQ(g_world_log.news, c.news);
    }
}

TEST_F(MallTest, EffectiveAppealByDifficulty) {
    mall->appeal = 50;
    // Indexed by difficulty: an appeal of 50 counts as 60 at 0, as itself at 1 and as 40 at 2.
    const i32 expected[] = {60, 50, 40};
    for (u8 d = 0; d < 3; ++d) {
        g_difficulty = d;
        EXPECT_EQ(mall->effective_appeal(), expected[d]);
    }
}

TEST_F(MallTest, ValueCountsFloorsAndWalls) {
    EXPECT_EQ(mall->compute_value(), 0); // all outside ground
    picture("@floor 1 5 5\n###\n@wall 5 5 0\n@floor 2 5 5\n#\n");
    // Four walkway tiles, and one wall held on two tiles.
    EXPECT_EQ(mall->compute_value(), 4 * 10 + 2 * 10);
    EXPECT_EQ(mall->value, 60);
    // The tile's own floor value replaces its usual 10, which lifts the total by 15, from 60 to
    // 75.
    map->tile(5, 7, 1)->floor_value = 25;
    EXPECT_EQ(mall->compute_value(), 75);
    // Objects are valued through this hook, and its 1000 is added on top of floors and walls.
    g_world_object_ops.object_value = [](const cMall*) { return 1000; };
    EXPECT_EQ(mall->compute_value(), 1075);
}

// Cash counts per full thousand away from 1,000,000, value per thousand and visitors per hundred,
// each division dropping the rest: 1250999 gives 250, 45999 gives 45 and 1099 gives 10. Techs and
// the bonus add to the rating. In the last case 4 sims take off 4, a presence of 2 takes 20, dirt
// of 7 takes 7 and one loan takes 11.
TEST_F(MallTest, RatingFormula) {
    struct Case {
        i32 cash, value, visitors, techs, sims, presence, dirt, loans, bonus, rating;
    };
    const Case cases[] = {
        {1000000, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1250999, 45999, 1099, 3, 0, 0, 0, 0, 0, 250 + 45 + 10 + 3},
        {999001, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // rounds towards zero
        {998000, 0, 0, 0, 0, 0, 0, 0, 0, -2}, {1000000, 0, 0, 0, 4, 2, 7, 1, 5, -4 - 20 - 7 - 11 + 5},
    };
    // The hooks below are lambdas without captures, so the values of each case reach them through
    // statics.
    static i32 techs, loans;
    g_world_services.count_researched_techs = [] { return techs; };
    g_world_services.count_loans = [](const cMall*) { return loans; };
    for (const Case& c : cases) {
        mall->cash = c.cash;
        mall->value = c.value;
        mall->visitors = c.visitors;
        techs = c.techs;
        loans = c.loans;
        mall->event_sims_1 = c.sims;
        map->tile(3, 3, 1)->subtype0_sims = static_cast<u16>(c.presence);
        g_dirt_count = c.dirt;
        mall->rating_bonus = c.bonus;
        EXPECT_EQ(mall->compute_rating(), c.rating) << c.cash;
    }
    // The dirt count is a global and does not go away with this mall, so the last case's 7 is
    // cleared here.
    g_dirt_count = 0;
}

// The result is a set of bits gathered over the rectangle: 2 for walkway, 1 for pavement and 0x100
// for dirt, so a mix of walkway and pavement gives 3. A negative start gives -1, but a rectangle
// that runs past the far edge is cut off there: from 49, 49 only the corner tile counts.
TEST_F(MallTest, ScanArea) {
    picture("@floor 1 10 10\n##.\n#x#\n@floor 2 10 10\n#\n");
    struct Case {
        const char* name;
        i32 floor, x, y, w, h;
        bool below;
        i32 result;
    };
    const Case cases[] = {
        {"all walkway", 1, 10, 10, 1, 2, false, 2},
        {"with pavement", 1, 10, 10, 3, 1, false, 3},
        {"with dirt", 1, 10, 10, 2, 2, false, 2 | 0x100},
        {"empty rectangle", 1, 10, 10, 0, 3, false, 0},
        {"negative", 1, -1, 10, 2, 2, false, -1},
        {"beyond the far edge", 1, 49, 49, 3, 3, false, 1},
        {"floor 2 with floor below", 2, 10, 10, 1, 1, true, 2},
        {"floor 2 empty cell", 2, 10, 11, 1, 1, false, 0},
        {"floor 2 over walkway", 2, 10, 10, 1, 1, true, 2},
    };
    for (const Case& c : cases) {
        map->current_floor = static_cast<u8>(c.floor);
        EXPECT_EQ(mall->scan_area(c.x, c.y, c.w, c.h, c.below), c.result) << c.name;
    }
}

TEST_F(MallTest, ScanAreaOnFloorTwoTakesInTheFloorBelow) {
    picture("@floor 2 10 10\n#\n");
    map->current_floor = 2;
    // The cell itself is walkway and gives 2; the pavement under it adds 1. In the test above,
    // walkway over walkway gave just 2.
    EXPECT_EQ(mall->scan_area(10, 10, 1, 1, true), 2 | 1);
}

// A claim goes through whole or not at all. When it is refused, cash and the construction total
// stay as they were, whatever the reason. Only a lack of money raises the no-money notice; dirt,
// pavement and the grid's edge do not.
TEST_F(MallTest, ClaimFootprint) {
    picture("@floor 1 10 10\n######\n######\n######\n#x####\n.#####\n");
    struct Case {
        const char* name;
        Footprint fp;
        u16 kind;
        i32 cash;
        bool ok;
    };
    auto fp = [](i32 x, i32 z, u8 sx, u8 sz, u8 rot, i32 cost) {
        Footprint f;
        f.grid_x = x;
        f.grid_z = z;
        f.size_x = sx;
        f.size_z = sz;
        f.rotation = rot;
        f.cost = cost;
        return f;
    };
    // An odd rotation swaps the sides. Size 3 by 6 turned needs rows 10 to 15, but the picture
    // ends at row 14, so it fails; size 5 by 3 turned takes rows 10 to 12 and columns 10 to 14 and
    // fits. An atrium may also stand on pavement. A footprint past the edge is refused, not cut
    // off as in a scan.
    const Case cases[] = {
        {"walkway", fp(10, 10, 2, 2, 0, 100), TILE_KIND_MAP_OBJECT, 1000, true},
        {"no money", fp(10, 10, 2, 2, 0, 100), TILE_KIND_MAP_OBJECT, 99, false},
        {"over dirt", fp(13, 10, 1, 1, 0, 0), TILE_KIND_MAP_OBJECT, 1000, false},
        {"over pavement", fp(14, 10, 1, 1, 0, 0), TILE_KIND_MAP_OBJECT, 1000, false},
        {"atrium over pavement", fp(14, 10, 1, 1, 0, 0), TILE_KIND_ATRIUM, 1000, true},
        {"atrium over a mix", fp(14, 10, 1, 2, 0, 0), TILE_KIND_ATRIUM, 1000, true},
        {"3x6 turned is 6x3", fp(10, 10, 3, 6, 1, 0), TILE_KIND_STORE, 1000, false},
        {"3x6 turned fits", fp(10, 10, 5, 3, 1, 0), TILE_KIND_STORE, 1000, true},
        {"outside the grid", fp(48, 48, 3, 3, 0, 0), TILE_KIND_MAP_OBJECT, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture again: earlier claims changed kinds.
        picture("@floor 1 10 10\n######\n######\n######\n######\n.#####\n");
        // The picture drawn here has no dirt, so the flag is put on by hand for this one case and
        // taken off at the end of each round.
        if (std::strcmp(c.name, "over dirt") == 0) map->tile(13, 10, 1)->flags |= TILE_DIRT;
        mall->cash = c.cash;
        g_month_construction = 0;
        g_world_log.no_money = 0;
        EXPECT_EQ(mall->claim_footprint(c.fp, c.kind), c.ok);
        EXPECT_EQ(mall->cash, c.ok ? c.cash - c.fp.cost : c.cash);
        EXPECT_EQ(g_month_construction, c.ok ? c.fp.cost : 0);
        EXPECT_EQ(g_world_log.no_money, c.cash < c.fp.cost ? 1 : 0);
        if (c.ok) {
            // The same swap of sides as in the claim, so that the loop below visits the tiles that
            // should have changed.
            const i32 w = (c.fp.rotation & 1) ? c.fp.size_z : c.fp.size_x;
            const i32 h = (c.fp.rotation & 1) ? c.fp.size_x : c.fp.size_z;
            for (i32 r = c.fp.grid_x; r < c.fp.grid_x + w; ++r)
                for (i32 col = c.fp.grid_z; col < c.fp.grid_z + h; ++col)
                    EXPECT_EQ(map->tile(r, col, 1)->kind, c.kind);
        }
        map->tile(13, 10, 1)->flags &= ~TILE_DIRT;
    }
}

TEST_F(MallTest, AThreeBySixTurnedIsMarkedAsSixByThree) {
    picture("@floor 1 10 10\n######\n######\n######\n");
    Footprint f;
    f.grid_x = 10;
    f.grid_z = 10;
    f.size_x = 6;
    f.size_z = 3;
    f.rotation = 1; // 3 rows by 6 columns
    EXPECT_TRUE(mall->claim_footprint(f, TILE_KIND_STORE));
    for (i32 r = 10; r < 13; ++r)
        for (i32 c = 10; c < 16; ++c) EXPECT_EQ(map->tile(r, c, 1)->kind, TILE_KIND_STORE);
    // Without the turn, the size of 6 would run down the rows to row 15. An untouched tile at row
    // 13 shows that it runs along the columns.
    EXPECT_EQ(map->tile(13, 10, 1)->kind, TILE_KIND_OUTSIDE);
}

TEST_F(MallTest, ReleaseFootprint) {
    picture("@floor 1 10 10\nMM\n");
    Footprint f;
    f.grid_x = 10;
    f.grid_z = 10;
    f.size_x = 1;
    f.size_z = 2;
    // Releasing this footprint costs 10 in all. With 9 it is refused and the tile keeps its kind.
    mall->cash = 9;
    EXPECT_FALSE(mall->release_footprint(f));
    EXPECT_EQ(g_world_log.no_money, 1);
    EXPECT_EQ(map->tile(10, 10, 1)->kind, TILE_KIND_MAP_OBJECT);
    // Exactly enough is accepted. It takes the cash to zero, which brings the same 1107 warning as
    // any other spend.
    mall->cash = 10;
    g_world_log.news.clear();
    EXPECT_TRUE(mall->release_footprint(f));
    EXPECT_EQ(mall->cash, 0);
    EXPECT_EQ(g_world_log.news, (std::vector<i32>{1107}));
    EXPECT_EQ(map->tile(10, 10, 1)->kind, TILE_KIND_WALKWAY);
    EXPECT_EQ(map->tile(10, 11, 1)->kind, TILE_KIND_WALKWAY);
    // Just one charge of 10 is booked, so the refused attempt added nothing.
    EXPECT_EQ(g_month_construction, 10);
}

TEST_F(MallTest, TotalCellPresenceCoversEveryFloor) {
    // The upper floors need a drawn tile at 5, 5 to hold a count, while floor 1 has its ground
    // already.
    picture("@floor 2 5 5\n#\n@floor 3 5 5\n#\n");
    map->tile(1, 1, 1)->subtype0_sims = 1;
    map->tile(5, 5, 2)->subtype0_sims = 2;
    map->tile(5, 5, 3)->subtype0_sims = 4;
    // The counts 1, 2 and 4 give a different sum for every choice of floors, so a wrong total
    // would show which floor was left out.
    EXPECT_EQ(mall->total_cell_presence(), 7);
}

TEST_F(MallTest, TheEndOfAGameDeletesEverythingItOwns) {
    install_fake_map_objects();
    // The counter is shared by all fake objects, so it is zeroed before the four made here.
    FakeMapObject::live = 0;
    for (cListNode** list : {&mall->stores, &mall->map_objects, &mall->specials})
        (new FakeMapObject)->append_to(list);
    // The marker is a single object outside the three lists, so it has to be deleted separately.
    mall->marker = (new FakeMapObject)->as_map_object();
    static bool freed = false;
    g_world_services.free_sim_records = [](cMall*) { freed = true; };
    replace_mall(nullptr);
    // The mall is gone after the call above, so the fixture must not keep a pointer to it.
    mall = nullptr;
    EXPECT_EQ(FakeMapObject::live, 0);
    EXPECT_TRUE(freed);
    EXPECT_EQ(g_mall, nullptr);
    EXPECT_EQ(g_map, nullptr);
}

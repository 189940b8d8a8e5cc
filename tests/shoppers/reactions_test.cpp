// What the people do on meeting event sims (catching the outbreak, stopping to watch), their
// standing poses by look and trade, the first employee of each trade, and their cell counts
// when a floor goes.
#include "shoppers_fixture.h"

#include "engine/platform/random.h"

namespace {

// A generator state whose next random_int() % 100 is below (or not below) the bound.
i32 state_drawing(bool below, i32 bound) {
    const i32 saved = g_random_state;
    for (i32 s = 1;; ++s) {
        g_random_state = s;
        const bool hit = random_int() % 100 < bound;
        if (hit == below) {
            g_random_state = saved;
            return s;
        }
    }
}

Demographic g_member[2]; // outlives the shoppers the fixture deletes

cSim* make_sim(i32 which) {
    switch (which) {
        case 0:
            return new cShopper(&g_member[0], 0); // a member of the population
        case 1:
            return new cShopper(); // a profile of its own
        case 2:
            return spawn_event_sim(1, Vector3()); // a troublemaker
        case 3:
            return spawn_event_sim(0, Vector3()); // one of the outbreak
        default:
            return new cEmployee(EMPLOYEE_JANITOR);
    }
}

TEST_F(cShoppersTest, MeetingTheOutbreakConvertsAQuarterOfThoseWhoReact) {
    struct Case {
        i32 which;
        bool draw_below;
        bool converts;
        i32 news;
    } cases[] = {
        {0, true, true, 3201}, {0, false, false, 0}, {2, true, true, 3202}, {2, false, false, 0},
        {1, true, false, 0},   {3, true, false, 0},  {4, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which * 10 + c.draw_below);
        // Deleting every sim at once leaves the cell counts to the game's end.
        delete_all_sims();
        s_news.clear();
        cTile* sick = map->tile(6, 5, 1);
        ASSERT_TRUE(sick);
        sick->subtype0_sims = map->tile(5, 5, 1)->subtype0_sims = 0;
        spawn_event_sim(0, centre(6, 5));
        ASSERT_EQ(sick->subtype0_sims, 1);
        cSim* s = make_sim(c.which);
        s->set_position(centre(5, 5));
        s->set_waypoint(centre(5, 5));
        const i32 before = count_sims<cEventSim>([](cEventSim* e) { return e->subtype == 0; });
        g_random_state = state_drawing(c.draw_below, 25);
        EXPECT_EQ(s->react_to_cell(sick), c.converts);
        const i32 after = count_sims<cEventSim>([](cEventSim* e) { return e->subtype == 0; });
        EXPECT_EQ(after - before, c.converts ? 1 : 0);
        EXPECT_EQ(map->tile(5, 5, 1)->subtype0_sims, (c.converts ? 1 : 0) + (c.which == 3 ? 1 : 0));
        EXPECT_EQ(s_news, c.news ? std::vector<i32>{c.news} : std::vector<i32>{});
        if (c.converts) {
            sweep_dead_sims();
            EXPECT_EQ(count_sims<cSim>(), 2);
        }
    }
}

TEST_F(cShoppersTest, AWatcherQueuesTheMarkerAtItsPosition) {
    cTile* show = map->tile(8, 8, 1);
    spawn_event_sim(3, centre(8, 8));
    ASSERT_EQ(show->subtype3_sims, 1);
    cSim* s = new cShopper(&g_member[1], 1);
    s->set_position(centre(7, 8));
    g_random_state = state_drawing(true, 50);
    EXPECT_TRUE(s->react_to_cell(show));
    EXPECT_EQ(s->state, SIM_WATCHING);
    EXPECT_EQ(mall->marker_points[0].x, centre(7, 8).x);
    EXPECT_EQ(mall->marker_points[0].z, centre(7, 8).z);
    // The other half stop short without watching and queue nothing.
    cSim* t = new cShopper(&g_member[1], 1);
    t->set_position(centre(9, 8));
    g_random_state = state_drawing(false, 50);
    EXPECT_TRUE(t->react_to_cell(show));
    EXPECT_NE(t->state, SIM_WATCHING);
    EXPECT_EQ(mall->marker_points[1].x, -1.0f);
}

TEST_F(cShoppersTest, StandingPosesFollowLookAndTrade) {
    struct Shopper {
        u8 sex, age;
        i32 pose;
    } shoppers[] = {{0, 0, 6}, {0, 1, 3}, {0, 2, 1}, {1, 2, 1}, {1, 0, 7}, {1, 1, 7}, {0, 3, -1}};
    for (const Shopper& c : shoppers) {
        auto* s = new cShopper();
        s->profile->sex = c.sex;
        s->profile->age = c.age;
        EXPECT_EQ(s->standing_pose(), c.pose) << int(c.sex) << " " << int(c.age);
    }
    struct Staff {
        u32 type;
        i32 pose;
    } staff[] = {{1, 8},      {0x800, 8},  {0x400, 7},  {0x4000, 1}, {2, 7},     {4, 7},     {8, 7},
                 {0x1000, 7}, {0x8000, 3}, {0x2000, 0}, {0x100, -1}, {0x401, 8}, {0x2008, 7}};
    for (const Staff& c : staff) {
        auto* e = new cEmployee(EMPLOYEE_JANITOR);
        e->type = c.type;
        EXPECT_EQ(e->standing_pose(), c.pose) << std::hex << c.type;
    }
    const i32 event_poses[] = {6, 7, 7, 1, 2};
    for (i32 sub = 0; sub < 5; ++sub)
        EXPECT_EQ(spawn_event_sim(sub, Vector3())->standing_pose(), event_poses[sub]);
}

TEST_F(cShoppersTest, FirstEmployeeOfEachTradeInListOrder) {
    EXPECT_EQ(find_first_janitor(), nullptr);
    EXPECT_EQ(find_first_security(), nullptr);
    EXPECT_EQ(find_first_greeter(), nullptr);
    new cShopper();
    auto* g1 = new cEmployee(0x100);
    auto* j1 = new cEmployee(1);
    auto* s1 = new cEmployee(2);
    auto* j2 = new cEmployee(0x400);
    auto* g2 = new cEmployee(0x100);
    auto pick = [](cEmployee* a, cEmployee* b) {
        // The list is walked from its head: whichever of the two the list meets first.
        for (cListNode* n = g_sims; n; n = n->next)
            if (n == a || n == b) return static_cast<cEmployee*>(n);
        return static_cast<cEmployee*>(nullptr);
    };
    EXPECT_EQ(find_first_janitor(), pick(j1, j2));
    EXPECT_EQ(find_first_security(), s1);
    EXPECT_EQ(find_first_greeter(), pick(g1, g2));
    s1->kill();
    EXPECT_EQ(find_first_security(), nullptr);
}

} // namespace

TEST_F(cShoppersTest, TheSimsCountedOnAFloorThatGoesLetGoOfItsTiles) {
    // A floor is 4 units high.
    const auto on_floor = [](i32 x, i32 z, i32 f) {
        Vector3 p = centre(x, z);
        p.y = 4.0f * (f - 1);
        return p;
    };
    ASSERT_EQ(map->floor_count, 3);
    ASSERT_NE(map->tile(5, 5, 3), nullptr);
    cSim* up = spawn_event_sim(0, on_floor(5, 5, 3));
    cSim* down = spawn_event_sim(0, centre(5, 5));
    ASSERT_EQ(up->counted_tile, map->tile(5, 5, 3));
    ASSERT_EQ(down->counted_tile, map->tile(5, 5, 1));
    ASSERT_TRUE(map->remove_top_floor());
    // The count went with the tile; the one below keeps its own.
    EXPECT_EQ(up->counted_tile, nullptr);
    EXPECT_EQ(up->tile(), nullptr);
    EXPECT_EQ(down->counted_tile, map->tile(5, 5, 1));
    EXPECT_EQ(map->tile(5, 5, 1)->subtype0_sims, 1);
    // Moving on, or going, touches no tile of the floor that went.
    up->set_position(on_floor(5, 5, 2));
    EXPECT_EQ(up->counted_tile, map->tile(5, 5, 2));
    EXPECT_EQ(map->tile(5, 5, 2)->subtype0_sims, 1);
}

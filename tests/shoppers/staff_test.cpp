// Staff, event sims and dirt: janitors clean and end an outbreak, guards remove troublemakers,
// research trains staff and raises wages, the weekly check sends event sims away, the marker
// removes its watchers, dirt falls on clean mall floor, and the notice of a refused purchase.
#include "shoppers_fixture.h"

#include "engine/platform/random.h"
#include "strings/messages_ids.h"

namespace {

TEST_F(cShoppersTest, JanitorCleansTheDirtAndEndsTheOutbreak) {
    open_mall();
    dirty_tile(5, 5);
    dirty_tile(30, 8);
    mall->event0_active = 1;
    for (i32 i = 0; i < 6; ++i) spawn_event_sim(0, centre(3 + i, 30));
    ASSERT_EQ(count_sims<cEventSim>(), 6);
    cEmployee* j = hire_employee(EMPLOYEE_JANITOR, centre(2, 2));
    EXPECT_EQ(mall->janitors, 1);
    EXPECT_EQ(j->wage, 40u);
    for (i32 i = 0; i < 20000 && g_dirt_count > 0; ++i) run(1);
    EXPECT_EQ(g_dirt_count, 0);
    for (cTile* t : dirty) {
        EXPECT_FALSE(t->flags & TILE_DIRT);
        EXPECT_EQ(t->occupant, nullptr);
    }
    EXPECT_EQ(mall->event0_active, 0);
    EXPECT_EQ(count_sims<cEventSim>(), 0);
    EXPECT_EQ(std::count(s_news.begin(), s_news.end(), 3203), 1);
    // The per-tile counts left with the sims.
    for (i32 x = 0; x < map->rows; ++x)
        for (i32 z = 0; z < map->cols; ++z)
            if (const cTile* t = map->tile(x, z, 1)) {
                ASSERT_EQ(t->subtype0_sims, 0);
            }
}

TEST_F(cShoppersTest, GuardChasesAndRemovesTroublemakers) {
    open_mall();
    spawn_event_sim(4, centre(25, 5));
    spawn_event_sim(4, centre(6, 33));
    EXPECT_EQ(mall->event_sims_4, 2);
    hire_employee(EMPLOYEE_GUARD, centre(2, 2));
    EXPECT_EQ(mall->guards, 1);
    for (i32 i = 0; i < 20000 && mall->event_sims_4 > 0; ++i) run(1);
    EXPECT_EQ(mall->event_sims_4, 0);
    EXPECT_EQ(count_sims<cEventSim>(), 0);
}

// Floor 2 keeps only a room of 4 x 4 cells, without stairs; the dirt and the stores' doors lie on
// floor 1. A janitor or a guard up there patrols its room every time rather than standing for good.
TEST_F(cShoppersTest, StaffCutOffOnASmallFloorPatrolIt) {
    open_mall();
    for (i32 x = 0; x < map->rows; ++x)
        for (i32 z = 0; z < map->cols; ++z)
            if ((x < 20 || x > 23 || z < 20 || z > 23) && map->tile(x, z, 2)) map->clear_tile(x, z, 2);
    map->rebuild_all_rows();
    dirty_tile(5, 5);
    const i32 saved = g_random_state;
    for (const i16 trade : {EMPLOYEE_JANITOR, EMPLOYEE_GUARD}) {
        SCOPED_TRACE(trade);
        i32 stuck = 0;
        for (i32 k = 0; k < 50; ++k) {
            g_random_state = 1000 + k;
            cEmployee* e = hire_employee(trade, tile_centre(21, 21, 2));
            if (!e->decide_next_goal()) ++stuck;
            e->kill();
        }
        EXPECT_EQ(stuck, 0) << "of 50 goals out of reach";
    }
    g_random_state = saved;
    sweep_dead_sims();
}

// A greeter stands at its entrance by trade: its way ending there is no lost way to report.
TEST_F(cShoppersTest, AGreeterStandsWithoutANoticeOfALostWay) {
    open_mall();
    cEmployee* g = hire_employee(EMPLOYEE_GREETER, centre(1, 5));
    g->handle_no_route();
    EXPECT_EQ(g->state, SIM_STANDING);
    EXPECT_EQ(std::count(s_news.begin(), s_news.end(), MSG_EMPLOYEE_NO_ROUTE), 0);
}

TEST_F(cShoppersTest, TrainingRaisesLevelsAndWages) {
    struct Case {
        i16 hire;
        u32 bits, type, wage;
    } cases[] = {{EMPLOYEE_GUARD, 2 | 0x1000, 4, 60},
                 {EMPLOYEE_JANITOR, 1 | 0x800, 0x400, 80},
                 {EMPLOYEE_GREETER, 0xffff, 0x100, 20}};
    for (const Case& c : cases) {
        cEmployee* e = hire_employee(c.hire, centre(3, 3));
        upgrade_employees(c.bits);
        EXPECT_EQ(e->type, c.type);
        EXPECT_EQ(e->wage, c.wage);
        EXPECT_EQ(total_wages(), static_cast<i32>(c.wage));
        delete e;
    }
    EXPECT_EQ(mall->guards + mall->janitors + mall->greeters, 0);
    // A guard goes up one level per training, to the top.
    cEmployee* g = hire_employee(EMPLOYEE_GUARD, centre(3, 3));
    for (u32 bits : {2u, 4u, 8u, 0x8000u}) upgrade_employees(bits);
    EXPECT_EQ(g->type, 0x8000u);
    EXPECT_EQ(g->wage, 150u);
    EXPECT_EQ(g_sim_services.monthly_wages(), 150);
}

TEST_F(cShoppersTest, WeeklyCheckSendsEventSimsAwayByTheGuards) {
    open_mall();
    g_date->year = 2003;
    g_random_events = 1;
    const i32 area = mall_floor_area();
    ASSERT_GT(area, 200);
    spawn_event_sim(1, centre(12, 30));
    spawn_event_sim(2, centre(13, 30));
    // Enough guards for subtype 1 to stay (area / 10 below the guards), too few for subtype 2 to
    // go (area above 200 and the guards below area / 100).
    for (i32 i = 0; i < area / 10 + 1; ++i) ++mall->guards;
    weekly_random_events();
    EXPECT_EQ(std::count(s_news.begin(), s_news.end(), 3214), 0);
    EXPECT_EQ(std::count(s_news.begin(), s_news.end(), 3216), 1);
    mall->guards = 0;
    weekly_random_events();
    EXPECT_EQ(std::count(s_news.begin(), s_news.end(), 3214), 1);
    // Sent away, they walk to the ground floor's corner and leave.
    for (i32 i = 0; i < 20000 && count_sims<cEventSim>() > 0; ++i) run(1);
    EXPECT_EQ(count_sims<cEventSim>(), 0);
    EXPECT_EQ(mall->event_sims_1 + mall->event_sims_2, 0);
}

TEST_F(cShoppersTest, MarkerRemovesItsWatchers) {
    auto* a = spawn_event_sim(4, centre(7, 7));
    auto* b = spawn_event_sim(4, centre(8, 7));
    a->state = b->state = SIM_WATCHING;
    queue_marker_point(centre(7, 7));
    EXPECT_EQ(mall->marker_points[0].x, centre(7, 7).x);
    remove_watchers_at(7, 7);
    pop_marker_point();
    sweep_dead_sims();
    EXPECT_EQ(count_sims<cEventSim>(), 1);
    EXPECT_EQ(mall->marker_points[0].x, -1.0f);
}

TEST_F(cShoppersTest, DirtFallsOnlyOnCleanMallFloor) {
    open_mall();
    i32 spawned = 0;
    for (i32 i = 0; i < 400; ++i) {
        const i32 before = g_dirt_count;
        spawn_dirt(100);
        spawned += g_dirt_count - before;
    }
    // A chance of 35 in 100 a call.
    EXPECT_GT(spawned, 90);
    EXPECT_LT(spawned, 190);
    i32 flagged = 0;
    for (i32 f = 1; f <= map->floor_count; ++f)
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z)
                if (const cTile* t = map->tile(x, z, f); t && (t->flags & TILE_DIRT)) {
                    ++flagged;
                    EXPECT_EQ(t->kind, TILE_KIND_WALKWAY);
                    EXPECT_NE(t->occupant, nullptr);
                }
    EXPECT_EQ(flagged, g_dirt_count);
    const i32 before = g_dirt_count;
    spawn_dirt(2); // 0.7 in 100 at most; never more than one
    EXPECT_LE(g_dirt_count - before, 1);
}

TEST_F(cShoppersTest, ARefusedPurchaseResetsTheCursorEvenWhileItsNoticePlays) {
    static i32 resets;
    resets = 0;
    g_world_services.reset_cursor = [] { ++resets; };
    g_money_notice_sound = 0;
    notify_not_enough_money();
    EXPECT_EQ(s_news, std::vector<i32>{1001});
    EXPECT_EQ(resets, 1);
    // A second refusal while the voice still plays says nothing, but the cursor goes back.
    g_money_notice_sound = 7;
    notify_not_enough_money();
    EXPECT_EQ(s_news, std::vector<i32>{1001});
    EXPECT_EQ(resets, 2);
    g_money_notice_sound = 0;
}

TEST_F(cShoppersTest, ShopperChecksItsMoneyAgainstTheSalePrice) {
    open_mall();
    Demographic m;
    m.income = 0;
    m.sex = 0;
    m.age = 1;
    auto* s = new cShopper(&m, 7);
    EXPECT_EQ(mall->shoppers_inside, 1);
    EXPECT_EQ(s->money, 100);
    s->money = 1;
    s->target_store = stores[0];
    for (i32 i = 0; i < 50; ++i) s->buy_at_store();
    EXPECT_EQ(s->money, 1);
    EXPECT_EQ(s->purchases, 0);
    EXPECT_EQ(stores[0]->month_visits, 50);
    delete s;
    EXPECT_EQ(mall->shoppers_inside, 0);
    EXPECT_EQ(m.flags & DEMOGRAPHIC_IN_MALL, 0);
}

TEST_F(cShoppersTest, LeavingWithoutEntranceRemovesTheShopper) {
    open_mall();
    Demographic m;
    m.income = 2;
    auto* s = new cShopper(&m, 3);
    s->set_position(centre(5, 5));
    cListNode* entrances = mall->entrances;
    mall->entrances = nullptr;
    EXPECT_TRUE(s->leave());
    EXPECT_TRUE(s->dead());
    mall->entrances = entrances;
    sweep_dead_sims();
    EXPECT_EQ(mall->shoppers_inside, 0);
}

} // namespace

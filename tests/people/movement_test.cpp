// Sims on the move: walking a route to the floor above or below by stairs, escalator and elevator (the car
// driven by its animation), a rider whose piece goes, refused steps, rerouting after a wall, lost
// routes, the per-tile event counters across rides and teleports, deletion during the update
// loop, the record at its version gates, and the sims that a removed entrance or special lets go.
#include "people_fixture.h"

#include "engine/platform/random.h"
#include "sim/employee.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/special.h"
#include "world/store.h"
#include "world/undo.h"

#include <limits>
#include <set>

using Movement = cPeopleTest;

namespace {

bool on_tile(const cSim* s, i32 x, i32 z, i32 f) {
    return s->tile_x() == x && s->tile_z() == z && s->floor() == f;
}

} // namespace

TEST_F(Movement, ScriptedSimsRideUpAndDownByStairsEscalatorAndElevator) {
    struct Case {
        i32 lift_id;
        const char* name;
        u32 ride_state; // a state seen on the way
        i32 from_floor, to_floor;
        f32 arrival_y;
    };
    for (const Case& c : {Case{1, "stairs up", SIM_ON_STAIRS, 1, 2, 4.0f},
                          Case{2, "escalator up", SIM_ON_ESCALATOR, 1, 2, 4.0f},
                          Case{3, "elevator up", SIM_LIFT_RIDING, 1, 2, 4.0f},
                          Case{1, "stairs down", SIM_ON_STAIRS, 2, 1, 0.0f},
                          Case{2, "escalator down", SIM_ON_ESCALATOR, 2, 1, 0.0f},
                          Case{3, "elevator down", SIM_LIFT_RIDING, 2, 1, 0.0f}}) {
        SCOPED_TRACE(c.name);
        walkway(1, 6, 6, 16, 16);
        walkway(2, 6, 6, 16, 16);
        cLift* l = lift(c.lift_id, 10, 10);
        ASSERT_TRUE(place_lift(l));
        cTestSim* s = sim_at(14, 14, c.from_floor);
        ASSERT_TRUE(s->find_route(7, c.to_floor, 7));
        std::set<u32> states;
        const i32 frames = run(6000, [&] {
            states.insert(s->state);
            return s->goals > 0;
        });
        EXPECT_LT(frames, 6000);
        EXPECT_TRUE(on_tile(s, 7, 7, c.to_floor));
        EXPECT_FLOAT_EQ(s->position.y, c.arrival_y);
        EXPECT_TRUE(states.count(c.ride_state));
        delete s;
        remove_lift(l);
        clear_undo_action();
    }
}

TEST_F(Movement, AnElevatorRiderSurvivesTheRemovalOfItsPiece) {
    walkway(1, 6, 6, 16, 16);
    walkway(2, 6, 6, 16, 16);
    cLift* l = lift(3, 10, 10);
    ASSERT_TRUE(place_lift(l));
    cTestSim* s = sim_at(14, 14);
    ASSERT_TRUE(s->find_route(7, 2, 7));
    run(6000, [&] { return s->state == SIM_LIFT_IN_CAR || s->state == SIM_LIFT_RIDING; });
    ASSERT_TRUE(s->state == SIM_LIFT_IN_CAR || s->state == SIM_LIFT_RIDING);
    remove_lift(l); // the whole shaft of two goes
    EXPECT_EQ(s->state, SIM_WALKING);
    EXPECT_FALSE(s->dead());
    // Put out at its exit point: it walks on (on floor 1 now that no lift leads up).
    run(400);
    EXPECT_NE(s->state, SIM_LIFT_RIDING);
    EXPECT_LE(s->floor(), 2);
}

TEST_F(Movement, ARefusedStepTurnsBackToTheTileCentreWithTheRouteCleared) {
    walkway(1, 6, 6, 16, 16);
    cTestSim* s = sim_at(10, 10);
    ASSERT_TRUE(s->find_route(10, 1, 14));
    s->refuse = true;
    run(40, [&] { return s->entered > 0; });
    ASSERT_EQ(s->entered, 1);
    EXPECT_TRUE(on_tile(s, 10, 10, 1));
    EXPECT_FLOAT_EQ(s->waypoint.x, 42);
    EXPECT_FLOAT_EQ(s->waypoint.z, 42);
    EXPECT_EQ(s->path_index, 0);
    for (const Vector2& p : s->path) EXPECT_EQ(p.x, SIM_PATH_END);
    // Once allowed it routes again from the centre and arrives.
    s->refuse = false;
    run(400, [&] { return s->goals > 0; });
    EXPECT_TRUE(on_tile(s, 10, 14, 1));
    // A wall on the crossed side refuses the step the same way, without asking the sim.
    picture("@wall 10 14 2");
    cTestSim* t = sim_at(10, 12);
    t->target_point = Vector3(42, 0, 58);
    t->path[1] = {42, 58};
    t->path_index = 0;
    run(45); // 6.75 units: into cell 13 and up to the wall
    EXPECT_EQ(t->entered, 1);
    EXPECT_EQ(t->tile_z(), 13);
}

TEST_F(Movement, SimsRerouteAroundANewWall) {
    walkway(1, 6, 6, 16, 16);
    cTestSim* s = sim_at(10, 8);
    ASSERT_TRUE(s->find_route(10, 1, 14));
    run(10);
    // A wall across the row ahead, from one side of the floor to the other but one cell.
    for (i32 x = 6; x <= 15; ++x) picture("@wall " + std::to_string(x) + " 11 0");
    reroute_all_sims();
    const i32 frames = run(1500, [&] { return s->goals > 0; });
    EXPECT_LT(frames, 1500);
    EXPECT_TRUE(on_tile(s, 10, 14, 1));
}

TEST_F(Movement, LostRoutesGiveUpShoppersAndStandStaff) {
    std::vector<i32> news;
    static std::vector<i32>* s_news;
    s_news = &news;
    g_sim_services.post_news = [](const char*, i32 id, const char*, bool) { s_news->push_back(id); };
    walkway(1, 6, 6, 16, 16);
    cTestSim* shopper = sim_at(10, 10, 1, SIM_KIND_SHOPPER);
    shopper->goal = [](cTestSim*) { return false; };
    cTestSim* guard = sim_at(12, 12);
    guard->goal = [](cTestSim*) { return false; };
    shopper->handle_no_route();
    guard->handle_no_route();
    EXPECT_TRUE(shopper->dead());
    EXPECT_EQ(guard->state, SIM_STANDING);
    EXPECT_EQ(news, (std::vector<i32>{3211, 3212}));
    sweep_dead_sims();
    EXPECT_EQ(cListNode::count_list(g_sims), 1u);
    // Off the floor: staff go to a mall-floor cell.
    guard->set_position(Vector3(-10, 0, -10));
    guard->handle_no_route();
    ASSERT_NE(guard->tile(), nullptr);
    EXPECT_EQ(guard->tile()->kind, TILE_KIND_WALKWAY);
    EXPECT_EQ(guard->state, SIM_WALKING);
}

TEST_F(Movement, TheTileCountersFollowRidesAndTeleportsAndNeverWrap) {
    walkway(1, 6, 6, 16, 16);
    walkway(2, 6, 6, 16, 16);
    cLift* l = lift(1, 10, 10);
    ASSERT_TRUE(place_lift(l));
    cTestSim* s = sim_at(14, 14);
    s->subtype = 3;
    s->set_position(s->position);
    EXPECT_EQ(map->tile(14, 14, 1)->subtype3_sims, 1);
    ASSERT_TRUE(s->find_route(7, 2, 7));
    run(6000, [&] { return s->goals > 0; });
    ASSERT_TRUE(on_tile(s, 7, 7, 2));
    u32 total = 0;
    for (i32 f = 1; f <= 2; ++f)
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z)
                if (const cTile* t = map->tile(x, z, f)) {
                    EXPECT_LT(t->subtype3_sims, 2) << x << " " << z << " " << f;
                    total += t->subtype3_sims;
                }
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(map->tile(7, 7, 2)->subtype3_sims, 1);
    // The count leaves with the sim, and a tile already at 0 stays at 0.
    map->tile(7, 7, 2)->subtype3_sims = 0;
    delete s;
    EXPECT_EQ(map->tile(7, 7, 2)->subtype3_sims, 0);
    // A shopper does not step onto a cell with such a sim.
    map->tile(14, 13, 1)->subtype3_sims = 1;
    cTestSim* shopper = sim_at(14, 12, 1, SIM_KIND_SHOPPER);
    ASSERT_TRUE(shopper->find_route(14, 1, 14));
    run(40);
    EXPECT_EQ(shopper->tile_z(), 12);
}

TEST_F(Movement, DeletingAnySimsDuringTheUpdateLoopIsClean) {
    walkway(1, 6, 6, 16, 16);
    std::vector<cTestSim*> sims;
    for (i32 i = 0; i < 60; ++i) {
        cTestSim* s = sim_at(6 + i % 10, 6 + i / 10);
        s->find_route(16 - i % 10, 1, 16 - i / 6);
        sims.push_back(s);
    }
    // Every goal kills itself and a few others, the next in the list among them.
    for (cTestSim* s : sims)
        s->goal = [](cTestSim* me) {
            if (me->next) static_cast<cSim*>(me->next)->kill();
            if (cSim* last = last_sim(); last != me) last->kill();
            me->kill();
            return true;
        };
    // Kills from a step refusal too.
    sims[3]->refuse = true;
    run(2000, [] { return g_sims == nullptr; });
    EXPECT_EQ(g_sims, nullptr);
}

TEST_F(Movement, TheRecordRoundTripsAtItsVersionGates) {
    walkway(1, 6, 6, 16, 16);
    const std::string path = scratch("sim.bin");
    struct Case {
        u32 state;
        i32 version;
        u32 state_after;
        bool keeps_ride;
        bool keeps_recent;
    };
    const Case cases[] = {
        {SIM_WALKING, 1540, SIM_WALKING, false, true},
        {SIM_WALKING, 1050, SIM_WALKING, false, false},
        {SIM_LIFT_WAITING, 1540, SIM_LIFT_WAITING, true, true},
        {SIM_LIFT_IN_CAR, 1540, SIM_WALKING, false, true},
        {SIM_ON_STAIRS, 1540, SIM_ON_STAIRS, true, true},
        {SIM_STANDING, 1540, SIM_STANDING, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " @" << c.version);
        cTestSim in;
        in.id = 250;
        in.position = Vector3(41, 0, 43);
        in.state = c.state;
        in.target_id = 104;
        in.recent_count = 2;
        in.recent_stores[0] = 101;
        in.recent_stores[1] = 102;
        for (i32 i = 0; i < SIM_VERTICAL_PATH_SIZE; ++i) in.vertical_path[i] = Vector3(SIM_RIDE_END, 0, 0);
        in.vertical_path[0] = Vector3(42, 1, 44);
        in.vertical_path[1] = Vector3(43, 4, 45);
        in.target_point = Vector3(30, 4, 30);
        // Only the newest writer exists; an older file is the same bytes read by an older reader
        // when the fields differ only in presence, so versions below 1060 get a record of their own.
        {
            cBinFile w(path.c_str(), 1);
            if (c.version < 1060) {
                w.write_dword(in.id);
                w.write_byte(in.kind);
                w.write_vector3(&in.position);
            } else {
                EXPECT_EQ(in.save(&w), 0u);
            }
            w.close();
        }
        cTestSim out;
        cBinFile r(path.c_str(), 0);
        EXPECT_EQ(out.load(&r, c.version), 0);
        EXPECT_EQ(r.bytes_left(), 0u);
        EXPECT_EQ(out.id, 250);
        EXPECT_EQ(out.state, c.state_after);
        EXPECT_GE(g_next_sim_id, 251u);
        EXPECT_EQ(out.recent_count, c.keeps_recent ? 2u : 0u);
        EXPECT_EQ(out.target_id, c.keeps_recent ? 104 : -1);
        if (c.keeps_ride) {
            EXPECT_FLOAT_EQ(out.vertical_path[1].z, 45);
        }
        if (c.state == SIM_LIFT_WAITING) {
            EXPECT_FLOAT_EQ(out.target_point.x, 41); // its position
        }
        if (c.state == SIM_LIFT_IN_CAR) {
            EXPECT_FLOAT_EQ(out.position.x, 43); // on its exit point
        }
    }
    // A state that does not exist stops the read.
    {
        cBinFile w(path.c_str(), 1);
        w.write_dword(300u);
        w.write_byte(1);
        w.write_dword(1.0f);
        w.write_dword(1.0f);
        w.write_dword(1.0f);
        w.write_dword(77u);
        w.close();
    }
    cTestSim bad;
    cBinFile r(path.c_str(), 0);
    EXPECT_GT(bad.load(&r, 1540), 0);
    EXPECT_TRUE(r.error());
}

TEST_F(Movement, AStoreWalkTurnsWithTheStoreAndEndsInWalking) {
    struct Turn {
        i32 d, r, out;
    };
    for (const Turn& t :
         {Turn{0, 0, 0}, Turn{0, 1, 3}, Turn{2, 3, 3}, Turn{4, 1, 7}, Turn{6, 2, 4}, Turn{5, 3, 6}})
        EXPECT_EQ(g_dir_rotation(t.d, t.r), t.out) << t.d << " " << t.r;
    walkway(1, 6, 6, 16, 16);
    cStore store;
    store.rotation = 1;
    for (auto& row : store.paths)
        for (i32& v : row) v = -1;
    store.paths[0][0] = 2; // two cells in the store's direction 0, which is -x at rotation 1
    store.paths[0][1] = 0;
    store.paths[0][2] = 0; // then a stop in the same cell
    store.paths[0][3] = 1;
    cTestSim* s = sim_at(10, 10);
    s->state = SIM_IN_STORE;
    s->target_store = &store;
    s->store_path_step = 0;
    s->next_store_stop(&store, nullptr);
    EXPECT_GE(s->stop_point.x, 33.0f);
    EXPECT_LE(s->stop_point.x, 35.0f);
    EXPECT_GE(s->stop_point.z, 41.0f);
    EXPECT_LE(s->stop_point.z, 43.0f);
    s->head_to_stop(s->position.x, s->position.z);
    run(200, [&] { return s->state == SIM_WALKING; });
    EXPECT_EQ(s->state, SIM_WALKING);
    EXPECT_EQ(s->store_path_step, 4);
    EXPECT_EQ(s->target_store, nullptr);
    EXPECT_EQ(s->tile_x(), 8);
    // A store that goes sends the sims in it walking, and none keeps pointing at it.
    s->state = SIM_IN_STORE;
    s->target_store = &store;
    ASSERT_NE(g_world_services.store_removed, nullptr);
    g_world_services.store_removed(&store);
    EXPECT_EQ(s->state, SIM_WALKING);
    EXPECT_EQ(s->target_store, nullptr);
}

TEST_F(Movement, AStopInAStoreOffTheMapEndsTheWalkInPlace) {
    walkway(1, 6, 6, 16, 16);
    cStore store;
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    for (const Vector3& stop : {Vector3(nan, 0, 42), Vector3(1e9f, 0, 42), Vector3(-1, -1, -1)}) {
        cTestSim* s = sim_at(10, 10);
        s->state = SIM_IN_STORE;
        s->target_store = &store;
        s->stop_point = stop;
        s->direction = Vector3(1, 0, 0);
        run(20);
        EXPECT_EQ(s->state, SIM_WALKING);
        EXPECT_EQ(s->target_store, nullptr);
        EXPECT_TRUE(on_tile(s, 10, 10, 1));
        delete s;
    }
}

TEST_F(Movement, TheSimsGoWithTheGameThoughTheyCountOnItsTiles) {
    walkway(1, 6, 6, 16, 16);
    cTestSim* s = sim_at(10, 10);
    s->subtype = 3;
    s->set_position(s->position);
    sim_at(11, 11);
    ASSERT_EQ(map->tile(10, 10, 1)->subtype3_sims, 1);
    replace_mall(nullptr); // the tiles go before the sims
    mall = nullptr;
    map = nullptr;
    EXPECT_EQ(g_sims, nullptr);
}

TEST_F(Movement, NewSimsJoinTheTailWhateverLeftOrSwappedTheList) {
    walkway(1, 6, 6, 16, 16);
    auto links_hold = [] {
        const cListNode* prev = nullptr;
        for (const cListNode* n = g_sims; n; n = n->next) {
            if (n->prev != prev) return false;
            prev = n;
        }
        return true;
    };
    cTestSim* a = sim_at(6, 6);
    cTestSim* b = sim_at(7, 6);
    cTestSim* c = sim_at(8, 6);
    delete c; // the last one goes: the next joins after b
    cTestSim* d = sim_at(9, 6);
    EXPECT_EQ(last_sim(), d);
    EXPECT_EQ(d->prev, b);
    delete a; // the first one goes
    cTestSim* e = sim_at(10, 6);
    EXPECT_EQ(last_sim(), e);
    // Another list in play for a while (as a reader's), then this one again.
    cListNode* const kept = g_sims;
    g_sims = nullptr;
    cTestSim* other = sim_at(11, 6);
    EXPECT_EQ(g_sims, other);
    cListNode* const others = g_sims;
    g_sims = kept;
    cTestSim* f = sim_at(12, 6);
    EXPECT_EQ(f->prev, e);
    EXPECT_TRUE(links_hold());
    EXPECT_EQ(cListNode::count_list(g_sims), 4u);
    g_sims = others;
    delete other;
    EXPECT_EQ(g_sims, nullptr);
    g_sims = kept;
}

TEST_F(Movement, AClosedEntranceTakesItsGreeterAndAGoneSpecialSendsItsVisitorsWalking) {
    walkway(1, 5, 5, 30, 30);
    const auto listed = [](const cSim* s) {
        for (cListNode* n = g_sims; n; n = n->next)
            if (n == s) return !s->dead();
        return false;
    };
    const auto greeter_at = [&](i32 x, i32 z) {
        auto* g = new cEmployee(static_cast<i16>(GREETER_BIT));
        g->set_position(Vector3(4.0f * x + 2, 0, 4.0f * z + 2));
        ++mall->greeters;
        return g;
    };
    cEntrance* e = entrance(1, 18, 18, 0);
    ASSERT_TRUE(place_entrance(e));
    cEmployee* next_door = greeter_at(19, 18);
    cEmployee* at_door = greeter_at(18, 18);
    cEmployee* second = greeter_at(18, 18);
    cTestSim* staff = sim_at(18, 18);
    remove_entrance(e);
    EXPECT_FALSE(listed(at_door));
    EXPECT_TRUE(listed(second)); // only the first greeter of the cell goes
    EXPECT_TRUE(listed(next_door));
    EXPECT_TRUE(listed(staff));
    run(1); // the sweep frees it, and the mall counts one greeter fewer
    EXPECT_EQ(mall->greeters, 2);

    // Removed by the demolition tool (its undo keeps it) and by the undo of its placement (which
    // deletes it): either way its visitors walk on, pointing at it no longer.
    for (bool undo_placing : {false, true}) {
        SCOPED_TRACE(undo_placing);
        cSpecial* sp = special(2, 2, 300, 5, 18);
        sp->anchor_dx = 2; // access at (7, 18)
        ASSERT_TRUE(place_special(sp, true));
        cTestSim* visitor = sim_at(7, 18, 1, SIM_KIND_SHOPPER);
        visitor->state = SIM_AT_COUNTER;
        visitor->target_special = sp;
        visitor->counter_timer = 5;
        cTestSim* other = sim_at(9, 9, 1, SIM_KIND_SHOPPER);
        other->state = SIM_STANDING;
        other->counter_timer = 3;
        if (undo_placing)
            ASSERT_TRUE(undo_last_action());
        else
            remove_special(sp);
        EXPECT_EQ(visitor->state, SIM_WALKING);
        EXPECT_EQ(visitor->counter_timer, 0);
        EXPECT_EQ(visitor->target_special, nullptr);
        EXPECT_EQ(other->state, SIM_STANDING);
        EXPECT_EQ(other->counter_timer, 3);
        clear_undo_action();
    }
}

// Walks through stores: a shopper who buys walks one of the store's walks inside it and comes out
// at its door, whether tempted on the way or at its target, for every store type and rotation; a
// guard passes through a store at its door; a store that goes while a sim is inside it leaves the
// sim walking and pointing at nothing.
#include "shoppers_fixture.h"

#include "world/store_tools.h"
#include "world/undo.h"

#include <set>
#include <utility>

namespace {

// The cells of the store's footprint and its door.
bool in_store(const cStore* s, i32 x, i32 z) {
    const bool footprint = x >= s->x && x < s->x + s->width && z >= s->z && z < s->z + s->depth;
    return footprint || (x == s->door_x && z == s->door_z);
}

// Whether the sim is still in the list: the frames free the sims that went, so a sim is looked at
// only while it is listed.
bool listed(const cSim* s) {
    for (const cListNode* n = g_sims; n; n = n->next)
        if (n == s) return !s->dead();
    return false;
}

// What one sim did while it was watched: the cells it stood on inside the store, the states it
// went through, whether it ever stood outside the store while in it, and the cell it came out on.
struct Watch {
    std::set<std::pair<i32, i32>> inside_cells;
    bool strayed = false, came_out = false, walked_in = false;
    i32 out_x = -1, out_z = -1;
};

class StoreWalks : public cShoppersTest {
  protected:
    // Runs frames until the sim leaves the store's walk (or is gone), watching it.
    Watch watch(cSim* s, const cStore* store, i32 frames) {
        Watch w;
        for (i32 i = 0; i < frames && listed(s); ++i) {
            run(1);
            if (!listed(s)) break;
            if (s->state == SIM_IN_STORE) {
                w.walked_in = true;
                EXPECT_EQ(s->target_store, store);
                if (!in_store(store, s->tile_x(), s->tile_z())) w.strayed = true;
                w.inside_cells.insert({s->tile_x(), s->tile_z()});
            } else if (w.walked_in) {
                w.came_out = true;
                w.out_x = s->tile_x();
                w.out_z = s->tile_z();
                break;
            }
        }
        return w;
    }
    cShopper* shopper_at(i32 x, i32 z) {
        m_profile.income = 2; // the price draw passes; 300 dollars to spend
        auto* s = new cShopper(&m_profile, 5);
        s->set_position(centre(x, z));
        s->set_waypoint(centre(x, z));
        return s;
    }
    Demographic m_profile;
};

TEST_F(StoreWalks, AShopperTemptedAtADoorWalksThroughTheStoreAndWalksOn) {
    open_mall();
    set_appeal(100);           // every door passed tempts
    cStore* store = stores[0]; // a boutique at (10, 10), its door at (11, 13)
    ASSERT_EQ(store->door_x, 11);
    ASSERT_EQ(store->door_z, 13);
    cShopper* s = shopper_at(5, 13);
    s->target_id = -1; // on its way out along the row of the door
    ASSERT_TRUE(s->find_route(17, 1, 13));
    const Watch w = watch(s, store, 3000);
    ASSERT_TRUE(w.walked_in);
    ASSERT_TRUE(w.came_out); // and is still listed
    EXPECT_FALSE(w.strayed);
    EXPECT_GE(w.inside_cells.size(), 2u); // the walk goes in beyond the door
    EXPECT_EQ(w.out_x, 11);
    EXPECT_EQ(w.out_z, 13);
    EXPECT_EQ(s->target_store, nullptr);
    EXPECT_GT(s->purchases, 0);
    EXPECT_EQ(store->month_visits, 1);
    // Out of the store it goes on to where it was going, and is removed there.
    for (i32 i = 0; i < 3000 && listed(s); ++i) run(1);
    EXPECT_EQ(count_sims<cShopper>(), 0);
}

// Every type of store at every rotation: the shopper who buys at its target walks only inside the
// store, comes out at the door, and then takes the route it chose meanwhile.
class StoreWalksByType : public StoreWalks, public ::testing::WithParamInterface<std::tuple<u8, u8>> {};

TEST_P(StoreWalksByType, AShopperWhoBuysAtItsTargetWalksInsideAndComesOutAtTheDoor) {
    const auto [type, rotation] = GetParam();
    cStore* store = place(type, 15, 15, 1, rotation);
    for (i32 id : {101, 201, 301}) store->add_commod(goods(id), false, false);
    store->rebuild_appeal();
    ASSERT_GT(store->commod_count(), 0);
    stores.push_back(store);
    set_appeal(30);
    auto* e = new cEntrance();
    e->grid_x = 0;
    e->grid_y = 5;
    e->append_to(&mall->entrances);
    cShopper* s =
        shopper_at(store->door_x + (rotation == 1 ? 4 : -4), store->door_z + (rotation == 0 ? 4 : 0));
    ASSERT_TRUE(s->set_target(static_cast<u32>(store->id)));
    const Watch w = watch(s, store, 4000);
    ASSERT_TRUE(w.walked_in);
    ASSERT_TRUE(w.came_out); // and is still listed
    EXPECT_FALSE(w.strayed);
    EXPECT_GE(w.inside_cells.size(), 2u);
    EXPECT_EQ(w.out_x, store->door_x);
    EXPECT_EQ(w.out_z, store->door_z);
    EXPECT_TRUE(s->recently_visited(static_cast<u32>(store->id)));
    // The decision taken at the door (here: home, no other store) is walked after the store.
    EXPECT_EQ(s->target_id, -1);
    EXPECT_EQ(s->state, SIM_WALKING);
    for (i32 i = 0; i < 4000 && listed(s); ++i) run(1);
    EXPECT_EQ(count_sims<cShopper>(), 0);
}

INSTANTIATE_TEST_SUITE_P(TypesAndRotations, StoreWalksByType,
                         ::testing::Combine(::testing::Values(STORE_BOUTIQUE, STORE_6X3, STORE_3X6,
                                                              STORE_DEPARTMENT),
                                            ::testing::Values(0, 1, 2, 3)));

TEST_F(StoreWalks, AGuardPassesThroughAStoreAtItsDoor) {
    open_mall();
    cEmployee* g = hire_employee(EMPLOYEE_GUARD, centre(2, 2));
    ASSERT_TRUE(g->decide_next_goal());
    cStore* walked = nullptr;
    for (i32 i = 0; i < 20000 && !walked; ++i) {
        run(1);
        ASSERT_TRUE(listed(g));
        if (g->state == SIM_IN_STORE) walked = static_cast<cStore*>(g->target_store);
    }
    ASSERT_NE(walked, nullptr);
    const Watch w = watch(g, walked, 3000);
    ASSERT_TRUE(w.came_out); // and is still listed
    EXPECT_FALSE(w.strayed);
    EXPECT_EQ(w.out_x, walked->door_x);
    EXPECT_EQ(w.out_z, walked->door_z);
    EXPECT_TRUE(g->recently_visited(static_cast<u32>(walked->id)));
    // It patrols on.
    run(50);
    ASSERT_TRUE(listed(g));
    EXPECT_EQ(g->target_store, nullptr);
}

// With the removal undone or not, nothing points at the store once it is out of the game, and the
// shopper walks on and out of the mall.
class StoreRemovedWithASimInside : public StoreWalks, public ::testing::WithParamInterface<bool> {};

TEST_P(StoreRemovedWithASimInside, LeavesItWalkingAndPointingAtNothing) {
    open_mall();
    cStore* store = stores[0];
    cShopper* s = shopper_at(5, 16);
    ASSERT_TRUE(s->set_target(static_cast<u32>(store->id)));
    for (i32 i = 0; i < 3000 && listed(s) && s->state != SIM_IN_STORE; ++i) run(1);
    ASSERT_TRUE(listed(s));
    ASSERT_EQ(s->state, SIM_IN_STORE);
    run(5);
    ASSERT_TRUE(listed(s));
    ASSERT_EQ(s->state, SIM_IN_STORE);
    // The goods go one by one, then the store.
    const i32 id = store->id;
    for (i32 i = 0; i < 10 && find_store(id); ++i) remove_store(store);
    ASSERT_EQ(find_store(id), nullptr);
    EXPECT_EQ(s->state, SIM_WALKING);
    for (cListNode* n = g_sims; n; n = n->next) EXPECT_EQ(static_cast<cSim*>(n)->target_store, nullptr);
    if (GetParam()) {
        EXPECT_TRUE(undo_last_action());
        EXPECT_NE(find_store(id), nullptr);
    }
    clear_undo_action(); // a store still out of the game is deleted here
    run(3000);
    EXPECT_EQ(count_sims<cShopper>(), 0);
}

INSTANTIATE_TEST_SUITE_P(UndoneOrNot, StoreRemovedWithASimInside, ::testing::Bool());

} // namespace

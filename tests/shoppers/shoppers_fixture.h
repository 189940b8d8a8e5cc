// A headless mall with the real catalogues, stores with goods, an entrance and the simulation's
// people services, for the tests of shoppers, staff and event sims.
#pragma once

#include "sim/employee.h"
#include "sim/event_sim.h"
#include "sim/game_date.h"
#include "sim/people_events.h"
#include "sim/people_texture_set.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim_services.h"
#include "sim/sim_setup.h"
#include "stores/stores_fixture.h"
#include "support/services_guard.h"
#include "world/entrance.h"
#include "world/map_object.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <vector>

// The simulation's reset after every headless game of these tests.
inline const bool g_sim_reset_registered = (add_headless_reset([] { reset_sim_globals(RESET_ALL); }), true);

class cShoppersTest : public cStoresTest {
  protected:
    void SetUp() override {
        cStoresTest::SetUp();
        install_sim_world_services();
        install_people_world_services();
        install_people_services();
        g_sim_services.post_news = [](const char*, i32 id, const char*, bool) { s_news.push_back(id); };
        s_news.clear();
        *g_date = GameDate{};
        g_date->year = 2001;
        mall->start_year = 2001;
    }
    void TearDown() override {
        delete_all_sims();
        delete mall->population;
        mall->population = nullptr;
        cStoresTest::TearDown();
    }

    // Two stores with goods, and an entrance, on a mall of walkway.
    void open_mall() {
        for (cStore* s : {place(STORE_BOUTIQUE, 10, 10), place(STORE_BOUTIQUE, 20, 20)}) {
            for (i32 id : {101, 201, 301}) s->add_commod(goods(id), false, false);
            s->rebuild_appeal();
            EXPECT_GT(s->commod_count(), 0);
            stores.push_back(s);
        }
        set_appeal(30);
        auto* e = new cEntrance();
        e->grid_x = 0;
        e->grid_y = 5;
        e->append_to(&mall->entrances);
    }
    // Every group finds the stores equally worth a visit.
    void set_appeal(f32 v) {
        for (cStore* s : stores)
            for (auto& a : s->appeal)
                for (auto& b : a)
                    for (f32& x : b) x = v;
    }
    // Frames of 100 scaled ms: the sims, the arrivals and the sweep.
    void run(i32 frames) {
        for (i32 i = 0; i < frames; ++i) update_people(100);
    }
    template <class T> i32 count_sims(bool (*pick)(T*) = nullptr) const {
        i32 n = 0;
        for (cListNode* s = g_sims; s; s = s->next)
            if (auto* t = dynamic_cast<T*>(static_cast<cSim*>(s)); t && !t->dead() && (!pick || pick(t))) ++n;
        return n;
    }
    // Dirt from the catalogue on the walkway tile.
    cTile* dirty_tile(i32 x, i32 z) {
        cTile* t = map->tile(x, z, 1);
        cMapObject* d = static_cast<cMapObject*>(g_dirt_catalogue)->clone();
        t->flags |= TILE_DIRT;
        t->occupant = d;
        d->set_position(x, z, 1);
        ++g_dirt_count;
        dirty.push_back(t);
        return t;
    }
    static Vector3 centre(i32 x, i32 z) { return Vector3(4.0f * x + 2, 0, 4.0f * z + 2); }

    std::vector<cStore*> stores;
    std::vector<cTile*> dirty;
    cServicesGuard<SimServices> sim_guard{g_sim_services};
    static inline std::vector<i32> s_news;
};

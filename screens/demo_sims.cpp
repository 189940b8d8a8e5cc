// The stand-in's walking sims (see demo_sims.h).
#include "screens/demo_sims.h"

#include "engine/platform/random.h"
#include "sim/people_texture_set.h"
#include "sim/sim.h"
#include "world/map.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"

namespace {

// A random mall-floor cell of any floor, as (x, z, floor); false when none was found.
bool random_walkway(i32* x, i32* z, i32* f) {
    if (!g_map) return false;
    for (i32 tries = 0; tries < 2000; ++tries) {
        const i32 ff = random_range(1, g_map->floor_count);
        const i32 xx = random_range(1, g_map->rows - 2), zz = random_range(1, g_map->cols - 2);
        const cTile* t = g_map->tile(xx, zz, ff);
        if (t && t->kind == TILE_KIND_WALKWAY && t->is_walkable()) {
            *x = xx;
            *z = zz;
            *f = ff;
            return true;
        }
    }
    return false;
}

class cDemoWalker : public cSim {
  public:
    cDemoWalker(cPeopleTextureSet* look, i32 pose)
        : cSim(SIM_KIND_EMPLOYEE, static_cast<u16>(0)), m_pose(pose) {
        sprite_set = look;
        speed_offset = random_float() * 0.6f - 0.3f;
    }
    // Half of the store doors passed tempt the walker in for one of the store's walks.
    bool on_tile_entered(cTile* t, Vector3 p) override {
        if (t && t->kind == TILE_KIND_DOOR && t->owner_store && random_int() % 2 == 0)
            start_store_walk(t->owner_store, t, p.x, p.z);
        return false;
    }
    bool decide_next_goal() override {
        // At a store's door it walks through the store, then on to the next goal; every third
        // goal is a store door.
        if (const cTile* here = tile(); here && here->owner_store)
            start_store_walk(here->owner_store, nullptr, position.x, position.z);
        if (g_map && random_int() % 3 == 0)
            if (const cTile* door = g_map->find_tile_of_kind(TILE_KIND_DOOR)) {
                const Vector3 c = door->local.t;
                if (find_route(static_cast<i32>(c.x) >> 2, (static_cast<i32>(c.y) >> 2) + 1,
                               static_cast<i32>(c.z) >> 2))
                    return true;
            }
        for (i32 tries = 0; tries < 8; ++tries) {
            i32 x, z, f;
            if (!random_walkway(&x, &z, &f)) return false;
            if (find_route(x, f, z)) {
                if (state != SIM_IN_STORE) state = SIM_WALKING;
                return true;
            }
        }
        return false;
    }
    void choose_sprite_set() override {}
    i32 standing_pose() const override { return m_pose; }

  private:
    i32 m_pose;
};

} // namespace

void add_demo_sims(i32 count) {
    init_sim_drawing();
    load_people_sets_or_exit();
    cPeopleTextureSet* trades[3] = {g_security_set, g_janitor_set, g_greeter_set};
    for (i32 i = 0; i < count; ++i) {
        i32 x, z, f;
        if (!random_walkway(&x, &z, &f)) return;
        cPeopleTextureSet* look = i < 3 ? trades[i] : g_people_sets[random_range(0, PEOPLE_SETS - 1)];
        auto* s = new cDemoWalker(look, 7);
        s->set_position(
            Vector3(4.0f * x + 1 + 2 * random_float(), 4.0f * (f - 1), 4.0f * z + 1 + 2 * random_float()));
        s->waypoint = s->target_point = s->position;
        s->decide_next_goal();
    }
}

void free_demo_sims() {
    delete_all_sims();
    free_people_sets();
    free_sim_drawing();
}

// The stand-in's walking sims (see demo_sims.h).
#include "screens/demo_sims.h"

#include "engine/platform/random.h"
#include "sim/people_texture_set.h"
#include "sim/sim.h"
#include "world/map.h"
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
    bool on_tile_entered(cTile*, Vector3) override { return false; }
    bool decide_next_goal() override {
        for (i32 tries = 0; tries < 8; ++tries) {
            i32 x, z, f;
            if (!random_walkway(&x, &z, &f)) return false;
            if (find_route(x, f, z)) {
                state = SIM_WALKING;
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

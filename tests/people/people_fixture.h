// A headless mall with the real catalogues and person sprite sets for the sims' tests, a test
// sim whose goals the test scripts, and a frame driver that runs the lifts' animations (which
// drive the elevator cars) and the sims.
#pragma once

#include "construction/construction_fixture.h"
#include "sim/people_texture_set.h"
#include "sim/sim.h"
#include "sim/sim_services.h"
#include "sim/sim_setup.h"

#include <functional>

// The simulation's reset after every headless game of these tests.
inline const bool g_sim_reset_registered = (add_headless_reset([] { reset_sim_globals(RESET_ALL); }), true);

class cTestSim : public cSim {
  public:
    explicit cTestSim(u8 kind_ = SIM_KIND_EMPLOYEE) : cSim(kind_, static_cast<u16>(2)) {}
    bool on_tile_entered(cTile*, Vector3) override {
        ++entered;
        return refuse;
    }
    bool decide_next_goal() override {
        ++goals;
        if (goal) return goal(this);
        state = SIM_STANDING;
        return true;
    }
    void choose_sprite_set() override { ++looks; }
    i32 counted_subtype() const override { return subtype; }

    i32 entered = 0, goals = 0, looks = 0;
    bool refuse = false;
    i32 subtype = -1;
    std::function<bool(cTestSim*)> goal;
};

class cPeopleTest : public cConstructionTest {
  protected:
    void SetUp() override {
        cConstructionTest::SetUp();
        install_people_world_services();
    }
    void TearDown() override {
        delete_all_sims();
        free_people_sets();
        free_sim_drawing();
    }
    // A test sim standing at the centre of the tile.
    cTestSim* sim_at(i32 x, i32 z, i32 f = 1, u8 kind_ = SIM_KIND_EMPLOYEE) {
        auto* s = new cTestSim(kind_);
        s->set_position(Vector3(4.0f * x + 2, 4.0f * (f - 1), 4.0f * z + 2));
        s->waypoint = s->position;
        return s;
    }
    // Frames of dt seconds: the lifts' animations, then the sims; stops early when done answers
    // true. Answers the frames run.
    i32 run(i32 frames, const std::function<bool()>& done = nullptr, f32 dt = 0.05f) {
        for (i32 i = 0; i < frames; ++i) {
            for (cListNode* n = mall->lifts; n; n = n->next) static_cast<cLift*>(n)->update(dt);
            update_all_sims(dt);
            if (done && done()) return i + 1;
        }
        return frames;
    }

    cServicesGuard<SimServices> sim_guard{g_sim_services};
};

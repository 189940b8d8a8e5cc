// The weekly research step and what a completed technology changes.
#include "engine/platform/random.h"
#include "sim/sim_services.h"
#include "sim/tech.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/world_globals.h"
#include "strings/tech_ids.h"

namespace {

// The staff a technology bit trains: the first rule that the bits meet decides.
u32 trained_types(u32 tech_bits) {
    if (tech_bits & 4) return 2 | 0x1000;
    if (tech_bits & 8) return 4;
    if (tech_bits & 0x8000) return 8;
    if (tech_bits & 0x400) return 1 | 0x800;
    if (tech_bits & 0x4000) return 0x400;
    return 0;
}
} // namespace

void cTech::complete() {
    cost_left = 0;
    flags = (flags & ~TECH_UNDER_WAY) | TECH_RESEARCHED;
    if (category == TECH_MERCHANDISE) sim_rebuild_store_appeal();
    if (category == TECH_EMPLOYEE) {
        const u32 types = trained_types(flags);
        if (types) sim_upgrade_employees(types);
        sim_update_security_rating();
    }
}

bool research_tick(f32 (*draw)()) {
    cTech* tech = current_research();
    if (!tech || !g_mall) return false;
    if (g_mall->cash < RESEARCH_WEEKLY_COST) {
        const char* voice = random_int() % 2 == 0 ? "s\\voice_6.wav" : "s\\voice_5.wav";
        sim_play_sound(voice);
        sim_post_news("tech", TECH_RESEARCH_ON_HOLD, nullptr, true);
        return false;
    }
    tech->cost_left -= RESEARCH_WEEKLY_COST;
    charge(*g_mall, RESEARCH_WEEKLY_COST, MONEY_RESEARCH);
    bool done = false;
    const f32 ratio = research_ratio(*tech, g_difficulty);
    const f32 chance = research_chance(ratio);
    if (chance > 0.0f) {
        const f32 roll = draw();
        // Below 0 the research is certain, also for a draw of exactly 1.
        if (roll < chance || ratio < 0.0f) {
            tech->complete();
            sim_post_news("tech", TECH_RESEARCH_DONE, tech->name.c_str(), true);
            done = true;
        }
    }
    sim_close_tooltip();
    return done;
}

bool research_tick() {
    return research_tick(random_float);
}

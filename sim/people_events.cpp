// Dirt, the weekly people events, the reopening of a closed mall, the money notice, the frame of
// the people and the services they answer for the calendar.
#include "sim/people_events.h"

#include "engine/platform/random.h"
#include "sim/employee.h"
#include "sim/event_sim.h"
#include "sim/game_date.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim_services.h"
#include "sim/tech.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

#include <vector>

// Runs what happens to the mall's people as a group and answers the calendar's questions through
// two tables of service pointers. install_people_services fills in those pointers, so it has to
// run before the calendar asks for them. The functions share the global mall, map and sim list. A
// killed sim stays in the list until update_people sweeps it at the end of a frame, which is why
// the walks over the list here skip dead ones.
u32 g_money_notice_sound = 0;

void spawn_dirt(i32 n) {
    if (!g_mall || !g_map) return;
    // A percent chance: n = 100 gives 35. Each object of type 7 takes off less than the one
    // before, 2.0, 1.8, 1.6 and so on down to about 0.2, so three of them leave 29.6.
    f32 chance = static_cast<f32>(n) * 0.35f;
    f32 step = 2.0f;
    for (cListNode* o = g_mall->map_objects; o; o = o->next) {
        if (static_cast<cMapObject*>(o)->type != 7) continue;
        chance -= step;
        if (step > 0.2f) step -= 0.2f;
    }
    if (chance < 0) return;
    if (is_tech_researched(TECH_EMPLOYEE, 0x4c01)) chance -= chance * 0.1f;
    const i32 r = random_int() % 100;
    if (!(static_cast<f32>(r) < chance)) return;
    if (!g_dirt_catalogue || g_dirt_catalogue_count <= 0) return;
    i32 k = random_int() % g_dirt_catalogue_count;
    cListNode* t = g_dirt_catalogue;
    while (k-- > 0 && t->next) t = t->next;
    // The clean mall-floor tiles are gathered once rather than probed at random.
    std::vector<cTile*> clean;
    for (i32 f = 1; f <= g_map->floor_count; ++f)
        for (i32 x = 0; x < g_map->rows; ++x)
            for (i32 z = 0; z < g_map->cols; ++z) {
                cTile* tile = g_map->tile(x, z, f);
                if (tile && tile->kind == TILE_KIND_WALKWAY && !(tile->flags & TILE_DIRT) && !tile->occupant)
                    clean.push_back(tile);
            }
    if (clean.empty()) return;
    cTile* tile = clean[static_cast<size_t>(random_int()) % clean.size()];
    cMapObject* dirt = static_cast<cMapObject*>(t)->clone();
    if (!dirt) return;
    // The tile is marked only once the clone exists, so a failed clone leaves it free for a later
    // try.
    tile->flags |= TILE_DIRT;
    // Dirt is a stain people walk over (the janitor must step on it), never an obstacle: it
    // takes no sub-cells whatever its catalogue footprint says.
    tile->occupant = dirt;
    const Vector3 p = tile->local.t;
    // Four world units make one cell, and the height goes last, counted from 1: x 40, y 0, z 12
    // gives 10, 3, 1.
    dirt->set_position(static_cast<i32>(p.x) / 4, static_cast<i32>(p.z) / 4, static_cast<i32>(p.y) / 4 + 1);
    ++g_dirt_count;
}

i32 mall_floor_area() {
    if (!g_map) return 0;
    i32 n = 0;
    for (i32 f = 1; f <= g_map->floor_count; ++f)
        for (i32 x = 0; x < g_map->rows; ++x)
            for (i32 z = 0; z < g_map->cols; ++z) {
                const cTile* t = g_map->tile(x, z, f);
                // Every kind but 0 and outside ground counts, not only walkways.
                n += t && t->kind != 0 && t->kind != TILE_KIND_OUTSIDE;
            }
    return n;
}

void notify_not_enough_money() {
    if (g_money_notice_sound == 0) {
        sim_play_sound(random_int() % 2 == 0 ? "s\\voice_6.wav" : "s\\voice_5.wav");
        sim_post_news("Messages", MSG_NOT_ENOUGH_MONEY, nullptr, true);
    }
    // The cursor goes back to the arrow on every refusal, also while the notice still plays.
    world_reset_cursor();
}

void weekly_random_events() {
    if (!g_random_events || !g_mall || g_date->year == g_mall->start_year) return;
    const i32 area = mall_floor_area();
    const i32 guards = g_mall->guards;
    if (area / 10 >= guards && g_mall->event_sims_1 > 0) send_away_event_sims(1);
    // Group 2 stays only in a mall of more than 200 tiles with under one guard per 100: at 1000
    // tiles, 9 guards let it stay and 10 send it away.
    if (!(area > 200 && guards < area / 100) && g_mall->event_sims_2 > 0) send_away_event_sims(2);
}

void send_away_event_sims(i32 subtype) {
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead() || s->kind != SIM_KIND_EVENT || static_cast<cEventSim*>(s)->subtype != subtype)
            continue;
        auto* e = static_cast<cEventSim*>(s);
        e->leave_month = static_cast<u32>(g_date->month);
        // Sent away means leaving now, whatever the stored day.
        e->leave_day = static_cast<u32>(g_date->day);
        e->leaving = true;
        // A standing sim is set walking so that the next step gives it a new goal too.
        if (e->state == SIM_STANDING) e->state = SIM_WALKING;
        if (e->state == SIM_WALKING) {
            // Aiming the sim at its own position drops the old target, so the next goal is chosen
            // from where it is, with the leaving flag already set.
            e->set_waypoint(e->position);
            e->target_point = e->position;
            if (!e->decide_next_goal()) e->handle_no_route();
        }
    }
    // The news goes out whether or not a sim matched; the weekly check tests the count before
    // calling.
    sim_post_news("Messages", subtype == 1 ? MSG_LOITERERS_MOVED : MSG_ROWDY_CROWD_LEFT, nullptr, true);
}

void clear_subtype0_event_sims() {
    if (!g_mall) return;
    g_mall->event0_active = 0;
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead()) continue;
        if (s->kind == SIM_KIND_EVENT && static_cast<cEventSim*>(s)->subtype == 0) {
            // The loop reads n->next after this, so kill must leave the node in the list.
            s->kill(); // lowers the tile's count
        } else if (s->kind == SIM_KIND_SHOPPER && s->state == SIM_WALKING) {
            s->set_waypoint(s->position);
            s->target_point = s->position;
            if (!s->decide_next_goal()) s->handle_no_route();
        }
    }
    sim_post_news("Messages", MSG_OUTBREAK_CLEARED, nullptr, true);
}

void update_people(i32 scaled_ms) {
    f32 dt = static_cast<f32>(scaled_ms) / 1000.0f;
    // A long frame moves the sims by at most a tenth of a second, while the arrivals get the full
    // time: 250 ms gives 0.1 here and 250 there.
    if (dt > 0.1f) dt = 0.1f;
    if (dt > 0) update_all_sims(dt);
    if (g_mall && g_mall->population) g_mall->population->add_arrivals(scaled_ms);
    sweep_dead_sims();
}

namespace {

i32 collect_sales() {
    if (!g_mall) return 0;
    i32 sum = 0;
    for (cListNode* n = g_mall->stores; n; n = n->next) {
        auto* s = static_cast<cStore*>(n);
        // Cut to whole money per store: two shares of 10.7 add 20, not 21. The counters are then
        // cleared, so a second call in the month counts only later sales.
        sum += static_cast<i32>(s->share * static_cast<f32>(s->month_sales));
        s->month_sales = s->month_items = s->month_visits = 0;
    }
    return sum;
}

i32 collect_rent() {
    if (!g_mall) return 0;
    // Rent is cut per store too, but nothing is reset, so asking again does not change the sum.
    i32 sum = 0;
    for (cListNode* n = g_mall->stores; n; n = n->next)
        sum += static_cast<i32>(static_cast<cStore*>(n)->rent);
    return sum;
}

void rebuild_appeal() {
    if (!g_mall) return;
    for (cListNode* n = g_mall->stores; n; n = n->next) static_cast<cStore*>(n)->rebuild_appeal();
}

} // namespace

void install_people_services() {
    g_sim_services.spawn_dirt = spawn_dirt;
    g_sim_services.weekly_random_events = weekly_random_events;
    g_sim_services.collect_store_sales = collect_sales;
    g_sim_services.collect_store_rent = collect_rent;
    g_sim_services.rebuild_store_appeal = rebuild_appeal;
    g_sim_services.monthly_wages = total_wages;
    g_world_services.add_arrivals = [](u32 scaled_ms) {
        if (g_mall && g_mall->population) g_mall->population->add_arrivals(static_cast<i32>(scaled_ms));
    };
    g_world_services.marker_arrived = remove_watchers_at;
    g_sim_services.upgrade_employees = upgrade_employees;
    g_world_services.notify_not_enough_money = notify_not_enough_money;
    // An answer that is already installed is kept.
    if (!g_world_services.is_tech_researched)
        g_world_services.is_tech_researched = [](i32 c, u32 bits) {
            return is_tech_researched(static_cast<u32>(c), bits);
        };
}

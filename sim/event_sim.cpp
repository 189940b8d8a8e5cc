// Event sims: their counts, wandering and leaving dates, the record; the marker queue and its
// flight.
#include "sim/event_sim.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/random.h"
#include "sim/game_date.h"
#include "sim/people_texture_set.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/object_ops.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include "engine/render/model.h"
#include "engine/render/scene_node.h"

namespace {

// Moves the sims of special events from arrival to removal, and keeps the mall's marker with its
// queue of points. spawn_event_sim raises the mall's count that the destructor lowers, both
// through event_sim_count, which has none for subtype 0. decide_next_goal sends sims to walkway
// tiles through route_to_tile until the leaving date turns them towards a corner, where they are
// killed; subtype 0 has no such date and subtype 4 takes no goal at all. Marker points are added
// at the first free slot and taken off at the front.
bool route_to_tile(cSim* s, const cTile* t) {
    if (!t) return false;
    const Vector3 c = t->local.t;
    return s->find_route(static_cast<i32>(c.x) >> 2, (static_cast<i32>(c.y) >> 2) + 1,
                         static_cast<i32>(c.z) >> 2);
}

} // namespace

// Hands out the counter itself so that callers can raise or lower it. They must test for null,
// which is the answer for subtype 0 and when there is no mall.
i32* event_sim_count(i32 subtype) {
    if (!g_mall) return nullptr;
    switch (subtype) {
        case 1:
            return &g_mall->event_sims_1;
        case 2:
            return &g_mall->event_sims_2;
        case 3:
            return &g_mall->event_sims_3;
        case 4:
            return &g_mall->event_sims_4;
        default:
            return nullptr;
    }
}

cEventSim::cEventSim(i32 subtype_) : cSim(SIM_KIND_EVENT, subtype_), subtype(subtype_) {
    const i32 months = subtype == 1 || subtype == 2 ? random_range(2, 6) : subtype == 3 ? 1 : 0;
    // Months wrap within 1 to 12: November plus 3 is (10 + 3) % 12 + 1 = 2, February. No year is
    // kept, so a leaving date is known by month and day alone.
    leave_month = static_cast<u32>((g_date->month - 1 + months) % 12 + 1);
    // Every month has a 28th: a leaving day beyond it could never come.
    leave_day = static_cast<u32>(g_date->day < 28 ? g_date->day : 28);
    // A thief stands where it is put until a guard takes it away.
    if (subtype == 4) state = SIM_STANDING;
}

cEventSim::~cEventSim() {
    if (i32* c = event_sim_count(subtype))
        if (*c > 0) --*c;
}

bool cEventSim::on_tile_entered(cTile* t, Vector3 p) {
    (void)t;
    (void)p;
    // The per-tile counts follow every move of the position (set_position), rides included.
    return false;
}

bool cEventSim::decide_next_goal() {
    if (!g_map) return false;
    if (subtype == 0) return route_to_tile(this, g_map->find_tile_of_kind(TILE_KIND_WALKWAY));
    if (subtype == 4) return false;
    const i32 x = static_cast<i32>(position.x) / 4, z = static_cast<i32>(position.z) / 4;
    // A sim whose cell is any corner of the ground floor is removed, leaving or not; with 30 rows
    // the last x cell is 29. The result is true although no route was made, because false would be
    // taken for a failed route.
    if (floor() == 1 && (x == 0 || x == g_map->rows - 1) && (z == 0 || z == g_map->cols - 1)) {
        kill();
        return true;
    }
    // On or after the leaving day of the leaving month, or sent away: out through the corner.
    if (leaving ||
        (static_cast<u32>(g_date->month) == leave_month && static_cast<u32>(g_date->day) >= leave_day)) {
        // Kept as a flag because the date test holds only within the leaving month: a sim still on
        // its way when the month turns would otherwise go back to wandering.
        leaving = true;
        return find_route(0, 1, 0);
    }
    return route_to_tile(this, g_map->find_tile_of_kind(TILE_KIND_WALKWAY));
}

void cEventSim::choose_sprite_set() {
    // The look was chosen by the subtype at construction and does not change.
}

i32 cEventSim::load(cBinFile* f, i32 version) {
    i32 failed = cSim::load(f, version);
    u32 st = 0;
    failed += f->read_dword(&st) != 4;
    // Records before 1130 carry no leaving date, and the one set by the constructor stays.
    if (version >= 1130) {
        failed += f->read_dword(&leave_month) != 4;
        failed += f->read_dword(&leave_day) != 4;
    }
    if (f->error()) return failed;
    // The subtype chose the record's counters; one beyond 4 cannot come from an event sim.
    if (st > 4) {
        g_sim_load_error = "its subtype is not one of 0 to 4";
        f->set_error();
        return failed + 1;
    }
    subtype = static_cast<i32>(st);
    // Must follow the assignment of subtype, since counted_subtype reads it to decide whether this
    // sim belongs in a per-tile count.
    recount_tile();
    if (state == SIM_WALKING) {
        if (!decide_next_goal()) handle_no_route();
    } else if (state != SIM_ON_STAIRS && state != SIM_ON_ESCALATOR) {
        target_point = waypoint;
    }
    choose_sprite_set();
    return failed;
}

u32 cEventSim::save(cBinFile* f) {
    u32 failed = cSim::save(f);
    failed += f->write_dword(static_cast<u32>(subtype)) != 4;
    failed += f->write_dword(leave_month) != 4;
    failed += f->write_dword(leave_day) != 4;
    return failed;
}

cEventSim* spawn_event_sim(i32 subtype, const Vector3& position) {
    auto* s = new cEventSim(subtype);
    s->set_position(position);
    s->set_waypoint(position);
    s->target_point = position;
    if (i32* c = event_sim_count(subtype)) ++*c;
    return s;
}

i32 cEventSim::standing_pose() const {
    switch (subtype) {
        case 0:
            return 6;
        case 1:
        case 2:
            return 7;
        case 3:
            return 1;
        case 4:
            return 2;
        default:
            return -1;
    }
}

void queue_marker_at_sim(const cSim* sim) {
    // The marker is made first because queueing a point also sets the marker's height, which needs
    // a model to act on.
    create_marker();
    queue_marker_point(sim->position);
}

void create_marker() {
    if (!g_mall || g_mall->marker) return;
    const cMapObject* tmpl = find_map_object_template(250);
    if (!tmpl) return;
    g_mall->marker = tmpl->clone();
    if (g_mall->marker && g_mall->marker->model && g_mall->marker->model->root) {
        const Vector3 p(0, 4, 0);
        g_mall->marker->model->root->set_position(&p);
    }
}

void queue_marker_point(const Vector3& point) {
    if (!g_mall) return;
    // The first slot with x = -1 is free and takes the point; when all are taken the point is
    // dropped. The marker moves at once to the new point's height but keeps its x and z.
    for (Vector3& slot : g_mall->marker_points) {
        if (slot.x > -1) continue;
        if (slot.x == -1) {
            slot = point;
            cMapObject* m = g_mall->marker;
            if (m && m->model && m->model->root) {
                Vector3 p = m->model->root->local.t;
                p.y = point.y;
                m->model->root->set_position(&p);
            }
        }
        return;
    }
}

void pop_marker_point() {
    if (!g_mall) return;
    // Shifting down keeps the used slots in front, in the order they were queued: a, b, free
    // becomes b, free, free. The last slot is then marked free with -1.
    for (i32 i = 0; i + 1 < MARKER_POINT_COUNT; ++i) g_mall->marker_points[i] = g_mall->marker_points[i + 1];
    g_mall->marker_points[MARKER_POINT_COUNT - 1] = Vector3(-1, -1, -1);
}

void remove_watchers_at(i32 x, i32 z) {
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        // Only x and z are compared, so watchers in that column go whatever floor they are on.
        if (!s->dead() && s->state == SIM_WATCHING && s->tile_x() == x && s->tile_z() == z) s->kill();
    }
}

// Sim movement: the walk cycle, walking along the path with the tile checks, walks inside stores,
// stair and escalator rides, counters and the elevator's door legs; the start of rides, the
// reactions to event sims on a cell, lost routes and rerouting every sim.
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "sim/sim.h"
#include "sim/event_sim.h"
#include "sim/shopper.h"
#include "sim/sim_services.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "sim/route_search.h"
#include "world/special.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "strings/messages_ids.h"

#include <cmath>

namespace {

// The window reaches one step to either side of the goal and includes both ends, so a sim moving
// by that step cannot jump over it. At p = 10 and step = 0.1, anything from 9.9 to 10.1 counts as
// arrived.
bool arrived(f32 p, f32 v, f32 step) {
    return p - step <= v && v <= p + step;
}

void news(i32 id) {
    sim_post_news("Messages", id, nullptr, false);
}

void sound(const char* path) {
    sim_play_sound(path);
}

// Riding states are those in which the frame is the standing pose.
bool stands_still(u32 state) {
    // Stairs are not listed, so a sim climbing them keeps its walk cycle while one on an escalator
    // stands.
    switch (state) {
        case SIM_STANDING:
        case SIM_WATCHING:
        case SIM_ON_ESCALATOR:
        case SIM_LIFT_WAITING:
        case SIM_LIFT_IN_CAR:
        case SIM_LIFT_RIDING:
        case SIM_LIFT_ARRIVED:
            return true;
        default:
            return false;
    }
}

} // namespace

// Turns a unit heading into one of eight facings, counted from +z through -x. The value is linear
// in dz, not a true angle: dz = 1, 0, -1 give 0, 2, 4, and dx only picks the half of the circle.
// For (0.707, 0.707), a is 0.586, mirrored to 7.414, which rounds to 7.
i32 facing_of(f32 dx, f32 dz) {
    (void)dx;
    f32 a = 2.0f - 2.0f * dz;
    if (dx > 0) a = 8.0f - a;
    i32 f = static_cast<i32>(a + 0.5f);
    // A heading just on the +x side of +z rounds up to 8, which is facing 0 again.
    return f >= 8 ? 0 : f;
}

// Returns false and changes nothing when the point is within 0.1 on both axes, so a direction is
// never taken from a nearly zero vector. The old waypoint, direction and facing then stay in
// force.
bool cSim::head_towards(f32 x, f32 z) {
    if (std::fabs(position.x - x) < 0.1f && std::fabs(position.z - z) < 0.1f) return false;
    waypoint.x = x;
    waypoint.z = z;
    Vector3 d(x - position.x, 0, z - position.z);
    d.normalised(&direction);
    facing = facing_of(direction.x, direction.z);
    return true;
}

// The flat call must come first: it sets the facing but also writes a level direction, which the
// sloped one below then replaces.
void cSim::head_towards_3d(f32 x, f32 y, f32 z) {
    head_towards(x, z);
    waypoint.y = y;
    Vector3 d(x - position.x, y - position.y, z - position.z);
    d.normalised(&direction);
}

// Leaves the waypoint alone, so the point the sim was walking to before it entered the store
// survives for resume_walking to head to.
bool cSim::head_to_stop(f32 px, f32 pz) {
    if (std::fabs(px - stop_point.x) < 0.1f && std::fabs(pz - stop_point.z) < 0.1f) return false;
    Vector3 d(stop_point.x - px, 0, stop_point.z - pz);
    d.normalised(&direction);
    facing = facing_of(direction.x, direction.z);
    return true;
}

bool cSim::resume_walking() {
    state = SIM_WALKING;
    target_store = nullptr;
    if (kind == SIM_KIND_SHOPPER) {
        choose_sprite_set();
        // A shopper that comes out of a store of a closed mall goes home from where it stands.
        if (g_mall && g_mall->event0_active) {
            // With waypoint and target both on the sim's own position, nothing of the old trip is
            // left when leave() runs.
            waypoint = target_point = position;
            if (auto* shopper = dynamic_cast<cShopper*>(this)) shopper->leave();
        }
    }
    return head_towards(waypoint.x, waypoint.z);
}

// Directions 0 to 3 and 4 to 7 are two separate rings, each turned back by r quarter turns within
// itself. d = 1, r = 2 gives 3; d = 5, r = 3 gives 6. The added 4 is needed because % keeps the
// sign of a negative difference.
i32 g_dir_rotation(i32 d, i32 r) {
    r &= 3;
    return d < 4 ? ((d - r) % 4 + 4) % 4 : 4 + ((d - 4 - r) % 4 + 4) % 4;
}

// Reads one pair from the store's walk table, a cell count and a direction, and turns it into the
// next stop. A stop_point.x of -1 tells the callers that the walk is over.
void cSim::next_store_stop(cListNode* store_node, const cTile* from) {
    // A store that went away ends the walk.
    const auto* store = static_cast<const cStore*>(store_node);
    constexpr i32 TOTAL = STORE_WALKS * STORE_WALK_LENGTH;
    const i32* walk = store ? &store->paths[0][0] : nullptr;
    // Both entries of the pair must lie inside the table, hence the test on step + 1. That bound
    // is the end of the whole table; a single walk ends at its -1 entry.
    if (!walk || store_path_step < 0 || store_path_step + 1 >= TOTAL || walk[store_path_step] == -1) {
        stop_point.x = -1.0f;
        return;
    }
    const i32 count = walk[store_path_step];
    const i32 d = g_dir_rotation(walk[store_path_step + 1] & 7, store->rotation);
    i32 tx = tile_x(), tz = tile_z();
    // The first stop is counted from the given tile, later ones from the cell the sim stands in.
    if (from) {
        tx = static_cast<i32>(from->local.t.x) >> 2;
        tz = static_cast<i32>(from->local.t.z) >> 2;
    }
    // A count of 0 keeps the cell and only picks a new spot in it.
    if (count > 0) {
        tx += count * g_dir_dx[d];
        tz += count * g_dir_dz[d];
    }
    const f32 rx = random_float();
    const f32 rz = random_float();
    // Cells are 4 units wide and the stop falls in the middle half: for tx = 5 and a draw of 0.5,
    // x is 22, the centre of 20 to 24.
    stop_point = Vector3(4.0f * tx + 1 + 2 * rx, position.y, 4.0f * tz + 1 + 2 * rz);
}

// The x and z given are the point the first heading is measured from, which need not be the sim's
// position.
bool cSim::start_store_walk(cListNode* store, const cTile* from, f32 x, f32 z) {
    if (!store) return false;
    target_store = store;
    // Walk k of the store starts at entry 40 k of its table read as one array.
    store_path_step = STORE_WALK_LENGTH * (random_int() % STORE_WALKS);
    next_store_stop(store, from);
    // Catches both the end mark and a first stop in a cell west of the map. The state is still
    // unchanged here, so the caller's sim goes on as it was.
    if (stop_point.x <= -1.0f) return false;
    state = SIM_IN_STORE;
    head_to_stop(x, z);
    return true;
}

bool cSim::recently_visited(u32 store_id) const {
    for (u32 r : recent_stores)
        if (r == store_id) return true;
    return false;
}

// Keeps the last five ids, oldest first: with 1 2 3 4 5 held, adding 6 leaves 2 3 4 5 6.
void cSim::remember(u32 id) {
    if (recent_count >= 5) {
        for (u32 i = 0; i + 1 < 5; ++i) recent_stores[i] = recent_stores[i + 1];
        recent_count = 4;
    }
    recent_stores[recent_count++] = id;
}

// World units become cells by dividing by 4, and floors count from 1: a target height of 4 is
// floor 2.
bool cSim::route_to_target() {
    return find_route(static_cast<i32>(target_point.x) >> 2, (static_cast<i32>(target_point.y) >> 2) + 1,
                      static_cast<i32>(target_point.z) >> 2);
}

// Sends the sim to the centre of its own cell, so x = 9.3 gives 10, and drops the rest of the
// path. On arrival move_step finds no further entry and looks for a ride or a new route.
void cSim::turn_back() {
    const Vector3 c(static_cast<f32>((static_cast<i32>(position.x) >> 2) * 4 + 2), position.y,
                    static_cast<f32>((static_cast<i32>(position.z) >> 2) * 4 + 2));
    waypoint = c;
    head_towards(c.x, c.z);
    for (Vector2& p : path) p.x = SIM_PATH_END;
    path_index = 0;
}

void cSim::update(f32 dt) {
    if (m_dead) return;
    frame_timer += dt;
    // A long frame may be worth several animation frames; the remainder stays in the timer, so the
    // pace does not depend on the frame rate.
    while (frame_timer > SIM_FRAME_TIME) {
        if (stands_still(state)) {
            const i32 pose = standing_pose();
            // A negative pose means keep the present frame.
            if (pose >= 0) frame = pose;
        } else {
            frame = (frame + 1) % 8;
        }
        frame_timer -= SIM_FRAME_TIME;
    }
    // False means the step was refused, either by the cell ahead or because the sim was replaced.
    if (!move_step(dt)) {
        // A sim replaced on the cell it stepped on is gone: nothing of it is touched.
        if (m_dead) return;
        turn_back();
    }
    if (m_dead) return;
    if (g_selected_sim == this && g_map) g_map->set_camera_target(position.x, position.y, position.z);
}

bool cSim::move_step(f32 dt) {
    // The personal speed offset counts for walking only; stairs, escalators and counters use the
    // common speed.
    const f32 walk = (SIM_WALK_SPEED + speed_offset) * dt;
    const f32 ride = SIM_WALK_SPEED * dt;
    auto move = [&](f32 step) {
        set_position(Vector3(position.x + direction.x * step, position.y + direction.y * step,
                             position.z + direction.z * step));
    };
    switch (state) {
        case SIM_WALKING: {
            // Tested before the waypoint, so reaching any part of the target cell is enough to
            // choose the next goal.
            if (tile_x() == (static_cast<i32>(target_point.x) >> 2) &&
                tile_z() == (static_cast<i32>(target_point.z) >> 2) &&
                floor() == (static_cast<i32>(target_point.y) >> 2) + 1) {
                if (!decide_next_goal()) handle_no_route();
                return true;
            }
            if (arrived(waypoint.x, position.x, walk) && arrived(waypoint.z, position.z, walk)) {
                ++path_index;
                // Entries 1 to 49 may all be used: the end of the entries ends the path.
                if (path_index < SIM_PATH_SIZE && path[path_index].x != SIM_PATH_END) {
                    // Path entries are flat pairs whose y holds the world z.
                    head_towards(path[path_index].x, path[path_index].y);
                    return true;
                }
                waypoint = position;
                // A route to another floor can end at the foot of a lift, so a ride is tried
                // before a new route is searched from here.
                if (goUpstairs()) return true;
                if (!route_to_target()) handle_no_route();
                return true;
            }
            const Vector3 next(position.x + direction.x * walk, position.y, position.z + direction.z * walk);
            const i32 nx = static_cast<i32>(next.x) >> 2, nz = static_cast<i32>(next.z) >> 2;
            if (nx == tile_x() && nz == tile_z()) {
                set_position(next);
                return true;
            }
            cTile* t = g_map ? g_map->tile(nx, nz, floor()) : nullptr;
            // The cast rounds towards zero, so -0.5 would pass for cell 0; the sign has to be
            // tested on its own.
            if (next.x < 0 || next.z < 0) t = nullptr;
            // Comes before the walkable test, since a cell with event sims acts on the sim whether
            // or not it could be entered.
            if (react_to_cell(t)) return false;
            if (!t || !t->is_walkable()) return false;
            // A wall on the crossed side refuses the step too.
            const cTile* here = tile();
            // Sides run 0 for +z, 1 for +x, 2 for -z, 3 for -x, with wall bits 2, 4, 8 and 16.
            // Going +x tests bit 4 of this cell and bit 16 of the next, the same edge seen from
            // the other side. When both axes change, the x side is the one tested.
            const i32 side = nx > tile_x() ? 1 : nx < tile_x() ? 3 : nz > tile_z() ? 0 : 2;
            if (here && ((here->flags & (2u << side)) || (t->flags & (2u << ((side + 2) & 3))))) return false;
            if (on_tile_entered(t, next)) return false;
            set_position(next);
            return true;
        }
        case SIM_IN_STORE:
            // A stop off the map (as a game file may hold) would lead the sim away for good.
            if (!sim_point_in_map(stop_point)) {
                resume_walking();
                return true;
            }
            if (arrived(stop_point.x, position.x, walk) && arrived(stop_point.z, position.z, walk)) {
                // Two entries per stop: the count and the direction.
                store_path_step += 2;
                next_store_stop(target_store, nullptr);
                if (stop_point.x == -1.0f)
                    resume_walking();
                else
                    head_to_stop(position.x, position.z);
            } else {
                move(walk);
            }
            return true;
        case SIM_ON_STAIRS:
        case SIM_ON_ESCALATOR:
            if (arrived(waypoint.x, position.x, ride) && arrived(waypoint.y, position.y, ride) &&
                arrived(waypoint.z, position.z, ride)) {
                ++path_index;
                const Vector3 p = path_index < SIM_VERTICAL_PATH_SIZE ? vertical_path[path_index]
                                                                      : Vector3(SIM_RIDE_END, 0, 0);
                if (p.x == SIM_RIDE_END) {
                    state = SIM_WALKING;
                    // Arrival has a tolerance, so the height is set to the ride's exact end before
                    // the route search starts from this floor.
                    set_position(Vector3(position.x, vertical_path[path_index - 1].y, position.z));
                    waypoint = position;
                    choose_sprite_set();
                    if (!route_to_target()) handle_no_route();
                    return true;
                }
                head_towards_3d(p.x, p.y, p.z);
                const bool last = path_index + 1 >= SIM_VERTICAL_PATH_SIZE ||
                                  vertical_path[path_index + 1].x == SIM_RIDE_END;
                if (last) {
                    position.y = p.y;
                    if (state == SIM_ON_ESCALATOR) {
                        // The last leg off an escalator is walked: the stairs state brings the
                        // walk cycle back, as stands_still does not list it.
                        state = SIM_ON_STAIRS;
                        choose_sprite_set();
                    }
                } else if (state == SIM_ON_ESCALATOR) {
                    choose_sprite_set();
                }
            } else {
                move(ride);
            }
            return true;
        case SIM_AT_COUNTER: {
            if (!target_special) {
                const cTile* t = tile();
                target_special = t ? t->owner_special : nullptr;
            }
            const bool at = stop_point.x - ride <= position.x && position.x < stop_point.x + ride &&
                            stop_point.z - ride <= position.z && position.z < stop_point.z + ride;
            if (at) {
                // Time runs only once the sim is at its stop, not on the way there.
                counter_timer -= dt;
                if (counter_timer <= 0) {
                    // Must be exactly 0, because draw_all_sims skips a sim whose timer is neither
                    // 0 nor 10; this makes it visible again.
                    counter_timer = 0;
                    state = SIM_WALKING;
                }
            } else {
                move(ride);
            }
            return true;
        }
        case SIM_LIFT_BOARDING:
            if (arrived(waypoint.x, position.x, walk) && arrived(waypoint.z, position.z, walk)) {
                state = SIM_LIFT_IN_CAR;
                choose_sprite_set();
            } else {
                move(walk);
            }
            return true;
        case SIM_LIFT_LEAVING:
            if (arrived(waypoint.x, position.x, walk) && arrived(waypoint.z, position.z, walk)) {
                state = SIM_WALKING;
                waypoint = position;
                choose_sprite_set();
                // The ride ended on another floor, so the route must be searched afresh from here.
                if (!route_to_target()) handle_no_route();
            } else {
                move(walk);
            }
            return true;
        // Standing, watching, waiting for a lift and riding in it take no step of their own here.
        default:
            return true;
    }
}

// Starts a ride in either direction, up or down, when the sim stands on a boarding cell and its
// target is at another height. False leaves the caller to search for a route.
bool cSim::goUpstairs() {
    if (!g_map || !g_mall) return false;
    if (!g_map->in_bounds(tile_x(), tile_z(), true)) {
        cLog::printf(
            g_app ? g_app->log : nullptr,
            "Invalid tile in cSim::goUpstairs()\n\tlocX:%f, locZ: %f, locY: %f\n(sim type: %d, id: %d)\n",
            position.x, position.z, position.y, kind, id);
        return false;
    }
    const cTile* t = tile();
    if (!t || (t->kind != 8 && t->kind != 16 && t->kind != 32)) return false;
    if (target_point.y == position.y) return false;
    const bool up = target_point.y > position.y;
    // Kind 8 serves only upward trips and kind 16 only downward ones; kind 32 serves both.
    if ((!up && t->kind == 8) || (up && t->kind == 16)) return false;
    const i32 f = floor();
    cLift* lift = nullptr;
    for (cListNode* n = g_mall->lifts; n && !lift; n = n->next) {
        auto* l = static_cast<cLift*>(n);
        i32 e[3];
        if (lift_boarding_tile(l, up, e) && e[0] == tile_x() && e[1] == tile_z() && e[2] == f) lift = l;
    }
    if (!lift) return false;
    clear_rides();
    const f32 h = position.y;
    if (lift->lift_kind == LIFT_ELEVATOR) {
        state = SIM_LIFT_WAITING;
        choose_sprite_set();
        // Drawn into named values because the order in which function arguments are evaluated is
        // not fixed.
        const f32 r1 = random_float(), r2 = random_float(), r3 = random_float(), r4 = random_float();
        vertical_path[0] = Vector3(4.0f * lift->grid_x + 1.5f + r2, h, 4.0f * lift->grid_y + 1.5f + r1);
        vertical_path[1] = Vector3(position.x - 0.5f + r4, target_point.y, position.z - 0.5f + r3);
        return true;
    }
    state = SIM_ON_STAIRS;
    const Vector3 c(4.0f * tile_x() + 2, h, 4.0f * tile_z() + 2);
    const Vector3* table = up ? lift->up_path : lift->down_path;
    i32 k = 0;
    // Table points come in pairs, and each sim takes a random spot on the line between the two, so
    // riders do not all follow one track. Entries k and k + 1 make ride point k / 2.
    for (; k + 1 < LIFT_PATH_POINTS && table[k].x != LIFT_PATH_END; k += 2) {
        Vector3 q;
        table[k].lerp(&q, table[k + 1], random_float());
        Vector3 r = q;
        // The points are offsets from the cell's centre for an unturned lift. One quarter turn
        // takes (2, y, 0) to (0, y, -2).
        switch (lift->rotation & 3) {
            case 1:
                r = Vector3(q.z, q.y, -q.x);
                break;
            case 2:
                r = Vector3(-q.x, q.y, -q.z);
                break;
            case 3:
                r = Vector3(-q.z, q.y, q.x);
                break;
            default:
                break;
        }
        vertical_path[k / 2] = Vector3(c.x + r.x, h + r.y, c.z + r.z);
    }
    const i32 points = k / 2;
    // An empty table gives no ride, so the walking state is restored before the caller searches
    // for a route.
    if (points == 0) {
        state = SIM_WALKING;
        return false;
    }
    const i32 fi = static_cast<i32>(h) >> 2;
    // The end height is pinned to a whole floor, whatever the table says: from h = 8, up ends at
    // 12 and down at 4.
    vertical_path[points - 1].y = 4.0f * (up ? fi + 1 : fi - 1);
    head_towards_3d(vertical_path[0].x, vertical_path[0].y, vertical_path[0].z);
    if (lift->lift_kind == LIFT_ESCALATOR) state = SIM_ON_ESCALATOR;
    return true;
}

void cSim::clear_rides() {
    for (Vector3& v : vertical_path) v = Vector3(SIM_RIDE_END, SIM_RIDE_END, SIM_RIDE_END);
    path_index = 0;
}

// True refuses the step. In an outbreak the sim is then dead, and update leaves it alone; beside
// the other event it is alive and turned back.
bool cSim::react_to_cell(cTile* t) {
    if (!t || !reacts_to_cells()) return false;
    if (t->subtype0_sims) {
        // A quarter of those who meet the outbreak catch it: this sim becomes one of its crowd.
        if (random_int() % 100 >= 25) return false;
        const bool shopper = kind == SIM_KIND_SHOPPER;
        sound(shopper ? "s\\voice_9.wav" : "s\\voice_10.wav");
        news(shopper ? MSG_OUTBREAK_SHOPPER : MSG_OUTBREAK_VISITOR);
        // The replacement takes this sim's position and is given a goal before this one is killed.
        cEventSim* e = spawn_event_sim(0, position);
        if (!e->decide_next_goal()) e->handle_no_route();
        kill();
        return true;
    }
    if (t->subtype3_sims) {
        // Half of them stop to watch and the others just turn away, but none enters the cell.
        if (random_int() % 100 < 50) {
            state = SIM_WATCHING;
            choose_sprite_set();
            queue_marker_at_sim(this);
        }
        return true;
    }
    return false;
}

// On walkable floor the sim first tries another goal. Failing that, a shopper is removed while
// others stand and wait; off the floor, a shopper is removed at once and others are moved to a new
// cell.
void cSim::handle_no_route() {
    const cTile* t = tile();
    if (t && t->is_walkable()) {
        if (decide_next_goal()) {
            if (state == SIM_STANDING || state == SIM_LIFT_WAITING || state == SIM_LIFT_BOARDING) {
                state = SIM_WALKING;
                choose_sprite_set();
            }
            return;
        }
        if (kind == SIM_KIND_SHOPPER) {
            sound(random_int() & 1 ? "s\\voice_14a.wav" : "s\\voice_14b.wav");
            news(MSG_SHOPPER_NO_ROUTE);
            kill();
            return;
        }
        state = SIM_STANDING;
        choose_sprite_set();
        // A greeter stands at its entrance by trade: that is no lost way to report.
        if (kind == SIM_KIND_EMPLOYEE && !is_greeter()) news(MSG_EMPLOYEE_NO_ROUTE);
        return;
    }
    if (kind == SIM_KIND_SHOPPER) {
        news(MSG_SHOPPER_OFF_FLOOR);
        kill();
        return;
    }
    // Staff and event sims off the floor go to a random mall-floor cell, or stand where they are
    // when there is none.
    cTile* dest = g_map ? g_map->find_tile_of_kind(2) : nullptr;
    if (!dest) {
        state = SIM_STANDING;
        return;
    }
    const Vector3 c = dest->local.t;
    const f32 r2 = random_float(), r1 = random_float();
    set_position(Vector3(c.x - 0.5f + r1, c.y, c.z - 0.5f + r2));
    // Target and position now coincide, so the next walking step counts as arrival and chooses a
    // new goal.
    waypoint = target_point = position;
    direction = Vector3();
    for (u32& r : recent_stores) r = 0;
    recent_count = 0;
    state = SIM_WALKING;
}

// Brings the sims' routes up to date with the map. Dead sims, sims below height 0 and greeters are
// left out.
void reroute_all_sims() {
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead() || s->position.y < 0 || s->is_greeter()) continue;
        if (s->state == SIM_WALKING || s->state == SIM_STANDING) {
            s->waypoint = s->position;
            if (s->route_to_target()) {
                s->state = SIM_WALKING;
                s->head_towards(s->waypoint.x, s->waypoint.z);
            } else {
                s->handle_no_route();
            }
        }
        if (s->state == SIM_IN_STORE && s->target_store) {
            // The route starts at the store's door; the sim takes it when it comes out.
            const auto* st = static_cast<const cStore*>(s->target_store);
            const Vector3 keep = s->position;
            // One unit below 4 times the floor number lands in the right storey: floor 2 gives 7,
            // which route_to_target's rule of height / 4 + 1 turns back into 2.
            const Vector3 door(4.0f * st->door_x + 2, 4.0f * st->floor - 1.0f, 4.0f * st->door_z + 2);
            // The position is lent to the search and put back after it, so the sim does not leave
            // the store.
            s->position = door;
            // Without a route the door itself becomes the waypoint, and resume_walking then leads
            // the sim out to it.
            if (!s->route_to_target()) s->waypoint = door;
            s->position = keep;
        }
    }
}

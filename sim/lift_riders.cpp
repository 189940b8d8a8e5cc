// Elevator riders: the sims waiting at, boarding, riding and leaving an elevator move on with
// its car's states, and are put out or sent on when a piece goes away.
#include "sim/sim.h"
#include "world/lift.h"

namespace {

// Walks the global sim list for one elevator piece and moves each living rider on by at most one
// state per call, as the piece's car state allows. A waiting sim is matched by the access tile and
// its floor, a rider by the piece's own tile. Boarding and leaving sims are not advanced here.
// When a piece is released, its riders are set down or handled as having no route.
bool at_door(const cSim* s, const cLift* l) {
    return s->tile_x() == l->access_c[0] && s->tile_z() == l->access_c[1] && s->floor() == l->access_c[2];
}

// The floor is not compared, so a rider matches every piece of the same shaft.
bool in_piece(const cSim* s, const cLift* l) {
    return s->tile_x() == l->grid_x && s->tile_z() == l->grid_y;
}

// Relies on the enum keeping the states from boarding to leaving contiguous.
bool in_car(u32 state) {
    return state >= SIM_LIFT_BOARDING && state <= SIM_LIFT_LEAVING;
}

} // namespace

void update_lift_riders(cLift* l) {
    if (!l) return;
    const i32 car = l->car_state;
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead()) continue;
        switch (s->state) {
            case SIM_LIFT_WAITING:
                if ((car == CAR_HERE_FROM_ABOVE_2 || car == CAR_HERE_FROM_BELOW_2) && at_door(s, l)) {
                    s->head_towards(s->vertical_path[0].x, s->vertical_path[0].z);
                    s->state = SIM_LIFT_BOARDING;
                    s->choose_sprite_set();
                }
                break;
            case SIM_LIFT_IN_CAR:
                if ((car == CAR_LEAVING_UP || car == CAR_LEAVING_DOWN) && in_piece(s, l))
                    s->state = SIM_LIFT_RIDING;
                break;
            case SIM_LIFT_RIDING:
                if ((car == CAR_HERE_FROM_BELOW_1 || car == CAR_HERE_FROM_ABOVE_1) && in_piece(s, l)) {
                    // Floors count from 1 and are 4 units high, so floor 3 puts the rider at y 8.
                    s->set_position(Vector3(s->position.x, 4.0f * (l->floor - 1), s->position.z));
                    s->state = SIM_LIFT_ARRIVED;
                }
                break;
            case SIM_LIFT_ARRIVED:
                // A rider who did not get off goes back to riding when the car departs, ready to
                // arrive again at the next piece.
                if (car == CAR_LEAVING_UP || car == CAR_LEAVING_DOWN) {
                    if (in_piece(s, l)) s->state = SIM_LIFT_RIDING;
                } else if ((car == CAR_HERE_FROM_BELOW_2 || car == CAR_HERE_FROM_ABOVE_2) && in_piece(s, l)) {
                    const i32 e = static_cast<i32>(s->vertical_path[1].y) / 4;
                    const i32 f = l->floor - 1;
                    // For an exit at y 8, e is 2 and matches floor 3. A rider also gets off where
                    // the shaft ends before the wanted floor, since no further piece could carry
                    // them closer.
                    if (e == f || (e < f && !l->below) || (e > f && !l->above)) {
                        s->head_towards(s->vertical_path[1].x, s->vertical_path[1].z);
                        s->state = SIM_LIFT_LEAVING;
                        s->choose_sprite_set();
                    }
                }
                break;
            default:
                break;
        }
    }
}

void release_lift_riders(cLift* l) {
    if (!l) return;
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead() || (s->state != SIM_LIFT_WAITING && !in_car(s->state))) continue;
        // The floor is left out, so sims in these states on the access tile of other floors are
        // handled too.
        if (s->tile_x() == l->access_c[0] && s->tile_z() == l->access_c[1]) {
            s->handle_no_route();
        } else if (s->state != SIM_LIFT_WAITING && in_piece(s, l)) {
            s->set_position(Vector3(s->vertical_path[1].x, s->waypoint.y, s->vertical_path[1].z));
            // The old waypoint belonged to the elevator trip, so it is set to the new position
            // before a route is sought from there.
            s->waypoint = s->position;
            s->state = SIM_WALKING;
            s->choose_sprite_set();
            if (!s->route_to_target()) s->handle_no_route();
        }
    }
}

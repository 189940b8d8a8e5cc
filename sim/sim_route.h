// What a sim's route reads and writes of the sim: its position, the target point, the path of
// up to 49 waypoints on the floor plane and the index into it; and the route itself, computed
// by the tile search, the trace, the smoothing and the waypoint pass. A sim is a SimRoute (the
// sim class derives from it), so its route is asked as sim->find_route(x, floor, z).
#pragma once

#include "engine/platform/maths.h"

constexpr i32 SIM_PATH_LENGTH = 50;

struct SimRoute {
    // The whole route for the sim to tile (x, z) of the floor, through the nearest lift entry of
    // its own floor when the tile lies on another; true when a route was written into the path.
    bool find_route(i32 x, i32 floor, i32 z);
    // The entry tile (x, z) of the lift the sim should walk to on its own floor, going up or
    // down; (-1, -1) when there is none. Answers out.
    i32* nearest_lift_entry(i32 out[2], bool up) const;

    Vector3 position;
    Vector3 target_point;
    Vector2 path[SIM_PATH_LENGTH]; // (x, z); an entry whose x is -1 ends the path; entry 0 unused
    i32 path_index = 0;
};

class cLift;

// The tile (x, z, floor) where a sim boards the lift to go up or down; false when the lift offers
// no ride that way from a tile. Stairs are boarded at the foot going up and at the top (on the
// floor above) going down; an escalator at its front end, on its own floor going up and on the
// floor above going down (its down lane ends at the back end below, as its up lane ends at the
// back end above); an elevator piece at its door either way.
bool lift_boarding_tile(const cLift* lift, bool up, i32 out[3]);

// The tile and floor under a world position; false when the position lies outside the map's
// grid or floors (nothing is then read at that place).
bool route_tile_of(const Vector3& position, i32* x, i32* floor, i32* z);

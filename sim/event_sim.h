// Event sims: the crowds and troublemakers that special events and outbreaks bring (subtypes 0
// to 4), their leaving dates, the per-tile counts of subtypes 0 and 3; and the marker queue whose
// flight removes the watchers where it lands.
#pragma once

#include "sim/sim.h"

class cEventSim : public cSim {
  public:
    // The mall's subtype counts are the spawner's (spawn_event_sim) or the game-state reader's.
    explicit cEventSim(i32 subtype);
    ~cEventSim() override;

    i32 counted_subtype() const override { return subtype == 0 || subtype == 3 ? subtype : -1; }
    // The outbreak's own crowd and the show's audience do not react to the cells they step on.
    bool reacts_to_cells() const override { return subtype != 0 && subtype != 3; }
    i32 standing_pose() const override;
    bool on_tile_entered(cTile* tile, Vector3 new_position) override;
    bool decide_next_goal() override;
    void choose_sprite_set() override;
    i32 load(cBinFile* file, i32 version) override;
    u32 save(cBinFile* file) override;

    i32 subtype = 0;
    u32 leave_month = 0;
    u32 leave_day = 0;
    bool leaving = false; // sent away or past its day: heads for the corner (not stored)
};

// A new event sim of the subtype at the position, counted into the mall's subtype count; the
// leaving date follows the subtype (1 and 2: 2 to 6 months on, 3: one month on, today's day).
cEventSim* spawn_event_sim(i32 subtype, const Vector3& position);
// The mall's subtype count (1 to 4), or null.
i32* event_sim_count(i32 subtype);

// The marker queue of the mall.
void create_marker();
void queue_marker_point(const Vector3& point);
// Makes the marker when there is none and queues the sim's position.
void queue_marker_at_sim(const cSim* sim);
void pop_marker_point();
// The marker reached the cell (the map flies it): the sims watching there go.
void remove_watchers_at(i32 x, i32 z);

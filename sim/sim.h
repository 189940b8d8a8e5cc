// The people of the mall: the sim base with its movement state, route and ride data, the list of
// every sim (g_sims), its queries, the sim record of the game state, movement along routes, rides
// on stairs, escalators and elevators, reactions to the cells stepped on and lost routes.
//
// A sim is never freed while the list may be walked: kill() marks it dead and does its
// bookkeeping at once, every walker skips dead sims, and sweep_dead_sims() frees them after the
// map's update, the day tick and each tool action.
#pragma once

#include "engine/platform/maths.h"
#include "sim/sim_route.h"
#include "world/list_node.h"

class cBinFile;
class cLift;
class cMaterial;
class cPeopleTextureSet;
class cSpecial;
class cTile;
class cVertexBuffer;

constexpr u8 SIM_KIND_SHOPPER = 0;
constexpr u8 SIM_KIND_EMPLOYEE = 1;
constexpr u8 SIM_KIND_EVENT = 3;

constexpr u32 SIM_WALKING = 0;
constexpr u32 SIM_STANDING = 1;
constexpr u32 SIM_IN_STORE = 2;
constexpr u32 SIM_LIFT_WAITING = 3;
constexpr u32 SIM_ON_STAIRS = 4;
constexpr u32 SIM_AT_COUNTER = 5;
constexpr u32 SIM_WATCHING = 6;
constexpr u32 SIM_LIFT_BOARDING = 7;
constexpr u32 SIM_LIFT_IN_CAR = 8;
constexpr u32 SIM_LIFT_RIDING = 9;
constexpr u32 SIM_LIFT_ARRIVED = 10;
constexpr u32 SIM_LIFT_LEAVING = 11;
constexpr u32 SIM_ON_ESCALATOR = 12;
constexpr u32 SIM_STATE_COUNT = 13;

constexpr i32 SIM_PATH_SIZE = SIM_PATH_LENGTH;
constexpr i32 SIM_VERTICAL_PATH_SIZE = 14;
constexpr f32 SIM_PATH_END = -1.0f;
constexpr f32 SIM_RIDE_END = 999.0f;
constexpr f32 SIM_WALK_SPEED = 3.0f;
constexpr f32 SIM_FRAME_TIME = 0.125f;
constexpr i32 SIM_LOAD_REJECTED = 9999;

// The position, target point, path and path index, and find_route, come from SimRoute.
class cSim : public cListNode, public SimRoute {
  public:
    cSim(u8 kind, u16 type);       // the base of an employee, by its type word
    cSim(u8 kind, u8 sex, u8 age); // the base of a shopper
    cSim(u8 kind, i32 subtype);    // the base of an event sim
    ~cSim() override;

    // True cancels the step onto the tile.
    virtual bool on_tile_entered(cTile* tile, Vector3 new_position) = 0;
    // False: the sim has no goal.
    virtual bool decide_next_goal() = 0;
    virtual void choose_sprite_set() = 0;
    // Failed reads; a shopper may answer SIM_LOAD_REJECTED.
    virtual i32 load(cBinFile* file, i32 version);
    // Failed writes.
    virtual u32 save(cBinFile* file);

    // What the movement asks of the kinds above: the standing pose (-1 keeps the frame), whether
    // the sim reacts to event sims on the cells it steps on, whether it is a shopper that gives
    // up and goes when lost, an employee, a greeter (never rerouted), and the event subtype the
    // per-tile counters follow (-1 none).
    virtual i32 standing_pose() const { return -1; }
    virtual bool reacts_to_cells() const { return kind == SIM_KIND_SHOPPER; }
    virtual bool is_greeter() const { return false; }
    virtual i32 counted_subtype() const { return -1; }

    void init(u8 kind);

    // Marks the sim dead and does the destructor's bookkeeping now; sweep_dead_sims frees it.
    void kill();
    bool dead() const { return m_dead; }

    // Movement.
    void update(f32 dt);
    bool move_step(f32 dt);
    bool head_towards(f32 x, f32 z);
    void head_towards_3d(f32 x, f32 y, f32 z);
    bool head_to_stop(f32 px, f32 pz);
    bool resume_walking();
    bool recently_visited(u32 store_id) const;
    // Adds the store to the last five visited, the oldest making way.
    void remember(u32 id);
    // The next stop of the walk through the store (from the tile `from`, or the sim's own).
    void next_store_stop(cListNode* store, const cTile* from);
    // Starts the walk through the store along one of its walks, chosen at random, from the tile
    // `from` (or the sim's own) and the point (x, z) the sim stands on: the sim is in the store
    // until the walk ends. False when the walk has no stop (the sim stays walking).
    bool start_store_walk(cListNode* store, const cTile* from, f32 x, f32 z);
    void set_position(const Vector3& p);
    void set_waypoint(const Vector3& p) { waypoint = p; }
    Vector3 get_waypoint() const { return waypoint; }
    bool route_to_target();

    // Rides, reactions and lost routes.
    bool goUpstairs();
    bool react_to_cell(cTile* tile);
    void handle_no_route();

    // Drawing.
    bool create_draw_buffer();
    void draw(const Vector3* camera_ground);

    // The tile, row, column and floor under the sim.
    i32 tile_x() const { return static_cast<i32>(position.x) >> 2; }
    i32 tile_z() const { return static_cast<i32>(position.z) >> 2; }
    i32 floor() const { return (static_cast<i32>(position.y) >> 2) + 1; }
    cTile* tile() const;

    Vector3 direction;
    Vector3 waypoint;
    u32 state = SIM_WALKING;
    i32 frame = 0;
    f32 frame_timer = 0;
    i32 facing = 0;
    cVertexBuffer* quad = nullptr; // owned
    cMaterial* quad_material = nullptr;
    Transform world_transform;
    cPeopleTextureSet* sprite_set = nullptr; // shared
    Vector3 vertical_path[SIM_VERTICAL_PATH_SIZE];
    cListNode* target_store = nullptr;  // a node of the mall's store list, not owned
    cSpecial* target_special = nullptr; // not owned
    i32 store_path_step = 0;
    Vector3 stop_point;
    f32 counter_timer = 0;
    f32 speed_offset = 0;
    i32 target_id = -1;
    u32 recent_stores[5] = {};
    u32 recent_count = 0;
    u8 kind = SIM_KIND_SHOPPER;
    // The tile whose event-sim counter holds this sim (counted_subtype() >= 0), or null.
    cTile* counted_tile = nullptr;
    // Which of that tile's counters holds it (0 or 3): the subtype may change while it is counted.
    i32 counted_as = -1;

  protected:
    // Moves this sim's per-tile count onto the tile under it (event sims only).
    void recount_tile();

    // The record read put the sim outside the map (only a shopper is kept so, to be dropped).
    bool off_map() const { return m_off_map; }

  private:
    void clear_rides();
    void turn_back();
    bool m_dead = false;
    bool m_off_map = false;
};

extern cListNode* g_sims;
// The first id a sim is given; the counter hands out the ids in turn and never passes INT32_MAX.
constexpr u32 FIRST_SIM_ID = 100;
extern u32 g_next_sim_id;
extern cSim* g_selected_sim;

// Why the last sim record read was refused (a value no sim can hold), or null.
extern const char* g_sim_load_error;
// Whether the point is a finite point over the cells of the map in play, on any floor a map can
// have.
bool sim_point_in_map(const Vector3& p);
// Deletes every sim, dead or alive.
void delete_all_sims();
// Frees the sims marked dead.
void sweep_dead_sims();
cSim* last_sim();
// Updates every live sim, then sweeps the dead.
void update_all_sims(f32 dt);
void reroute_all_sims();
// Draws every visible sim on floors up to max_floor through the map's camera.
void draw_all_sims(i32 max_floor);
void update_lift_riders(cLift* lift);
void release_lift_riders(cLift* lift);
// Facing 0 to 7 of a direction on the floor plane: +z 0, -x 2, -z 4, +x 6.
i32 facing_of(f32 dx, f32 dz);
// A direction of the store's own frame (0 to 7) turned by the store's rotation.
i32 g_dir_rotation(i32 d, i32 r);
// Fills the world's questions about sims (reroute, lift riders, picking, their update and draw)
// and puts the sims first into the freeing of a game's records (whatever freed them before
// still runs after).
void install_people_world_services();

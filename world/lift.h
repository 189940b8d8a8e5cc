// Lifts: stairs, escalators and elevators; the catalogue from Excel/lifts.csv, the access cells
// and walking paths, the record, and the elevator car, which runs up and down a shaft of
// elevators (one per floor) driven by the ends of its animation sequences:
//   2 doors open (after an arrival from above), 3 car leaves upwards, 4 no car, 5 car arrives
//   from below, 6 doors close (after an arrival from below), 7 car leaves downwards, 8 car
//   arrives from above, 9 doors open (after an arrival from below), 10 and 11 doors opening
//   (from below, from above), 12 doors close (after an arrival from above).
// Placing and removing belong to the build tools.
#pragma once

#include "world/mall_object.h"

class cAnimChannel;
class cMap;

constexpr u8 LIFT_NONE = 0;
constexpr u8 LIFT_STAIRS = 1;
constexpr u8 LIFT_ESCALATOR = 2;
constexpr u8 LIFT_ELEVATOR = 3;
constexpr i32 LIFT_PATH_POINTS = 14;
constexpr f32 LIFT_PATH_END = 999.0f;

// Elevator car states.
constexpr i32 CAR_HERE_FROM_ABOVE_2 = 0;
constexpr i32 CAR_AWAY = 1;
constexpr i32 CAR_LEAVING_UP = 2;
constexpr i32 CAR_ARRIVING_FROM_BELOW = 3;
constexpr i32 CAR_LEAVING_DOWN = 4;
constexpr i32 CAR_ARRIVING_FROM_ABOVE = 5;
constexpr i32 CAR_AWAY_ABOVE = 6;
constexpr i32 CAR_HERE_FROM_BELOW_2 = 7;
constexpr i32 CAR_HERE_FROM_BELOW_3 = 8;
constexpr i32 CAR_HERE_FROM_BELOW_1 = 9;
constexpr i32 CAR_HERE_FROM_ABOVE_1 = 10;
constexpr i32 CAR_HERE_FROM_ABOVE_3 = 11;

struct LiftStoredBlock {
    u8 a = 0, b = 0;
    u16 c = 0, d = 0;
    u32 e = 0, f = 0;
};

class cLift : public cMallObject {
  public:
    cLift();
    ~cLift() override;

    i32 kind() const override { return KIND_LIFT; }
    i32 load(cBinFile* file, i32 version) override;
    i32 save(cBinFile* file) override;
    void set_position(i32 x, i32 y, i32 floor) override;

    void reset();
    void set_name(const char* text);
    cLift* clone() const;
    static i32 csv_load(cBinFile* file);
    static void add_to_catalogue(cLift* entry);
    static i32 kind_from_keyword(const char* keyword);
    // The access cells for the grid position, rotation and the given floor.
    void compute_access_cells(i32 current_floor);
    void build_paths();
    // Starts the car machine in a state: 0 (car here, sequence 2 with the callback) for the
    // bottom of a shaft, 1 (no car, sequence 4) for the pieces above it.
    void start_car(i32 state);
    // The end callback of the elevator's sequences; the channel's owner is the lift.
    static bool elevator_step(cAnimChannel* channel, u32 event, i32 value);

    u8 lift_kind = LIFT_NONE;
    i32 access_a[3] = {};
    i32 access_b[3] = {};
    i32 access_c[3] = {};
    i32 access_d[3] = {};
    i32 car_state = 0;
    Vector3 up_path[LIFT_PATH_POINTS];
    Vector3 down_path[LIFT_PATH_POINTS];
    LiftStoredBlock stored_block;
    cLift* below = nullptr; // not owned
    cLift* above = nullptr; // not owned
    u8 added_floor = 0;
    char* name = nullptr;

    // Marks a read lift's footprint again on its own floor of the map being read; set by the
    // build tools, which own the marking (null: nothing is marked).
    static void (*s_mark_footprint)(cLift* lift, const cMap* map);
    static const cMap* s_loading_map;

  private:
    void play(u32 sequence, bool with_callback);
    void go_up();
    void go_down();
    void update_riders();
};

extern cListNode* g_lift_catalogue; // reset by free_catalogues
cLift* find_lift_template(i32 id);
// After a game state is read: links the elevators of each shaft and starts their cars.
void link_elevator_stacks(cListNode* lifts);

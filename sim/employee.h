// The mall's staff: janitors who clean dirt, guards who patrol the stores and remove
// troublemakers, greeters who stand at the entrances; levels, training and wages; the record.
#pragma once

#include "sim/sim.h"

class cEntrance;
class cStore;

constexpr u32 JANITOR_MASK = 0x4C01;
constexpr u32 SECURITY_MASK = 0x900E;
constexpr u32 GREETER_BIT = 0x100;
constexpr i16 EMPLOYEE_JANITOR = 1;
constexpr i16 EMPLOYEE_GUARD = 2;
constexpr i16 EMPLOYEE_GREETER = 0x100;

class cEmployee : public cSim {
  public:
    // A new hire of the trade, trained to the highest level research allows. The mall's trade
    // counts are the hirer's (hire_employee) or the game-state reader's.
    explicit cEmployee(i16 type);
    ~cEmployee() override;

    void clear_wage() { wage = 0; }
    void upgrade();
    bool is_janitor() const { return (type & JANITOR_MASK) != 0; }
    bool is_security() const { return (type & SECURITY_MASK) != 0; }
    bool is_greeter() const override { return (type & GREETER_BIT) != 0; }
    void face_entrance(const cEntrance* entrance);
    i32 standing_pose() const override;

    bool on_tile_entered(cTile* tile, Vector3 new_position) override;
    bool decide_next_goal() override;
    void choose_sprite_set() override;
    i32 load(cBinFile* file, i32 version) override;
    u32 save(cBinFile* file) override;

    u32 type = 0;
    u32 wage = 0;

  private:
    // The walk through the store from the door cell `from` (or the guard's own tile) and the
    // point (x, z); the store is remembered either way.
    void walk_through_store(cStore* store, const cTile* from, f32 x, f32 z);
};

// A hire of the trade placed at the position, counted into the mall's trade count.
cEmployee* hire_employee(i16 type, const Vector3& position);
// The sum of every employee's wage.
i32 total_wages();
// Trains once every employee whose type has a bit of type_bits.
void upgrade_employees(u32 type_bits);
// The first employee of g_sims of that trade, or null (the hire dialog's cancel takes back its
// hires with them).
cEmployee* find_first_janitor();
cEmployee* find_first_security();
cEmployee* find_first_greeter();

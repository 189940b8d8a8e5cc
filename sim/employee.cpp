// The staff: training and wages, what each trade does on a new tile and at the end of a route,
// the look and the record.
#include "sim/employee.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/random.h"
#include "sim/event_sim.h"
#include "sim/people_events.h"
#include "sim/people_texture_set.h"
#include "sim/tech.h"
#include "world/entrance.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"

// Runs the mall's staff, whose type bit decides trade, wage, look and standing pose.
// decide_next_goal routes janitors towards dirt and guards towards subtype 4 event sims or store
// doors, and on_tile_entered does the work on the way; greeters get no goal and stay put. Training
// moves the type along the steps in upgrade, both at construction and when upgrade_employees runs.
// The constructor leaves the mall's trade counts alone while the destructor lowers them, so
// whoever creates an employee must raise the count, as hire_employee does.
cEmployee::cEmployee(i16 type_) : cSim(SIM_KIND_EMPLOYEE, static_cast<u16>(type_)) {
    type = static_cast<u32>(static_cast<i32>(type_));
    if (is_janitor()) {
        wage = 40;
        // Research trains a hire step by step: type 1 with tech 0x400 becomes 0x400 at wage 80,
        // and with 0x4000 known as well becomes 0x4000 at wage 120. The type test on the second
        // step keeps tech 0x4000 alone from training a beginner.
        if (is_tech_researched(TECH_EMPLOYEE, 0x400)) upgrade();
        if (type == 0x400 && is_tech_researched(TECH_EMPLOYEE, 0x4000)) upgrade();
    } else if (is_security()) {
        wage = 30;
        if (is_tech_researched(TECH_EMPLOYEE, 4)) upgrade();
        if (type == 4 && is_tech_researched(TECH_EMPLOYEE, 8)) upgrade();
        if (type == 8 && is_tech_researched(TECH_EMPLOYEE, 0x8000)) upgrade();
    } else if (is_greeter()) {
        wage = 20;
    }
}

cEmployee::~cEmployee() {
    if (!g_mall) return;
    // The trade tests run in the same order as in hire_employee, and upgrade keeps a type inside
    // its trade's mask, so the count raised at the hire is the one lowered here.
    i32& count = is_janitor() ? g_mall->janitors : is_security() ? g_mall->guards : g_mall->greeters;
    if (count > 0) --count;
}

void cEmployee::upgrade() {
    struct Step {
        u32 from, to, wage;
        i32 extra;
    };
    // Each row is the old type, the new type, the new wage and an index into g_extra_people_sets,
    // where -1 keeps the present look. Type 8, for example, becomes 0x8000 at wage 150 with set 8;
    // a type without a row is left as it is.
    static const Step steps[] = {{2, 4, 60, -1},         {0x1000, 4, 60, -1}, {4, 8, 120, 6},
                                 {8, 0x8000, 150, 8},    {1, 0x400, 80, 5},   {0x800, 0x400, 80, 5},
                                 {0x400, 0x4000, 120, 7}};
    for (const Step& s : steps) {
        if (type != s.from) continue;
        type = s.to;
        wage = s.wage;
        if (s.extra >= 0 && g_extra_people_sets[s.extra]) sprite_set = g_extra_people_sets[s.extra];
        // Leaving after one step is essential: a guard just raised from 2 to 4 would otherwise
        // match the later rows for 4 and 8 too and end at 0x8000 in a single call.
        return;
    }
}

void cEmployee::face_entrance(const cEntrance* e) {
    if (!e) return;
    const i32 r = e->rotation & 3;
    // Rotations 0, 1, 2 and 3 give facings 4, 2, 0 and 6: the odd ones are doubled, the even ones
    // swapped.
    facing = r == 0 ? 4 : r == 2 ? 0 : 2 * r;
}

void cEmployee::walk_through_store(cStore* store, const cTile* from, f32 x, f32 z) {
    if (!start_store_walk(store, from, x, z)) target_store = nullptr;
    remember(static_cast<u32>(store->id));
}

bool cEmployee::on_tile_entered(cTile* t, Vector3 p) {
    if (!t) return false;
    if (is_janitor()) {
        if (t->flags & TILE_DIRT) {
            // The flag and g_dirt_count must change together, since check_people compares the
            // count with the tiles that carry the flag. The object is taken off the tile before it
            // is deleted, so the tile does not keep a pointer to freed memory.
            t->flags &= ~TILE_DIRT;
            cMapObject* dirt = t->occupant;
            t->detach_object();
            delete dirt;
            if (g_dirt_count > 0) --g_dirt_count;
            if (g_dirt_count == 0 && g_mall && g_mall->event0_active) clear_subtype0_event_sims();
        }
    } else if (is_security()) {
        // While any subtype 4 sim is counted, guards do not turn into the stores they pass.
        if (g_mall && g_mall->event_sims_4 > 0) {
            const Vector3 c = t->local.t;
            // Cells are four units wide, so x = 9.5 becomes 9 and then cell 2. The height is
            // compared as well, which spares a sim on the floor above or below.
            const i32 cx = static_cast<i32>(c.x) >> 2, cy = static_cast<i32>(c.y) >> 2,
                      cz = static_cast<i32>(c.z) >> 2;
            for (cListNode* n = g_sims; n; n = n->next) {
                auto* s = static_cast<cSim*>(n);
                // The kind has to be tested before the cast, because only event sims have a
                // subtype to read.
                if (s->dead() || s->kind != SIM_KIND_EVENT || static_cast<cEventSim*>(s)->subtype != 4)
                    continue;
                if ((static_cast<i32>(s->position.x) >> 2) == cx &&
                    (static_cast<i32>(s->position.y) >> 2) == cy &&
                    (static_cast<i32>(s->position.z) >> 2) == cz)
                    s->kill();
            }
        } else if (t->kind == TILE_KIND_DOOR && t->owner_store &&
                   !recently_visited(static_cast<u32>(t->owner_store->id)) &&
                   t->owner_store->id != target_id) {
            // The store the guard is heading for is excepted here, as decide_next_goal walks him
            // through it on arrival.
            walk_through_store(t->owner_store, t, p.x, p.z);
        }
    }
    return false;
}

namespace {
// The cells a patrol goes to: open mall floor of the floor.
bool patrol_open(i32 x, i32 z, i32 floor) {
    const cTile* t = g_map->tile(x, z, floor);
    return t && t->kind == TILE_KIND_WALKWAY && t->is_walkable();
}

// Counts with the same test that patrol_cell uses, so any k from 0 to the count less one names an
// existing cell.
i32 patrol_cells(i32 floor) {
    i32 n = 0;
    for (i32 x = 0; x < g_map->rows; ++x)
        for (i32 z = 0; z < g_map->cols; ++z) n += patrol_open(x, z, floor);
    return n;
}

// The patrol cell k (from 0) of the floor in the grid's order; false when it has fewer.
bool patrol_cell(i32 floor, i32 k, i32* cx, i32* cz) {
    // k goes down only on open cells, because the && skips the decrement elsewhere: k = 2 passes
    // over two open cells and returns the third.
    for (i32 x = 0; x < g_map->rows; ++x)
        for (i32 z = 0; z < g_map->cols; ++z)
            if (patrol_open(x, z, floor) && k-- == 0) {
                *cx = x;
                *cz = z;
                return true;
            }
    return false;
}
} // namespace

// Picks a goal tile by trade and routes to it, falling back to a patrol of the employee's own
// floor. False means that no route was found, or that the employee is a greeter.
bool cEmployee::decide_next_goal() {
    if (!g_map || !g_mall) return false;
    const cTile* t = nullptr;
    if (is_janitor()) {
        // No dirt anywhere: the random probes would all miss.
        if (g_dirt_count > 0) t = g_map->random_tile_with_flags(TILE_DIRT);
        // Reached both when there is no dirt and when the random search for it came back empty.
        if (!t) t = g_map->find_tile_of_kind(TILE_KIND_WALKWAY);
    } else if (is_security()) {
        // The store whose door (or floor) the guard arrived on is walked through, its own target
        // included; the route chosen below is taken when the walk is over.
        const cTile* here = tile();
        if (here && here->owner_store && g_mall->event_sims_4 == 0)
            walk_through_store(here->owner_store, nullptr, position.x, position.z);
        // The troublemakers really present, not the counter, choose the one chased.
        i32 n = 0;
        for (cListNode* s = g_sims; s; s = s->next) {
            auto* sim = static_cast<cSim*>(s);
            n += !sim->dead() && sim->kind == SIM_KIND_EVENT && static_cast<cEventSim*>(sim)->subtype == 4;
        }
        if (n > 0) {
            // Both passes apply the same conditions, so k always meets a sim: with n = 3 a draw of
            // 7 gives k = 1, the second one. Should that sim have no tile, t stays null and a door
            // is chosen below.
            i32 k = random_int() % n;
            for (cListNode* s = g_sims; s; s = s->next) {
                auto* sim = static_cast<cSim*>(s);
                if (sim->dead() || sim->kind != SIM_KIND_EVENT || static_cast<cEventSim*>(sim)->subtype != 4)
                    continue;
                if (k-- == 0) {
                    t = sim->tile();
                    break;
                }
            }
        }
        if (!t) {
            t = g_map->find_tile_of_kind(TILE_KIND_DOOR);
            if (t && t->owner_store)
                target_id = t->owner_store->id;
            else
                t = g_map->find_tile_of_kind(TILE_KIND_WALKWAY);
        }
    } else {
        return false;
    }
    if (t) {
        const Vector3 c = t->local.t;
        // Floors count from 1 and are four units high, so y = 4 gives 1 + 1, the second floor.
        if (find_route(static_cast<i32>(c.x) >> 2, (static_cast<i32>(c.y) >> 2) + 1,
                       static_cast<i32>(c.z) >> 2))
            return true;
    }
    // A goal out of reach (another floor without stairs, a closed-off corner) would leave the
    // employee standing for good: it patrols its own floor instead. The cells are drawn among the
    // floor's own mall floor: cells of the whole map would mostly miss a small floor.
    const i32 cells = patrol_cells(floor());
    // The test of cells also keeps the remainder below from dividing by zero on a floor without
    // patrol cells.
    for (i32 tries = 0; cells > 0 && tries < 20; ++tries) {
        i32 x = 0, z = 0;
        if (patrol_cell(floor(), random_int() % cells, &x, &z) && find_route(x, floor(), z)) return true;
    }
    return false;
}

// Type 4 keeps the ordinary guard set, in line with the -1 in upgrade's table. A set that is null
// leaves the present look in place.
void cEmployee::choose_sprite_set() {
    cPeopleTextureSet* set = nullptr;
    if (is_janitor())
        set = type == 0x4000  ? g_extra_people_sets[7]
              : type == 0x400 ? g_extra_people_sets[5]
                              : g_janitor_set;
    else if (is_greeter())
        set = g_greeter_set;
    else if (is_security())
        set = type == 8 ? g_extra_people_sets[6] : type == 0x8000 ? g_extra_people_sets[8] : g_security_set;
    if (set) sprite_set = set;
}

i32 cEmployee::load(cBinFile* f, i32 version) {
    i32 failed = cSim::load(f, version);
    if (version >= 1090) {
        failed += f->read_dword(&type) != 4;
    } else {
        // Older records hold the type in two bytes, low byte first: 0x00 and 0x04 make 0x400.
        u8 lo = 0, hi = 0;
        failed += f->read_byte(&lo) != 1;
        failed += f->read_byte(&hi) != 1;
        type = static_cast<u32>(static_cast<i32>(static_cast<i16>(lo | hi << 8)));
    }
    failed += f->read_dword(&wage) != 4;
    if (f->error()) return failed;
    // One trade at one level: the type word chooses the trade's counter and its list in the file.
    if (type == 0 || (type & (type - 1)) != 0 || !(type & (JANITOR_MASK | SECURITY_MASK | GREETER_BIT))) {
        g_sim_load_error = "its type is not one of a janitor, a guard or a greeter";
        f->set_error();
        return failed + 1;
    }
    if (type == GREETER_BIT) {
        for (cListNode* n = g_mall ? g_mall->entrances : nullptr; n; n = n->next) {
            auto* e = static_cast<cEntrance*>(n);
            if (e->grid_x == tile_x() && e->grid_y == tile_z()) face_entrance(e);
        }
    } else if (state == SIM_WALKING) {
        // A walker's goal is chosen afresh after loading, which needs the map and the mall to be
        // in place already.
        if (!decide_next_goal()) handle_no_route();
    }
    // Those who got no new route above aim at their own waypoint; sims on stairs or escalators
    // keep the target they have.
    if ((type == GREETER_BIT || state != SIM_WALKING) && state != SIM_ON_STAIRS && state != SIM_ON_ESCALATOR)
        target_point = waypoint;
    choose_sprite_set();
    return failed;
}

u32 cEmployee::save(cBinFile* f) {
    // The order and widths must stay those load reads from version 1090 on: the base record, the
    // type, then the wage.
    u32 failed = cSim::save(f);
    failed += f->write_dword(type) != 4;
    failed += f->write_dword(wage) != 4;
    return failed;
}

cEmployee* hire_employee(i16 type, const Vector3& position) {
    auto* e = new cEmployee(type);
    e->set_position(position);
    e->set_waypoint(position);
    e->target_point = position;
    if (g_mall) {
        i32& count = e->is_janitor()    ? g_mall->janitors
                     : e->is_security() ? g_mall->guards
                                        : g_mall->greeters;
        ++count;
    }
    return e;
}

i32 total_wages() {
    i32 sum = 0;
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead() || s->kind != SIM_KIND_EMPLOYEE) continue;
        if (const auto* e = dynamic_cast<const cEmployee*>(s)) sum += static_cast<i32>(e->wage);
    }
    return sum;
}

i32 cEmployee::standing_pose() const {
    // The first trade bit in this order picks the pose; greeters keep their last frame.
    static constexpr struct {
        u32 bits;
        i32 pose;
    } poses[] = {{0x801, 8}, {0x400, 7}, {0x4000, 1}, {0x100E, 7}, {0x8000, 3}, {0x2000, 0}};
    // A guard of type 8 matches 0x100E and gets pose 7; a greeter's 0x100 is in no row and gives
    // -1.
    for (const auto& p : poses)
        if (type & p.bits) return p.pose;
    return -1;
}

namespace {

cEmployee* find_first_employee(bool (cEmployee::*is)() const) {
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->kind != SIM_KIND_EMPLOYEE || s->dead()) continue;
        auto* e = static_cast<cEmployee*>(s);
        if ((e->*is)()) return e;
    }
    return nullptr;
}

} // namespace

cEmployee* find_first_janitor() {
    return find_first_employee(&cEmployee::is_janitor);
}
cEmployee* find_first_security() {
    return find_first_employee(&cEmployee::is_security);
}
cEmployee* find_first_greeter() {
    return find_first_employee(&cEmployee::is_greeter);
}

void upgrade_employees(u32 type_bits) {
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead() || s->kind != SIM_KIND_EMPLOYEE) continue;
        auto* e = dynamic_cast<cEmployee*>(s);
        // The bits are tested once per employee, so with type_bits 6 a guard of type 2 becomes 4
        // and is not trained again in the same call.
        if (e && (e->type & type_bits)) e->upgrade();
    }
}

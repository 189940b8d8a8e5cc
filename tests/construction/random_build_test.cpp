// A seeded random run of builds, demolitions, undos and floor changes over every object kind,
// checking the grid, the lists, the cash and the floor in view after every action. A failure
// prints the seed and the actions; QV_BUILD_SEED and QV_BUILD_STEPS replay another run.
#include "construction_fixture.h"

#include "world/commod.h"
#include "world/event_object.h"
#include "world/floor_tools.h"
#include "world/wall_tool.h"

#include <cstdlib>
#include <random>
#include <sstream>

namespace {

using RandomBuild = cConstructionTest;

// An unset variable gives the fallback. Text without leading digits reads as 0 through strtoul, so
// a plain word in QV_BUILD_STEPS runs no action at all.
u32 env_or(const char* name, u32 fallback) {
    const char* v = std::getenv(name);
    return v ? static_cast<u32>(std::strtoul(v, nullptr, 10)) : fallback;
}

// step() clones the template of a drawn id without a null check, so each id here needs one. Length
// and order enter the draw: changing them makes an old seed replay another run.
const i32 MAP_OBJECT_IDS[] = {11, 14, 42, 52, 53, 71, 73, 101};

// Holds one generator and the log of its actions. The draws come from m_rng in a fixed order, so
// adding, dropping or moving a pick() changes the run that a seed stands for.
class cRun {
  public:
    explicit cRun(u32 seed) : m_rng(seed) {}

    // Gives 0 to n - 1, so n must be above zero. The standard fixes the output of mt19937 but not
    // that of std::uniform_int_distribution; the plain remainder keeps a seed's run the same under
    // another standard library.
    i32 pick(i32 n) { return static_cast<i32>(m_rng() % static_cast<u32>(n)); }
    i32 inner() { return 1 + pick(MAP_SIZE - 2); }

    // One random action; its description goes to the log.
    void step() {
        cMap* map = g_map;
        std::ostringstream a;
        // The bounds below are cumulative, so an action's weight in percent is its bound less the
        // one before: demolition has 72 - 55 = 17, undo 84 - 72 = 12.
        const i32 choice = pick(100);
        if (choice < 10) {
            const i32 x = inner(), z = inner();
            // The far corner may reach the outer ring, which inner() leaves out, so the floor tool
            // also meets cells it has to refuse.
            const i32 x1 = std::min(x + pick(8), MAP_SIZE - 1), z1 = std::min(z + pick(8), MAP_SIZE - 1);
            a << "floor area " << x << "," << z << " " << x1 << "," << z1;
            build_floor_area(x, z, x1, z1, TILE_KIND_WALKWAY);
        } else if (choice < 20) {
            const i32 id = MAP_OBJECT_IDS[pick(static_cast<i32>(std::size(MAP_OBJECT_IDS)))];
            const i32 x = inner(), z = inner(), r = pick(4);
            a << "map object " << id << " at " << x << "," << z << " r" << r;
            // The clone belongs to this function until the placing succeeds; a refused one is
            // deleted here. The other placing branches follow the same rule.
            cMapObject* o = find_map_object_template(id)->clone();
            o->rotation = r;
            o->set_position(x, z, map->current_floor);
            if (!place_map_object(o)) delete o;
        } else if (choice < 25) {
            // The corner stops at MAP_SIZE - 12, so an atrium of 10 by 10 cells ends at MAP_SIZE -
            // 3 at the latest, inside the outer ring.
            const i32 id = 1 + pick(3), x = 1 + pick(MAP_SIZE - 12), z = 1 + pick(MAP_SIZE - 12);
            a << "atrium " << id << " at " << x << "," << z;
            cAtrium* at = find_atrium_template(id)->clone();
            at->set_position(x, z, map->current_floor);
            if (!place_atrium(at)) delete at;
        } else if (choice < 30) {
            const i32 x = inner(), z = inner(), r = pick(4);
            a << "entrance at " << x << "," << z << " r" << r;
            cEntrance* e = find_entrance_template(1 + pick(4))->clone();
            e->rotation = r;
            g_entrance_rotated = 1;
            e->set_position(x, z, map->current_floor);
            // place_entrance comes last because the mall holds the entrance once it returns true;
            // a failure of any of the three conditions leads to the delete.
            if (!e->valid_spot || map->current_floor != 1 || !place_entrance(e)) delete e;
        } else if (choice < 31) {
            const i32 x = inner(), z = inner(), r = pick(4);
            a << "event object at " << x << "," << z << " r" << r;
            cEventObject* o = new cEventObject;
            o->size_x = 2;
            o->size_y = 1;
            o->cost = 200;
            o->rotation = r;
            o->grid_x = x;
            o->grid_y = z;
            o->floor = map->current_floor;
            if (!place_event_object(o)) delete o;
        } else if (choice < 33) {
            const i32 sx = 1 + pick(3), sz = 1 + pick(3), x = 2 + pick(MAP_SIZE - 8),
                      z = 2 + pick(MAP_SIZE - 8);
            const i32 r = pick(4);
            a << "special " << sx << "x" << sz << " at " << x << "," << z << " r" << r;
            cSpecial* sp = m_test_special(sx, sz, x, z, r);
            if (!special_site_ok(sp) || !place_special(sp, true)) delete sp;
        } else if (choice < 39) {
            const u8 type = static_cast<u8>(pick(STORE_TYPES)), r = static_cast<u8>(pick(4));
            const i32 x = 2 + pick(MAP_SIZE - 10), z = 2 + pick(MAP_SIZE - 10);
            a << "store " << int(type) << " at " << x << "," << z << " r" << int(r);
            cStore* st = new cStore();
            st->set_type(type);
            st->x = x;
            st->z = z;
            st->floor = static_cast<u8>(map->current_floor);
            st->rotation = r;
            // A quarter turn (r of 1 or 3) exchanges the two sides, a half turn does not. This
            // comes after set_type and before the transform and the site check, which then run on
            // the turned sizes.
            if (r & 1) std::swap(st->width, st->depth);
            st->update_transform();
            if (!store_site_ok(st) || !place_store(st, true)) delete st;
        } else if (choice < 43) {
            const i32 id = 1 + pick(3), x = 2 + pick(MAP_SIZE - 6), z = 2 + pick(MAP_SIZE - 6), r = pick(4);
            // A lift on the top floor asks whether to add one, so the answer is drawn and logged
            // before the placing. It stays set for later questions until another action changes
            // it.
            g_world_log.answer = pick(2);
            a << "lift " << id << " at " << x << "," << z << " r" << r << " answer " << g_world_log.answer;
            cLift* l = find_lift_template(id)->clone();
            l->rotation = r;
            l->set_position(x, z, map->current_floor);
            l->compute_access_cells(map->current_floor);
            if (!place_lift(l)) delete l;
        } else if (choice < 52) {
            // Two times in three the edit goes on with the drag that an earlier wall action left
            // open, so drags over several points occur too.
            if (pick(3) == 0) begin_wall_drag();
            // Steps of 0.1 from 4.0 up to just under 4 x (MAP_SIZE - 1). At 4 units a cell this is
            // the span of inner().
            const f32 wx = 4.0f + static_cast<f32>(pick(4 * (MAP_SIZE - 2) * 10)) / 10.0f;
            const f32 wz = 4.0f + static_cast<f32>(pick(4 * (MAP_SIZE - 2) * 10)) / 10.0f;
            const bool demolish = pick(3) == 0;
            a << "wall " << wx << "," << wz << (demolish ? " demolish" : "");
            edit_wall_at(wx, wz, demolish);
        } else if (choice < 55) {
            a << "autowall";
            map->autowall();
        } else if (choice < 72) {
            const i32 x = inner(), z = inner();
            a << "demolish " << x << "," << z;
            demolish_at(x, z, map->current_floor);
        } else if (choice < 84) {
            a << "undo";
            undo_last_action();
        } else if (choice < 86) {
            // Goods on a store's free slot, so that demolition takes them first.
            const i32 nth = pick(8);
            a << "goods in store " << nth;
            cListNode* n = g_mall->stores;
            // With nth stores or fewer the walk ends on null; the action then changes nothing but
            // is still logged.
            for (i32 k = 0; n && k < nth; ++k) n = n->next;
            cStore* st = static_cast<cStore*>(n);
            const cCommod* goods = cCommod::find_template(101);
            if (st && goods && st->commod_count() < st->slots) st->add_commod(goods, false, false);
        } else if (choice < 88) {
            // Dirt falls on a walkway cell, or is swept.
            const i32 x = inner(), z = inner();
            a << "dirt toggle " << x << "," << z;
            if (cTile* t = map->tile(x, z, map->current_floor))
                if (t->kind == TILE_KIND_WALKWAY && !t->occupant) t->flags ^= TILE_DIRT;
        } else if (choice < 90) {
            a << "cash " << (choice == 88 ? "low" : "high");
            // Money comes and goes from elsewhere (the ledger moves with it).
            const i32 target = choice == 88 ? pick(60) : 1000000;
            // Going through charge and credit moves the cash and the ledger by the same amount,
            // which the test compares after the step. With 700 in cash and a target of 40, 660 is
            // charged.
            if (target < g_mall->cash)
                charge(*g_mall, g_mall->cash - target, MONEY_OTHER);
            else
                credit(*g_mall, target - g_mall->cash, MONEY_SALES);
        } else if (choice < 92) {
            g_world_log.answer = 1;
            a << "add floor";
            ask_add_floor();
        } else {
            const bool up = pick(2) == 0;
            a << "floor " << (up ? "up" : "down");
            if (up)
                map->floor_up();
            else
                map->floor_down();
        }
        // The test reads log.back() after each step, so every action must leave exactly one entry.
        log.push_back(a.str());
    }

    std::vector<std::string> log;

  private:
    cSpecial* m_test_special(i32 sx, i32 sz, i32 x, i32 z, i32 r) {
        cSpecial* sp = new cSpecial;
        sp->size_x = static_cast<u8>(sx);
        sp->size_y = static_cast<u8>(sz);
        sp->cost = static_cast<i16>(100 * sx * sz);
        sp->rotation = r;
        sp->anchor_dz = -1; // beside the counter
        sp->grid_x = x;
        sp->grid_y = z;
        sp->floor = sp->special_floor = g_map->current_floor;
        return sp;
    }

    std::mt19937 m_rng;
};

} // namespace

TEST_F(RandomBuild, EveryActionLeavesTheGridConsistent) {
    const u32 seed = env_or("QV_BUILD_SEED", 20261219);
    const u32 steps = env_or("QV_BUILD_STEPS", 2000);
    // A mall to work on: two floors of walkway with a rim of pavement.
    walkway(1, 3, 3, 40, 40);
    walkway(2, 8, 8, 30, 30);
    set_cash(1000000);
    cRun run(seed);
    for (u32 i = 0; i < steps; ++i) {
        const i32 floor = map->current_floor;
        run.step();
        const std::string& last = run.log.back();
        // Floor changes are recognised by the start of their log text, and "floor area" shares it.
        // Rewording either description in step() would switch the check of the floor in view on or
        // off wrongly.
        const bool floor_action = last.rfind("floor ", 0) == 0 && last.rfind("floor area", 0) != 0;
        std::string problem = check_grid(mall);
        if (problem.empty() && static_cast<i64>(mall->cash) != opening + g_ledger.net)
            problem = "cash " + std::to_string(mall->cash) + " against the ledger's " +
                      std::to_string(opening + g_ledger.net);
        // floor_count is read after the action: if floor 3 was in view and an undo took it away,
        // the view must now be on floor 2.
        if (problem.empty() && !floor_action && map->current_floor != std::min<i32>(floor, map->floor_count))
            problem = "the floor in view changed";
        if (!problem.empty()) {
            std::ostringstream out;
            for (cListNode* n = mall->lifts; n; n = n->next) {
                const cLift* l = static_cast<const cLift*>(n);
                out << "lift kind " << int(l->lift_kind) << " at " << l->grid_x << "," << l->grid_y << " f"
                    << l->floor << " r" << l->rotation << " size " << int(l->size_x) << "x" << int(l->size_y)
                    << "\n";
            }
            out << "seed " << seed << ", action " << i << ": " << problem << "\n";
            for (const std::string& s : run.log) out << "  " << s << "\n";
            // FAIL() returns from the test, so the flag that the entrance branch sets is cleared
            // here as well as at the normal end.
            g_entrance_rotated = 0;
            // i counts from zero, so i + 1 steps end the replay on the failing action.
            FAIL() << out.str() << "replay: QV_BUILD_SEED=" << seed << " QV_BUILD_STEPS=" << (i + 1);
        }
    }
    g_entrance_rotated = 0;
}

// The game-state section and its map section: writing a running game, and reading one into a
// fresh mall that replaces the game in play only when every item was read and checked.
#include "engine/platform/bin_file.h"
#include "engine/platform/scoped_global.h"
#include "world/atrium.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/ledger.h"
#include "world/lift.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include <unistd.h>

namespace {
constexpr u32 CELL_BLOCK_BYTES = 6;
// Fewer bytes than any record of an object list, statement, campaign or loan takes: a count
// above bytes left / this cannot be honest.
constexpr u32 MIN_RECORD_BYTES = 8;

// What a game can hold, so that a count that the bytes left allow still cannot ask for more
// time or memory than any game needs. Every placed object claims at least one cell of its own
// on one of the map's floors; a store claims at least the 3 x 3 cells of its smallest type.
constexpr i32 MAP_CELLS = MAP_SIZE * MAP_SIZE * MAX_FLOORS;
constexpr i32 MAX_PLACED_OBJECTS = MAP_CELLS;
constexpr i32 MAX_STORES = MAP_CELLS / 9;
// Tile records of old files name their floor texture by an index into the texture-name table:
// a table with more names than there are tiles to name them is none a game wrote.
constexpr u32 MAX_TEXTURE_NAMES = MAP_CELLS;
// Counters that the game raises one at a time (visitors, stores built) stay in 0 to this.
constexpr i32 MAX_TALLY = MAX_MONEY;

// The game-wide values of a section being read, put into play only when the whole read
// succeeds.
struct PendingGlobals {
    u8 difficulty = 1;
    i32 month_marketing = 0, month_construction = 0, month_other = 0, month_events = 0, month_research = 0;
    u8 game_started = 1;
    u8 random_events = 1;
};
PendingGlobals s_pending;

// Reads with the first failure's reason kept; every read after it is skipped.
class cReader {
  public:
    cReader(cBinFile* f, std::string* error) : m_file(f), m_error(error) {}
    bool ok() const { return m_failed == 0; }
    i32 failed() const { return m_failed; }
    bool fail(const std::string& why) {
        if (m_failed++ == 0 && m_error) *m_error = why;
        m_file->set_error();
        return false;
    }
    bool u8v(u8* v, const char* what) {
        if (!ok()) return false;
        return m_file->read_byte(v) == 1 || fail(ends_in(what));
    }
    bool u16v(u16* v, const char* what) {
        if (!ok()) return false;
        u8 b[2];
        if (m_file->read(b, 1, 2) != 2) return fail(ends_in(what));
        *v = static_cast<u16>(b[0] | (b[1] << 8));
        return true;
    }
    template <class T> bool dword(T* v, const char* what) {
        static_assert(sizeof(T) == 4);
        if (!ok()) return false;
        return m_file->read_dword(v) == 4 || fail(ends_in(what));
    }
    bool finite(f32* v, u32 n, const char* what) {
        if (!ok()) return false;
        for (u32 i = 0; i < n; ++i) {
            if (m_file->read_dword(&v[i]) != 4) return fail(ends_in(what));
            if (!std::isfinite(v[i]))
                return fail(std::string("the ") + what + " holds a value that is not a number");
        }
        return true;
    }
    bool vector3(Vector3* v, const char* what) {
        f32 t[3];
        if (!finite(t, 3, what)) return false;
        *v = Vector3(t[0], t[1], t[2]);
        return true;
    }
    bool matrix3(Matrix3* m, const char* what) {
        f32 t[9];
        if (!finite(t, 9, what)) return false;
        std::memcpy(static_cast<void*>(m), t, sizeof t);
        return true;
    }
    bool text(char** out, const char* what) {
        if (!ok()) return false;
        u32 bytes = 0;
        char* s = m_file->read_string(&bytes);
        if (m_file->error()) {
            delete[] s;
            return fail(ends_in(what));
        }
        delete[] * out;
        *out = s;
        return true;
    }
    // A list count: 0 or less is no records; more than the bytes left can hold, or than a game
    // holds (most), is refused.
    bool count(i32* n, const char* what, i32 most) {
        if (!dword(n, what)) return false;
        if (*n < 0) *n = 0;
        if (static_cast<u32>(*n) > m_file->bytes_left() / MIN_RECORD_BYTES)
            return fail(std::string("the ") + what + " count " + std::to_string(*n) +
                        " is more than the file holds");
        if (*n > most)
            return fail(std::string("the ") + what + " count " + std::to_string(*n) +
                        " is more than a mall holds (" + std::to_string(most) + ")");
        return true;
    }
    // A value read must lie in lo to hi.
    bool within(i32 v, i32 lo, i32 hi, const char* what) {
        if (!ok() || (v >= lo && v <= hi)) return ok();
        return fail(std::string("the ") + what + " " + std::to_string(v) + " is not " + std::to_string(lo) +
                    " to " + std::to_string(hi));
    }
    cBinFile* file() const { return m_file; }

  private:
    static std::string ends_in(const char* what) { return std::string("the file ends in the ") + what; }
    cBinFile* m_file;
    std::string* m_error;
    i32 m_failed = 0;
};

void push_head(cListNode** head, cListNode* node) {
    node->prev = nullptr;
    node->next = *head;
    if (*head) (*head)->prev = node;
    *head = node;
}

// count + records of one object class, each pushed at the head. A record that fails still joins
// the list, so that the mall frees it with the rest.
template <class T>
bool read_objects(cReader& r, i32 version, cListNode** head, const char* what,
                  i32 most = MAX_PLACED_OBJECTS) {
    i32 n = 0;
    if (!r.count(&n, what, most)) return false;
    for (i32 i = 0; i < n; ++i) {
        T* obj = new (std::nothrow) T();
        if (!obj) return r.fail("out of memory");
        const i32 failed = obj->load(r.file(), version);
        push_head(head, obj);
        if (failed || r.file()->error()) return r.fail(std::string("a record of the ") + what + " is broken");
    }
    return true;
}

template <class T> i32 write_objects(cBinFile* f, cListNode* head) {
    i32 failed = f->write_dword(static_cast<i32>(cListNode::count_list(head))) == 4 ? 0 : 1;
    for (cListNode* n = head; n; n = n->next) static_cast<T*>(n)->save(f);
    return failed;
}

i32 read_sim(cMall* mall, cReader& r, i32 version, i32 part) {
    if (!r.ok()) return 1;
    std::string why;
    const i32 failed = world_read_sim_state(mall, r.file(), version, part, &why);
    if (failed || r.file()->error()) r.fail(why.empty() ? "a record of the simulation is broken" : why);
    return r.ok() ? 0 : 1;
}
} // namespace

i32 world_read_sim_state(cMall* mall, cBinFile* file, i32 version, i32 part, std::string* error) {
    if (g_world_services.read_sim_state)
        return g_world_services.read_sim_state(mall, file, version, part, error);
    if (!file) return 0; // no research table to rebuild
    std::string why;
    cReader r(file, &why);
    if (part == SIM_STATE_CLOCK) {
        i32 v = 0;
        if (version >= 1010)
            for (int i = 0; i < 3; ++i) r.dword(&v, "date");
        u8 speed = 0;
        r.u8v(&speed, "game speed");
    } else if (part == SIM_STATE_PEOPLE) {
        // Without the simulation only a file with no people reads.
        i32 n = 0;
        const bool has_event0 = mall->event0_active != 0;
        for (int i = 0; i < 9 && r.ok(); ++i) {
            if ((i == 2 && version < 1410) || (i == 3 && !has_event0) || (i >= 7 && version < 1150)) continue;
            if (r.dword(&n, "people") && n > 0) r.fail("the file holds people, which cannot be read here");
        }
    } else {
        r.fail("the file holds the simulation's records, which cannot be read here");
    }
    if (error && !why.empty()) *error = why;
    return r.ok() ? 0 : 1;
}

i32 world_write_sim_state(const cMall* mall, cBinFile* f, i32 part) {
    if (g_world_services.write_sim_state) return g_world_services.write_sim_state(mall, f, part);
    u32 ok = 1;
    switch (part) {
        case SIM_STATE_CLOCK:
            ok &= f->write_dword(1) == 4;
            ok &= f->write_dword(1) == 4;
            ok &= f->write_dword(2000) == 4;
            ok &= f->write_byte(0) == 1;
            break;
        case SIM_STATE_RECORDS:
            for (int i = 0; i < 3; ++i) ok &= f->write_dword(0) == 4;
            break;
        case SIM_STATE_POPULATION:
            break;
        case SIM_STATE_PEOPLE:
            // No people: every counter 0, and no subtype-0 count unless the mall is closed.
            for (int i = 0; i < (mall->event0_active ? 9 : 8); ++i) ok &= f->write_dword(0) == 4;
            break;
        default:
            ok &= f->write_dword(0) == 4;
            break;
    }
    return ok ? 0 : 1;
}

// ---- Map section ----

i32 cMap::load(cBinFile* file, i32 version, cListNode** map_objects, std::string* error) {
    cReader r(file, error);
    r.dword(&input_state, "map");
    u16 rr = 0, cc = 0;
    r.u16v(&rr, "map size");
    r.u16v(&cc, "map size");
    // The grids, the tools' backup grid and the ground are made for the one size the game makes.
    if (r.ok() && (rr != MAP_SIZE || cc != MAP_SIZE))
        r.fail("the map is " + std::to_string(rr) + " x " + std::to_string(cc) + " tiles, not " +
               std::to_string(MAP_SIZE) + " x " + std::to_string(MAP_SIZE));
    u8 fc = 0, cf = 0;
    r.u8v(&fc, "floor count");
    r.u8v(&cf, "current floor");
    if (r.ok() && (fc < 1 || fc > MAX_FLOORS || cf < 1 || cf > fc))
        r.fail("the map has floor " + std::to_string(cf) + " of " + std::to_string(fc) + " floors");
    if (r.ok()) {
        floor_count = fc;
        current_floor = cf;
    }
    r.u8v(&grid_lines_on, "map");
    r.vector3(&camera_focus, "camera");
    r.vector3(&camera_target, "camera");
    r.finite(&camera_extra_angle, 1, "camera");
    r.finite(&camera_yaw, 1, "camera");
    r.finite(&camera_distance, 1, "camera");
    if (r.ok()) set_camera_distance(camera_distance);
    r.dword(&extra_word, "map");
    if (version < 1380 && r.ok()) {
        u32 n = 0;
        r.dword(&n, "texture names");
        if (r.ok() && n > file->bytes_left() / 2)
            r.fail("the texture-name count is more than the file holds");
        if (r.ok() && n > MAX_TEXTURE_NAMES)
            r.fail("the texture-name count " + std::to_string(n) + " is more than a map's tiles can name (" +
                   std::to_string(MAX_TEXTURE_NAMES) + ")");
        legacy_texture_names.clear();
        for (u32 i = 0; i < n && r.ok(); ++i) {
            char* s = nullptr;
            if (r.text(&s, "texture names")) legacy_texture_names.emplace_back(s ? s : "");
            delete[] s;
        }
    }
    for (i32 f = 1; f <= floor_count && r.ok(); ++f) {
        for (i32 row = 0; row < rows && r.ok(); ++row) {
            i32 c = 0;
            while (c < cols && r.ok()) {
                u16 e = 0, n = 0;
                r.u16v(&e, "tiles");
                r.u16v(&n, "tiles");
                if (!r.ok()) break;
                if ((e == 0 && n == 0) || c + e + n > cols) {
                    r.fail("a run of tiles passes the end of row " + std::to_string(row) + " of floor " +
                           std::to_string(f));
                    break;
                }
                c += e;
                for (i32 k = 0; k < n; ++k, ++c) {
                    bool failed = false;
                    cTile* t = new cTile(file, version, row, c, f, this, map_objects, &failed);
                    cTile*& slot = cell(row, c, f);
                    delete slot;
                    slot = t;
                    if (counts_as_built(t)) ++floor_tiles_built;
                    if (failed || file->error()) {
                        r.fail("the tile at row " + std::to_string(row) + ", column " + std::to_string(c) +
                               " of floor " + std::to_string(f) + " is broken");
                        break;
                    }
                }
            }
        }
    }
    const u32 block = static_cast<u32>(rows) * cols * CELL_BLOCK_BYTES;
    if (r.ok() && file->read(cell_block, 1, block) != block) r.fail("the file ends in the cell block");
    if (version >= 1130) r.dword(&floor_tiles_built, "map");
    // The count of built floor tiles is raised one tile at a time: no more than the map's cells.
    r.within(floor_tiles_built, 0, rows * cols * MAX_FLOORS, "count of built floor tiles");
    if (version >= 1170) {
        for (i32 i = 0; i < BOOKMARK_COUNT && r.ok(); ++i) {
            r.vector3(&bookmark_targets[i], "bookmarks");
            r.matrix3(&bookmark_rotations[i], "bookmarks");
            if (version >= 1300) r.vector3(&bookmark_angles[i], "bookmarks");
            // Files keep no mark: a slot never stored is the blank one the map starts with.
            const Vector3 &t = bookmark_targets[i], &a = bookmark_angles[i];
            const Matrix3 identity;
            bool blank = t.x == 0 && t.y == 0 && t.z == 0 && a.x == 0 && a.y == 0 && a.z == 0;
            for (i32 row = 0; row < 3; ++row)
                for (i32 col = 0; col < 3; ++col)
                    blank = blank && bookmark_rotations[i].m[row][col] == identity.m[row][col];
            bookmark_set[i] = !blank;
        }
    }
    if (r.ok()) {
        rebuild_all_rows();
        build_road_border();
        build_grid_lines();
    }
    return r.failed();
}

i32 cMap::save(cBinFile* file) {
    u32 ok = 1;
    auto u16w = [&](u16 v) {
        const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
        ok &= file->write_block(b, 2) == 2;
    };
    ok &= file->write_dword(input_state) == 4;
    u16w(rows);
    u16w(cols);
    ok &= file->write_byte(floor_count) == 1;
    ok &= file->write_byte(current_floor) == 1;
    ok &= file->write_byte(grid_lines_on) == 1;
    ok &= file->write_vector3(&camera_focus) == 12;
    ok &= file->write_vector3(&camera_target) == 12;
    ok &= file->write_dword(camera_extra_angle) == 4;
    ok &= file->write_dword(camera_yaw) == 4;
    ok &= file->write_dword(camera_distance) == 4;
    ok &= file->write_dword(extra_word) == 4;
    for (i32 f = 1; f <= floor_count; ++f) {
        for (i32 row = 0; row < rows; ++row) {
            i32 c = 0;
            while (c < cols) {
                i32 e = 0, n = 0;
                while (c + e < cols && !tile(row, c + e, f)) ++e;
                while (c + e + n < cols && tile(row, c + e + n, f)) ++n;
                u16w(static_cast<u16>(e));
                u16w(static_cast<u16>(n));
                for (i32 k = 0; k < n; ++k) tile(row, c + e + k, f)->save(file);
                c += e + n;
            }
        }
    }
    ok &= file->write_block(cell_block, static_cast<u32>(rows) * cols * CELL_BLOCK_BYTES) ==
          static_cast<u32>(rows) * cols * CELL_BLOCK_BYTES;
    ok &= file->write_dword(floor_tiles_built) == 4;
    for (i32 i = 0; i < BOOKMARK_COUNT; ++i) {
        ok &= file->write_vector3(&bookmark_targets[i]) == 12;
        ok &= file->write_matrix3(&bookmark_rotations[i]) == 36;
        ok &= file->write_vector3(&bookmark_angles[i]) == 12;
    }
    return ok && !file->error() ? 0 : 1;
}

// ---- Game-state section ----

i32 cMall::load(cBinFile* file, i32 version, std::string* error) {
    reset();
    // The game in play keeps its map out of the reading until the objects' readers below.
    cScopedGlobal keep_map(g_map, nullptr);
    cReader r(file, error);
    s_pending = PendingGlobals{};
    if (version < OLDEST_GAME_STATE_VERSION || version > GAME_STATE_VERSION) {
        r.fail("the file's version " + std::to_string(version) + " is not one this game reads (" +
               std::to_string(OLDEST_GAME_STATE_VERSION) + " to " + std::to_string(GAME_STATE_VERSION) + ")");
        return r.failed();
    }
    if (version >= 1320) r.u8v(&s_pending.difficulty, "difficulty");
    if (r.ok() && s_pending.difficulty > 2)
        r.fail("the difficulty " + std::to_string(s_pending.difficulty) + " is not 0 to 2");
    read_sim(this, r, version, SIM_STATE_CLOCK);
    r.text(&name, "mall name");
    r.text(&manager_name, "manager name");
    r.dword(&sales_total, "mall");
    r.dword(&sales_total_2, "mall");
    r.dword(&extra_b, "mall");
    r.dword(&cash, "mall");
    r.dword(&extra_c, "mall");
    r.dword(&start_year, "mall");
    r.u8v(&start_month, "mall");
    r.dword(&value, "mall");
    r.dword(&appeal, "mall");
    r.dword(&visitors, "mall");
    r.dword(&shoppers_inside, "mall");
    shoppers_inside = 0; // the shoppers come back with the population, not with this figure
    r.dword(&stores_built, "mall");
    if (version >= 1040) {
        r.dword(&s_pending.month_marketing, "month's totals");
        r.dword(&s_pending.month_construction, "month's totals");
        r.dword(&s_pending.month_other, "month's totals");
        r.dword(&s_pending.month_events, "month's totals");
        r.dword(&s_pending.month_research, "month's totals");
    }
    if (version >= 1360) r.dword(&rating_bonus, "mall");
    // Money near the i32 limits would pass them with the first days' takings or costs.
    r.within(cash, -MAX_MONEY, MAX_MONEY, "cash");
    r.within(sales_total, -MAX_MONEY, MAX_MONEY, "sales total");
    r.within(sales_total_2, -MAX_MONEY, MAX_MONEY, "sales total");
    r.within(value, -MAX_MONEY, MAX_MONEY, "mall value");
    r.within(rating_bonus, -MAX_MONEY, MAX_MONEY, "rating bonus");
    for (i32 v : {s_pending.month_marketing, s_pending.month_construction, s_pending.month_other,
                  s_pending.month_events, s_pending.month_research})
        r.within(v, 0, MAX_MONEY, "month's total");
    r.within(visitors, 0, MAX_TALLY, "visitor count");
    r.within(stores_built, 0, MAX_TALLY, "count of stores built");
    r.within(start_year, 0, MAX_GAME_YEAR, "start year");
    r.within(start_month, 0, 12, "start month");
    if (!r.ok()) return r.failed();
    // A file without a date item is on its start date.
    if (version < 1010 && g_world_services.read_sim_state) {
        std::string why;
        if (g_world_services.read_sim_state(this, nullptr, version, SIM_STATE_CLOCK, &why)) r.fail(why);
    }

    map = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
    std::string map_error;
    if (map->load(file, version, &map_objects, &map_error)) r.fail(map_error);
    if (!r.ok()) return r.failed();
    reattach_map_objects(map, map_objects);

    // The objects' readers mark the cells of the map being read and look up the mall being read.
    cScopedGlobal keep_mall(g_mall, this);
    g_map = map;
    cScopedGlobal atrium_map(cAtrium::s_loading_map, map);
    cScopedGlobal lift_map(cLift::s_loading_map, map);
    cScopedGlobal special_map(cSpecial::s_loading_map, map);

    if (read_objects<cStore>(r, version, &stores, "stores", MAX_STORES))
        for (cListNode* s = stores; s; s = s->next) static_cast<cStore*>(s)->update_transform();
    if (read_objects<cLift>(r, version, &lifts, "lifts")) link_elevator_stacks(lifts);
    // Atriums before 1350 keep no decoration: each shows its centrepiece, as a placed one does.
    if (read_objects<cAtrium>(r, version, &atriums, "atriums") && version < 1350)
        for (cListNode* a = atriums; a; a = a->next)
            if (!static_cast<cAtrium*>(a)->decoration) static_cast<cAtrium*>(a)->restore_centrepiece(map);
    read_objects<cEntrance>(r, version, &entrances, "entrances");
    read_objects<cEventObject>(r, version, &event_objects, "special-event objects");
    if (version >= 1440) read_objects<cSpecial>(r, version, &specials, "specials");

    // The tiles' counts of event sims are those of the sims read below.
    for (i32 f = 1; f <= map->floor_count; ++f)
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z)
                if (cTile* t = map->tile(x, z, f)) t->subtype0_sims = t->subtype3_sims = 0;

    // The shopper population, with the shoppers of its members in the mall.
    u8 has_population = 0;
    r.u8v(&has_population, "population");
    if (r.ok() && has_population) read_sim(this, r, version, SIM_STATE_POPULATION);

    read_sim(this, r, version, SIM_STATE_RECORDS);
    if (version >= 1120) r.u8v(&event0_active, "mall");
    // The event sims, the staff and the shoppers with a profile of their own, with their counts.
    if (version >= 1130) read_sim(this, r, version, SIM_STATE_PEOPLE);

    if (version >= 1240) read_sim(this, r, version, SIM_STATE_LOANS);
    if (version >= 1200) r.dword(&extra_a, "mall");
    if (version >= 1220 && version < 1440) read_objects<cSpecial>(r, version, &specials, "specials");
    if (r.ok()) update_ratings();
    if (version >= 1470) {
        read_sim(this, r, version, SIM_STATE_RESEARCH);
    } else if (r.ok()) {
        // Older files rebuild the research table from the data table.
        std::string why;
        world_read_sim_state(this, nullptr, version, SIM_STATE_RESEARCH, &why);
    }
    if (version >= 1490) r.u8v(&s_pending.game_started, "mall");
    if (version >= 1510) r.u8v(&s_pending.random_events, "mall");
    if (r.ok() && file->bytes_left() > 0)
        r.fail("the file holds " + std::to_string(file->bytes_left()) + " bytes after the game state");
    return r.failed();
}

i32 cMall::save(cBinFile* file) {
    i32 failed = 0;
    auto w8 = [&](u8 v) { failed += file->write_byte(v) == 1 ? 0 : 1; };
    auto w32 = [&](i32 v) { failed += file->write_dword(v) == 4 ? 0 : 1; };
    w8(g_difficulty);
    failed += world_write_sim_state(this, file, SIM_STATE_CLOCK);
    failed += file->write_string(name) ? 0 : 1;
    failed += file->write_string(manager_name) ? 0 : 1;
    for (i32 v : {sales_total, sales_total_2, extra_b, cash, extra_c, start_year}) w32(v);
    w8(start_month);
    for (i32 v : {value, appeal, visitors, shoppers_inside, stores_built}) w32(v);
    for (i32 v : {g_month_marketing, g_month_construction, g_month_other, g_month_events, g_month_research})
        w32(v);
    w32(rating_bonus);
    if (map) map->save(file);
    write_objects<cStore>(file, stores);
    write_objects<cLift>(file, lifts);
    write_objects<cAtrium>(file, atriums);
    write_objects<cEntrance>(file, entrances);
    write_objects<cEventObject>(file, event_objects);
    write_objects<cSpecial>(file, specials);
    const bool population = this->population && g_world_services.write_sim_state;
    w8(population ? 1 : 0);
    if (population) failed += world_write_sim_state(this, file, SIM_STATE_POPULATION);
    failed += world_write_sim_state(this, file, SIM_STATE_RECORDS);
    w8(event0_active);
    failed += world_write_sim_state(this, file, SIM_STATE_PEOPLE);
    failed += world_write_sim_state(this, file, SIM_STATE_LOANS);
    w32(extra_a);
    world_write_sim_state(this, file, SIM_STATE_RESEARCH);
    w8(g_game_started);
    w8(g_random_events);
    return failed + (file->error() ? 1 : 0);
}

namespace {
// The counters a read moves, put back when what was read is dropped.
struct ReadCounters {
    i32 dirt = g_dirt_count;
    i32 next_store_id = g_next_store_id;
    i32 next_special_id = g_next_special_id;
};

// Drops a mall read beside the game in play, which stays as it was.
void drop_read_mall(cMall* mall, const ReadCounters& before) {
    // The people read go first, with the mall they were read into (their destructors lower
    // its counters and free its members' marks, never those of the game in play).
    {
        cScopedGlobal in_mall(g_mall, mall);
        cScopedGlobal no_map(g_map, nullptr);
        world_commit_sim_state(false);
    }
    // The new mall's objects go with no map in play, so that none of them reaches the map of
    // the game in play.
    {
        cScopedGlobal no_map(g_map, nullptr);
        delete mall;
    }
    g_dirt_count = before.dirt;
    g_next_store_id = before.next_store_id;
    g_next_special_id = before.next_special_id;
}

// The mall of a whole read, or null with the reason after dropping what was read.
cMall* read_whole_mall(cBinFile* file, i32 version, const ReadCounters& before, std::string* error) {
    auto* mall = new cMall();
    std::string why;
    const i32 failed = mall->load(file, version, &why);
    if (failed || file->error()) {
        if (why.empty()) why = "the file is broken";
        drop_read_mall(mall, before);
        if (error) *error = why;
        return nullptr;
    }
    return mall;
}
} // namespace

bool check_game_state(cBinFile* file, i32 version, std::string* error) {
    const ReadCounters before;
    cMall* mall = read_whole_mall(file, version, before, error);
    if (!mall) return false;
    drop_read_mall(mall, before);
    return true;
}

cMall* read_game_state(cBinFile* file, i32 version, std::string* error) {
    const ReadCounters before;
    cMall* mall = read_whole_mall(file, version, before, error);
    if (!mall) return nullptr;
    replace_mall(mall);
    g_dirt_count = 0;
    for (i32 f = 1; f <= mall->map->floor_count; ++f)
        for (i32 x = 0; x < mall->map->rows; ++x)
            for (i32 z = 0; z < mall->map->cols; ++z)
                if (const cTile* t = mall->map->tile(x, z, f); t && (t->flags & TILE_DIRT)) ++g_dirt_count;
    g_difficulty = s_pending.difficulty;
    g_month_marketing = s_pending.month_marketing;
    g_month_construction = s_pending.month_construction;
    g_month_other = s_pending.month_other;
    g_month_events = s_pending.month_events;
    g_month_research = s_pending.month_research;
    open_ledger(*mall); // again, now that the month's totals are the file's
    g_game_started = s_pending.game_started;
    g_random_events = s_pending.random_events;
    // The file keeps no starting money: the rating measures the mall's earnings from the cash it
    // was read with, not from the money of whatever game the program set up before.
    g_starting_money = mall->cash;
    world_commit_sim_state(true);
    return mall;
}

void remove_stale_save_files(const char* dir, const char* extension) {
    // Without an extension the sweep would take every temporary file of the folder.
    if (!extension || !*extension) return;
    std::error_code ec;
    const std::string ending = std::string(extension) + SAVE_TEMP_SUFFIX;
    for (const auto& e : std::filesystem::directory_iterator(dir && *dir ? dir : ".", ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0 && e.is_regular_file(ec))
            std::filesystem::remove(e.path(), ec);
    }
}

bool write_file_safely(const char* path, bool (*write)(cBinFile* file, void* context), void* context,
                       std::string* error) {
    if (!path || !*path) {
        if (error) *error = "no file name";
        return false;
    }
    const std::string temp = std::string(path) + SAVE_TEMP_SUFFIX;
    // Saves killed part-way left their temporary files beside this one.
    const std::filesystem::path target(path);
    remove_stale_save_files(target.has_parent_path() ? target.parent_path().string().c_str() : ".",
                            target.extension().string().c_str());
    bool ok = false;
    {
        cBinFile f(temp.c_str(), 1);
        if (!f.is_open()) {
            if (error) *error = "cannot open " + temp + " for writing";
            return false;
        }
        ok = write(&f, context) && !f.error();
        // On the disk before the rename, so that a crash after it cannot leave the name on a
        // file whose bytes never arrived.
        ok = ok && std::fflush(f.stream()) == 0 && ::fsync(::fileno(f.stream())) == 0;
        ok = f.close() && ok;
    }
    if (!ok) {
        std::remove(temp.c_str());
        if (error) *error = "writing " + temp + " failed";
        return false;
    }
    if (std::rename(temp.c_str(), path) != 0) {
        std::remove(temp.c_str());
        if (error) *error = std::string("cannot rename ") + temp + " to " + path;
        return false;
    }
    return true;
}

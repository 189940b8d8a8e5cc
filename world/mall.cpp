// The game state: defaults, spending with its warnings, value, rating and the footprint charges
// of the build tools.
#include "world/mall.h"

#include "engine/platform/random.h"
#include "engine/platform/sound_manager.h"
#include "world/construction.h"
#include "world/ledger.h"
#include "world/list_node.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

#include <cstring>

namespace {

// Lower edge for the first cash warning in spend: a balance of exactly 500 does not trigger it,
// 499 does.
constexpr i32 LOW_CASH = 500;

// The copy comes from new[], so its holder must free it with delete[]. Null text gives a null
// copy; "abc" takes 4 bytes, terminator included.
char* copy_text(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char* out = new char[n + 1];
    std::memcpy(out, text, n + 1);
    return out;
}

void play_voice(const char* name) {
    if (g_sound) g_sound->play_file(name, 0, g_volume_wav - 10000, 0);
}

void post_news(i32 id) {
    world_post_news(id, false);
}

void not_enough_money() {
    world_notify_not_enough_money();
}

void delete_list(cListNode** head) {
    // The head is read afresh each round because unlink_from moves it on. Unlinking has to come
    // before the delete, since a node's destructor leaves the links alone.
    while (cListNode* n = *head) {
        n->unlink_from(head);
        delete n;
    }
}

} // namespace

cMall::cMall() {
    for (Vector3& p : marker_points) p = Vector3(-1, -1, -1);
    reset();
}

cMall::~cMall() {
    // A pending undo works on the objects of the game in play; a mall that was never in play
    // (a game state that failed to read) leaves it alone.
    if (g_mall == this || !g_mall) clear_undo_action();
    // The sims stand on the map's tiles and head for its stores: they go first.
    world_free_sim_records(this);
    delete[] name;
    delete[] manager_name;
    name = manager_name = nullptr;
    // The global alias is cleared before the map is deleted, so that it never points at freed
    // memory.
    if (g_map == map) g_map = nullptr;
    delete map;
    map = nullptr;
    floor_texture = wall_texture = nullptr;
    // By now map is null, and so is g_map if it pointed at this mall's map, so the destructors of
    // the placed objects cannot reach the tiles through either.
    for (cListNode** list : {&stores, &lifts, &atriums, &entrances, &event_objects, &specials, &map_objects})
        delete_list(list);
    if (marker && g_world_object_ops.destroy) g_world_object_ops.destroy(marker);
    marker = nullptr;
    if (g_mall == this) g_mall = nullptr;
}

// Frees only the names and the marker. The list heads and record pointers are just set to null,
// and map keeps its value. The first call, from the constructor, relies on the member initialisers
// having made the pointers null.
void cMall::reset() {
    delete[] name;
    delete[] manager_name;
    name = copy_text("The Mall");
    manager_name = copy_text("Kip Marlow");
    cash = NEW_MALL_CASH;
    extra_a = sales_total = sales_total_2 = extra_b = extra_c = 0;
    start_year = 0;
    start_month = 0;
    value = appeal = security = crowding = rating_bonus = 0;
    shoppers_inside = visitors = stores_built = 0;
    campaign_mask = event_mask = events_this_year = 0;
    event0_active = 0;
    event_sims_1 = event_sims_2 = own_shoppers = event_sims_3 = event_sims_4 = 0;
    guards = janitors = greeters = 0;
    stores = lifts = atriums = entrances = event_objects = map_objects = specials = nullptr;
    population = nullptr;
    if (marker && g_world_object_ops.destroy) g_world_object_ops.destroy(marker);
    marker = nullptr;
    floor_texture = wall_texture = nullptr;
    statements = nullptr;
    campaigns = nullptr;
    events = nullptr;
    loans = nullptr;
    for (Vector3& p : marker_points) p = Vector3(-1, -1, -1);
}

void cMall::spend(i32 amount) {
    const i32 old_cash = cash;
    const i32 new_cash = static_cast<i32>(static_cast<i64>(old_cash) - amount);
    // At most one warning per call, and the low-cash test wins: 600 down to -50 plays only the
    // first, 300 down to 0 only the second. Once the balance is already below a threshold, further
    // spending does not repeat its warning.
    if (old_cash >= LOW_CASH && new_cash < LOW_CASH) {
        play_voice("s\\voice_15.wav");
        post_news(MSG_CASH_LOW);
    } else if (old_cash >= 1 && new_cash <= 0) {
        play_voice(random_int() % 2 == 0 ? "s\\voice_18.wav" : "s\\voice_17.wav");
        post_news(MSG_CASH_GONE);
    }
    cash = new_cash;
}

// The result is not clamped: an appeal of 5 at difficulty 2 gives -5.
i32 cMall::effective_appeal() const {
    if (g_difficulty == 0) return appeal + 10;
    if (g_difficulty == 2) return appeal - 10;
    return appeal;
}

i32 cMall::compute_value() {
    i32 sum = 0;
    if (map) {
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z)
                for (i32 f = 1; f <= map->floor_count; ++f) {
                    const cTile* t = map->tile(x, z, f);
                    if (!t) continue;
                    // Outside ground adds no floor value, but its walls still count below. A mall
                    // floor tile with floor_value 10, wall_value 5 and two wall bits adds 20.
                    if (t->kind != TILE_KIND_OUTSIDE) sum += t->floor_value;
                    for (u32 bit : {TILE_WALL_3, TILE_WALL_1, TILE_WALL_0, TILE_WALL_2})
                        if (t->flags & bit) sum += t->wall_value;
                }
    }
    if (g_world_object_ops.object_value) sum += g_world_object_ops.object_value(this);
    value = sum;
    return sum;
}

// Uses the value stored by the last compute_value. Each quotient is cut toward zero separately: a
// gain of 1999 counts 1, a loss of 999 counts 0.
i32 cMall::compute_rating() const {
    const i32 techs = world_count_researched_techs();
    const i32 loan_count = world_count_loans(this);
    return (cash - g_starting_money) / 1000 + value / 1000 + visitors / 100 + techs -
           (event_sims_4 + event_sims_2 + event_sims_1) - 10 * total_cell_presence() - g_dirt_count -
           11 * loan_count + rating_bonus;
}

i32 cMall::total_cell_presence() const {
    i32 sum = 0;
    if (!map) return 0;
    for (i32 f = 1; f <= MAX_FLOORS; ++f)
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z)
                if (const cTile* t = map->tile(x, z, f)) sum += t->subtype0_sims;
    return sum;
}

i32 cMall::scan_area(i32 x, i32 y, i32 w, i32 h, bool with_floor_below) const {
    if (!map) return -1;
    const i32 f = map->current_floor;
    i32 result = 0;
    for (i32 r = x; r < x + w; ++r)
        for (i32 c = y; c < y + h; ++c) {
            // Cells past the far edges are skipped, not refused. This test must stay ahead of
            // in_bounds, which would otherwise turn such an overhang into -1.
            if (r >= map->rows || c >= map->cols) continue;
            if (!map->in_bounds(r, c, true)) return -1;
            const cTile* t = map->tile(r, c, f);
            i32 cell = 0;
            if (t) cell = t->kind | ((t->flags & TILE_DIRT) ? 0x100 : 0);
            if (with_floor_below && f >= 2) {
                if (const cTile* below = map->tile(r, c, f - 1))
                    cell |= below->kind;
                else
                    cell = 0;
            }
            result |= cell;
        }
    return result;
}

bool cMall::footprint_free(const Footprint& fp, u16 kind) const {
    if (!map) return false;
    // An odd rotation swaps the sides: size_x 2 by size_z 3 covers 3 rows and 2 columns.
    const i32 w = (fp.rotation & 1) ? fp.size_z : fp.size_x;
    const i32 h = (fp.rotation & 1) ? fp.size_x : fp.size_z;
    const i32 f = map->current_floor;
    // scan_area passes over cells beyond the far edge and counts a missing tile as 0, so both have
    // to be refused here first.
    for (i32 r = fp.grid_x; r < fp.grid_x + w; ++r)
        for (i32 c = fp.grid_z; c < fp.grid_z + h; ++c)
            if (!map->in_bounds(r, c, true) || !map->tile(r, c, f)) return false;
    const i32 scan = scan_area(fp.grid_x, fp.grid_z, w, h, false);
    // These are equality tests on the OR, so one extra bit from a single cell, be it another kind
    // or the 0x100 for dirt, refuses the site.
    return scan == TILE_KIND_WALKWAY || (kind == TILE_KIND_ATRIUM && (scan == 1 || scan == 3));
}

bool cMall::claim_footprint(const Footprint& fp, u16 kind) {
    if (cash < fp.cost) {
        not_enough_money();
        return false;
    }
    // Success also proves that map and each tile of the footprint exist, which the marking loop
    // relies on when it dereferences them unchecked. Nothing has been charged or changed up to
    // here.
    if (!footprint_free(fp, kind)) return false;
    const i32 w = (fp.rotation & 1) ? fp.size_z : fp.size_x;
    const i32 h = (fp.rotation & 1) ? fp.size_x : fp.size_z;
    const i32 f = map->current_floor;
    if (g_sound) g_sound->play("s\\zq_con.wav", SOUND_STOP_ALL, g_volume_ambient - 10000, 0);
    for (i32 r = fp.grid_x; r < fp.grid_x + w; ++r)
        for (i32 c = fp.grid_z; c < fp.grid_z + h; ++c) map->tile(r, c, f)->kind = kind;
    charge(*this, fp.cost, MONEY_CONSTRUCTION);
    return true;
}

bool cMall::release_footprint(const Footprint& fp) {
    if (cash < DEMOLITION_FEE) {
        not_enough_money();
        return false;
    }
    charge(*this, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    if (!map) return true;
    const i32 w = (fp.rotation & 1) ? fp.size_z : fp.size_x;
    const i32 h = (fp.rotation & 1) ? fp.size_x : fp.size_z;
    // Works on the floor stored in the footprint, not the current one, so an object can be
    // released while another floor is in view.
    for (i32 r = fp.grid_x; r < fp.grid_x + w; ++r)
        for (i32 c = fp.grid_z; c < fp.grid_z + h; ++c)
            if (cTile* t = map->tile(r, c, fp.floor)) t->kind = TILE_KIND_WALKWAY;
    return true;
}

// The old name is freed before the copy is made, so text must not point into it. Null leaves the
// mall without a name.
void cMall::set_name(const char* text) {
    delete[] name;
    name = copy_text(text);
}

void cMall::set_manager_name(const char* text) {
    delete[] manager_name;
    manager_name = copy_text(text);
}

void replace_mall(cMall* mall) {
    // The pending undo belongs to the game that goes.
    clear_undo_action();
    // The destructor nulls g_mall and g_map when they belong to the dying mall, so both are
    // assigned only afterwards. Passing the mall already in play does not delete it.
    if (g_mall && g_mall != mall) delete g_mall;
    g_mall = mall;
    g_map = mall ? mall->map : nullptr;
    // The cash a game starts with (new or read) is no booking: the ledger starts from it.
    if (mall)
        open_ledger(*mall);
    else
        g_ledger.clear();
}

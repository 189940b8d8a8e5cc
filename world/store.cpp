// Stores: construction, types, naming, rent by type, the lookup by id, the footprint claim and
// the store's record.
#include "world/store.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/log.h"
#include "engine/render/model.h"
#include "world/commod.h"
#include "world/mall.h"
#include "world/mall_object.h"
#include "world/map.h"
#include "world/store_object.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

// Builds stores from a table of types, claims their ground on the map and moves them to and from
// the game file. A new store gets its unturned size from set_type, then its rent, and is turned
// afterwards; claiming its cells is a separate step that works on the map's current floor and
// remembers what lay there. Loading runs the same steps from a record, but checks type, size,
// place and door against the table before it touches a tile. save writes the newest form, while
// load also accepts older ones.
i32 g_next_store_id = 100;

namespace {

// Width and depth are those at rotation 0.
struct StoreTypeInfo {
    i8 width, depth, slots;
    i16 cost;
    u32 rent;
    f32 share;
};

// Indexed by store type. store_record_fits compares width, depth and slots with this table, so
// changing them makes existing records of that type unreadable; cost, rent and share are not
// compared.
const StoreTypeInfo TYPES[STORE_TYPES] = {
    {3, 3, 1, 100, 10, 0.2f},
    {6, 3, 2, 250, 20, 0.1f},
    {3, 6, 2, 500, 20, 0.1f},
    {6, 6, 4, 1000, 40, 0.05f},
};

cLog* app_log() {
    return g_app ? g_app->log : nullptr;
}

// An empty name gives a null texture, which is how write_texture stores one. The text is freed
// here, and the answer is the number of failed reads.
u32 read_texture(cBinFile* f, cTexture** out) {
    char* text = nullptr;
    u32 failed = rec_read_string(f, &text);
    *out = (text && *text) ? get_texture(text, 1) : nullptr;
    delete[] text;
    return failed;
}

u32 write_texture(cBinFile* f, const cTexture* t) {
    char text[TEXTURE_NAME_SIZE] = {};
    if (t) texture_name(t, text);
    return rec_write_string(f, text);
}

// The smallest a goods record can be: its base record (two empty strings, two size bytes, the
// cost, four placement words, twelve transform floats) and the commodity's slot and appeal.
constexpr u32 MIN_COMMOD_RECORD = 2 + 2 + 2 + 2 + 16 + 48 + 8 + 1 + 6;

} // namespace

cStore::cStore() {
    init();
    rebuild_appeal();
}

// The default constructor has already run, so the generated name is replaced and the extra flags
// are added to cleared ones. The name is written directly because set_name turns away stores with
// STORE_FLAG_FIXED.
cStore::cStore(const char* text, u32 extra_flags) : cStore() {
    replace_text(&name, text);
    flags |= extra_flags;
}

// Frees the name, models, goods and fixtures. Tiles that name this store as owner are not updated,
// so they must be released before it is deleted.
cStore::~cStore() {
    delete[] name;
    delete shell;
    for (cModel* w : walls) delete w;
    delete front;
    delete_list(&goods);
    for (cStoreObject* f : fixtures) delete f;
}

// For a fresh object only: the model and fixture pointers are set to null without freeing what
// they held.
void cStore::init() {
    id = take_next_id(&g_next_store_id);
    char text[32];
    // The longest result is 7 characters, 11 for a negative ten-digit number and the end mark, 19
    // in all, so 32 is enough.
    std::snprintf(text, sizeof text, "Store #%d", id);
    replace_text(&name, text);
    type = STORE_NONE;
    x = z = 0;
    rotation = 0;
    width = depth = slots = 0;
    month_sales = total_sales = month_items = total_items = month_visits = total_visits = 0;
    cost = 0;
    timer = 0;
    rent = 0;
    share = 0;
    opened_month = 1;
    opened_day = 1;
    opened_year = 2000;
    world_current_date(&opened_month, &opened_day, &opened_year);
    set_rent_by_type();
    shell = nullptr;
    for (cModel*& w : walls) w = nullptr;
    front_style = -1;
    front = nullptr;
    for (SubMesh*& s : front_slots) s = nullptr;
    std::memset(paths, 0xff, sizeof paths);
    upper[0] = upper[1] = 0;
    parent = 0;
    shown = 0;
    flags = 0;
    std::memset(was_pavement, 0, sizeof was_pavement);
    for (auto& row : old_floor)
        for (cTexture*& t : row) t = nullptr;
    bare_shell_texture = old_door_floor = nullptr;
    door_was_pavement = 0;
    shell_texture = nullptr;
    fixtures[0] = fixtures[1] = nullptr;
}

// Sets the size as for rotation 0, so a caller with an odd rotation must swap or overwrite it
// afterwards. Rent and share are left alone; set_rent_by_type follows separately.
void cStore::set_type(u32 t) {
    type = static_cast<u8>(t);
    if (t < STORE_TYPES) {
        width = TYPES[t].width;
        depth = TYPES[t].depth;
        slots = TYPES[t].slots;
        cost = TYPES[t].cost;
        if (!build_shell(t))
            cLog::printf(app_log(), "Error in creating a store of type %d.\n", static_cast<i32>(t));
        set_interior_layout();
        return;
    }
    // The log shows the low byte as a signed number, so type 255 appears as -1.
    const i32 shown_type = static_cast<i8>(static_cast<u8>(t));
    cLog::printf(app_log(), "Invalid store type in cStore::set_type(): %d.  Using kiosk stats...\n",
                 shown_type);
    type = 1;
    width = 3;
    depth = 4;
    slots = 1;
    cost = 250;
    if (!build_shell(t)) cLog::printf(app_log(), "Error in creating a store of type %d.\n", shown_type);
}

// Reads the type already stored, so it must follow set_type to have effect. A type outside the
// table leaves rent and share as they were.
void cStore::set_rent_by_type() {
    if (type >= STORE_TYPES) return;
    rent = TYPES[type].rent;
    share = TYPES[type].share;
}

// A fixed store silently keeps its name; load and the constructors get round this by writing the
// field themselves.
void cStore::set_name(const char* text) {
    if (flags & STORE_FLAG_FIXED) return;
    replace_text(&name, text);
}

cStore* find_store(i32 wanted) {
    if (!g_mall) return nullptr;
    for (cListNode* n = g_mall->stores; n; n = n->next)
        if (n->id == wanted) return static_cast<cStore*>(n);
    return nullptr;
}

// The store belongs to the caller; it is not added to the mall, and neither its door nor its cells
// are set here.
cStore* new_store(u8 type, i32 x, i32 z, u8 floor, u8 rotation) {
    cStore* s = new cStore();
    s->set_type(type);
    s->set_rent_by_type();
    s->shown = 1;
    s->x = x;
    s->z = z;
    s->floor = floor;
    s->rotation = rotation;
    // Must come after set_type, which writes the unturned sides, and before the transform is
    // updated. Type 1 at rotation 1 becomes 3 wide and 6 deep.
    if (rotation & 1) std::swap(s->width, s->depth);
    s->update_transform();
    return s;
}

// Works on the map's current floor, not on the store's own, so the caller has to make them agree.
// Whether the cells are vacant is not checked, and missing tiles are passed over.
bool claim_store_footprint(cStore* s, i32 dx, i32 dz) {
    if (!g_map || !s) return false;
    cMap* map = g_map;
    const i32 f = map->current_floor;
    cTexture* pavement_floor = get_texture("tiles/floor_02.tex", 1);
    for (i32 i = 0; i < s->width && i < STORE_MAX_EXTENT; ++i) {
        for (i32 j = 0; j < s->depth && j < STORE_MAX_EXTENT; ++j) {
            cTile* t = map->tile(s->x + i, s->z + j, f);
            if (!t) continue;
            // The flags are put back after the walls are removed, so that removal leaves no change
            // in them.
            const u32 kept = t->flags;
            t->remove_all_walls();
            t->flags = kept;
            // Texture and kind are remembered before the lines below replace them; after that the
            // tile no longer tells what it was.
            s->old_floor[i][j] = t->floor_texture;
            s->was_pavement[i][j] = t->kind == TILE_KIND_OUTSIDE ? 1 : 0;
            if (s->was_pavement[i][j]) t->set_floor_texture(pavement_floor);
            t->kind = TILE_KIND_STORE;
            t->owner_store = s;
        }
    }
    if (cTile* d = map->tile(dx, dz, f)) {
        s->old_door_floor = d->floor_texture;
        s->door_was_pavement = d->kind == TILE_KIND_OUTSIDE ? 1 : 0;
        if (s->door_was_pavement) d->set_floor_texture(pavement_floor);
        d->kind = TILE_KIND_DOOR;
        d->owner_store = s;
    }
    s->update_walls(false, false);
    // One row on each side is rebuilt too: a store at x 10 with width 3 rebuilds rows 9 to 13.
    for (i32 r = s->x - 1; r <= s->x + s->width; ++r) map->rebuild_row(f, r);
    return true;
}

// Called by load before the map is touched. Sizes must match the table exactly after turning, so
// type 1 at rotation 1 passes only as 3 by 6. Without a map the largest map size and floor count
// are the limits.
bool store_record_fits(const cStore* s) {
    if (s->type >= STORE_TYPES) return false;
    const StoreTypeInfo& t = TYPES[s->type];
    if (s->rotation > 3 || s->slots != t.slots) return false;
    const bool turned = (s->rotation & 1) != 0;
    if (s->width != (turned ? t.depth : t.width) || s->depth != (turned ? t.width : t.depth)) return false;
    const i32 rows = g_map ? g_map->rows : MAP_SIZE;
    const i32 cols = g_map ? g_map->cols : MAP_SIZE;
    const i32 floors = g_map ? g_map->floor_count : MAX_FLOORS;
    if (s->floor < 1 || s->floor > floors) return false;
    // The footprint and its door strictly inside the grid: the walls look at the ring around it.
    if (s->x < 1 || s->z < 1 || s->x + s->width > rows - 1 || s->z + s->depth > cols - 1) return false;
    // The door is worked out again from place, size and rotation, and a record that names another
    // cell is refused.
    i32 dx = 0, dz = 0;
    store_entrance(s->x, s->z, s->width, s->depth, s->rotation, &dx, &dz);
    if (dx != s->door_x || dz != s->door_z) return false;
    return dx >= 1 && dz >= 1 && dx < rows - 1 && dz < cols - 1;
}

// Reads in the order of save, skipping what the record's version did not have yet; such fields
// keep their values from init unless set otherwise below. Nothing on the map's tiles changes until
// all the checks have passed.
i32 cStore::load(cBinFile* f, i32 version) {
    u32 failed = 0;
    failed += rec_read_name_and_id(f, &name, &id, &g_next_store_id);
    failed += rec_read(f, &x);
    failed += rec_read(f, &z);
    failed += rec_read(f, &floor);
    // The footprint is claimed on the current floor; the shown floor comes back at the end.
    const u8 shown_floor = g_map ? g_map->current_floor : 1;
    // A floor out of range is not made current; store_record_fits refuses it further down.
    if (g_map && floor >= 1 && floor <= g_map->floor_count) g_map->current_floor = floor;
    failed += rec_read(f, &rotation);
    u8 t = STORE_NONE;
    failed += rec_read(f, &t);
    if (t < STORE_TYPES) {
        set_type(t);
    } else {
        type = t; // refused below, without meshes or log lines of the kiosk fallback
    }
    u8 b = 0;
    // The sizes in the record are already turned, so they replace the unturned ones from set_type.
    failed += rec_read(f, &b);
    width = static_cast<i8>(b);
    failed += rec_read(f, &b);
    depth = static_cast<i8>(b);
    failed += rec_read(f, &b);
    slots = static_cast<i8>(b);
    failed += rec_read(f, &month_sales);
    failed += rec_read(f, &total_sales);
    failed += rec_read(f, &month_items);
    failed += rec_read(f, &total_items);
    if (version >= 1430) {
        failed += rec_read(f, &month_visits);
        failed += rec_read(f, &total_visits);
    }
    u16 c = 0;
    failed += rec_read(f, &c);
    cost = static_cast<i16>(c);
    failed += rec_read(f, &rent);
    failed += rec_read(f, &door_x);
    failed += rec_read(f, &door_z);
    if (version >= 1040)
        failed += rec_read(f, &share);
    else
        share = 0.1f;
    shown = 0;
    u32 count = 0;
    failed += rec_read(f, &count);

    // Each early exit below goes through here, because the shown floor must come back and the file
    // must be marked as failed. The added 1 makes the answer nonzero even when no read failed.
    auto refuse = [&](const char* why) {
        cLog::printf(app_log(), "Store record refused: %s\n", why);
        f->set_error();
        if (g_map) g_map->current_floor = shown_floor;
        return static_cast<i32>(failed + 1);
    };
    if (failed) return refuse("truncated");
    if (!store_record_fits(this)) return refuse("type, size or place out of range");
    if (!tallies_in_range({month_sales, total_sales, month_items, total_items, month_visits, total_visits}))
        return refuse("sales, items or visits out of range");
    // Runs after store_record_fits, which has proved slots to be a table value, so the cast cannot
    // turn a negative into a huge limit. A record takes at least 87 bytes, so 200 bytes left allow
    // 2 goods at most.
    if (count > static_cast<u32>(slots) || count > f->bytes_left() / MIN_COMMOD_RECORD)
        return refuse("goods count out of range");

    for (u32 i = 0; i < count; ++i) {
        cCommod* read = new (std::nothrow) cCommod();
        if (!read) return refuse("out of memory");
        failed += static_cast<u32>(read->load(f, version));
        // The record names a catalogue entry; goods the catalogue no longer has are dropped.
        // Records before 1150 name none: they are all goods 100, kept as read.
        if (version >= 1150 && !cCommod::find_template(read->id)) {
            cLog::printf(app_log(), "Store %d: goods %d not in the catalogue, dropped\n", id, read->id);
        } else {
            add_commod(read, false, false, false);
        }
        // Freed before the error test, so a refusal on the next line does not leak it.
        delete read;
        if (f->error()) return refuse("truncated goods");
    }
    if (version >= 1030) failed += rec_read(f, &timer);
    if (version >= 1110) {
        u32 m = 0, d = 0, y = 0;
        failed += rec_read(f, &m);
        failed += rec_read(f, &d);
        failed += rec_read(f, &y);
        opened_month = static_cast<i32>(m);
        opened_day = static_cast<i32>(d);
        opened_year = static_cast<i32>(y);
    }
    if (version >= 1180) {
        u32 v = 0;
        failed += rec_read(f, &v);
        upper[0] = static_cast<i32>(v);
        failed += rec_read(f, &v);
        upper[1] = static_cast<i32>(v);
        failed += rec_read(f, &v);
        parent = static_cast<i32>(v);
    }
    if (version >= 1190) failed += rec_read(f, &flags);
    if (version >= 1280) failed += read_texture(f, &shell_texture);
    // Before version 1400 the style stays at the -1 from init.
    i32 style = front_style;
    if (version >= 1400) failed += rec_read(f, &style);
    if (failed) return refuse("truncated");
    set_storefront(style);
    // The first change to the tiles, and it needs the store's floor to be current, as arranged
    // above.
    claim_store_footprint(this, door_x, door_z);
    // Must follow the claim, which fills these same fields from the tiles as they are now. Newer
    // records replace them with what lay there before the store was built; older ones keep what
    // the claim found.
    if (version >= 1500) {
        for (auto& row : was_pavement)
            for (u8& p : row) failed += rec_read(f, &p);
        for (auto& row : old_floor)
            for (cTexture*& tex : row) failed += read_texture(f, &tex);
        failed += read_texture(f, &bare_shell_texture);
        failed += read_texture(f, &old_door_floor);
        failed += rec_read(f, &door_was_pavement);
    }
    // For these old records the table replaces the rent and share set above.
    if (version < 1140) set_rent_by_type();
    rebuild_appeal();
    if (g_map) g_map->current_floor = shown_floor;
    return static_cast<i32>(failed);
}

// No version is written here, so a field added to this list needs a version gate at the same place
// in load. The sizes go out as turned.
i32 cStore::save(cBinFile* f) {
    u32 failed = 0;
    failed += rec_write_string(f, name);
    failed += rec_write(f, static_cast<u32>(id));
    failed += rec_write(f, x);
    failed += rec_write(f, z);
    failed += rec_write(f, floor);
    failed += rec_write(f, rotation);
    failed += rec_write(f, type);
    failed += rec_write(f, static_cast<u8>(width));
    failed += rec_write(f, static_cast<u8>(depth));
    failed += rec_write(f, static_cast<u8>(slots));
    failed += rec_write(f, month_sales);
    failed += rec_write(f, total_sales);
    failed += rec_write(f, month_items);
    failed += rec_write(f, total_items);
    failed += rec_write(f, month_visits);
    failed += rec_write(f, total_visits);
    failed += rec_write(f, static_cast<u16>(cost));
    failed += rec_write(f, rent);
    failed += rec_write(f, door_x);
    failed += rec_write(f, door_z);
    failed += rec_write(f, share);
    // Counted from the list that is written next, so the number matches the records that follow.
    // load refuses more goods than the type has slots.
    failed += rec_write(f, static_cast<u32>(cListNode::count_list(goods)));
    for (cListNode* n = goods; n; n = n->next) failed += static_cast<u32>(static_cast<cCommod*>(n)->save(f));
    failed += rec_write(f, timer);
    failed += rec_write(f, static_cast<u32>(opened_month));
    failed += rec_write(f, static_cast<u32>(opened_day));
    failed += rec_write(f, static_cast<u32>(opened_year));
    failed += rec_write(f, static_cast<u32>(upper[0]));
    failed += rec_write(f, static_cast<u32>(upper[1]));
    failed += rec_write(f, static_cast<u32>(parent));
    failed += rec_write(f, flags);
    failed += write_texture(f, shell_texture);
    failed += rec_write(f, front_style);
    // Row by row, all the flags before all the textures, as load reads them. Cells outside the
    // footprint are written too, so the block has the same number of entries for each store type.
    for (auto& row : was_pavement)
        for (u8 p : row) failed += rec_write(f, p);
    for (auto& row : old_floor)
        for (cTexture* tex : row) failed += write_texture(f, tex);
    failed += write_texture(f, bare_shell_texture);
    failed += write_texture(f, old_door_floor);
    failed += rec_write(f, door_was_pavement);
    return static_cast<i32>(failed);
}

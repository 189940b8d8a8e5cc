// Map objects: class, catalogue reader, footprint codes, turning, record, attaching to tiles.
#include "world/map_object.h"

#include "engine/platform/application.h"
#include "engine/platform/ascii_fold.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/log.h"
#include "engine/render/model.h"
#include "world/map.h"
#include "world/table_reader.h"
#include "world/tile.h"

#include <cstring>
#include <new>

// Builds template objects from catalogue rows, copies them, and ties an object's footprint to the
// tiles it stands on. csv_load fills the templates and add_to_catalogue files them in one of two
// lists by type; clone then gives the caller a separate copy. The footprint is a size plus sixteen
// sub-cell bytes, and attaching, detaching and reattaching all find their tiles through
// map_object_tiles, so an object must be detached before its position, rotation or size changes.
// Loading a record looks its id up in the catalogues, which therefore have to be filled first.
cListNode* g_map_object_catalogue = nullptr;
cListNode* g_dirt_catalogue = nullptr;
i32 g_dirt_catalogue_count = 0;

namespace {

struct Keyword {
    const char* word;
    i32 category;
};
// Several spellings may share one number. The number goes into saved records, so renumbering an
// entry would change what existing saves mean. The highest is 20, one below CATEGORY_NONE.
constexpr Keyword KEYWORDS[] = {
    {"BANNER", 0},       {"BENCH", 1},    {"COLUMN", 2},      {"FALLDECO", 3},     {"FALL_DECO", 3},
    {"FLOWER", 4},       {"FOUNTAIN", 5}, {"KIOSK", 6},       {"KIDRIDE", 7},      {"KID_RIDE", 7},
    {"RIDE", 7},         {"LAMP", 8},     {"MAP", 9},         {"CAMERA", 10},      {"SCULPTURE", 11},
    {"SHRUB", 12},       {"SIGN", 13},    {"SPRINGDECO", 14}, {"SPRING_DECO", 14}, {"SUMMERDECO", 15},
    {"SUMMER_DECO", 15}, {"TABLE", 16},   {"TELEPHONE", 17},  {"PHONE", 17},       {"TRASHCAN", 18},
    {"TRASH_CAN", 18},   {"TREE", 19},    {"WINTERDECO", 20}, {"WINTER_DECO", 20},
};

cLog* app_log() {
    return g_app ? g_app->log : nullptr;
}

} // namespace

cMapObject::cMapObject() {
    reset();
}

cMapObject::~cMapObject() {
    delete[] name;
}

// The constructor calls this too: name already holds its in-class null by then, so the delete[]
// does nothing. Id, cost and the size are not touched here.
void cMapObject::reset() {
    category = CATEGORY_NONE;
    type = 0;
    delete[] name;
    name = nullptr;
    stored_byte = 0;
    appeal = 0;
    age_days = 0;
    drawn = 0;
    full_tile = 0;
    std::memset(occupancy, 0, sizeof occupancy);
}

void cMapObject::set_name(const char* text) {
    replace_text(&name, text);
}

void cMapObject::clear_footprint() {
    std::memset(occupancy, 0, sizeof occupancy);
}

void cMapObject::add_footprint_code(i32 code) {
    if (code >= 0 && code <= 15) {
        // Codes run along the first index before the second: code 6 gives a = 6 % 4 = 2 and b = 6
        // / 4 = 1, which is byte 9.
        occupancy[4 * (code % 4) + code / 4] = 1;
    } else if (code == 16) {
        full_tile = 1;
    } else if (code == 32) {
        // Only size_y changes; the one-by-three test in map_object_tiles also needs size_x to be
        // 1.
        full_tile = 1;
        size_y = 3;
    } else if (code == 64) {
        full_tile = 1;
        size_x = size_y = 3;
    } else if (code == 128) {
        full_tile = 1;
        size_x = size_y = 2;
    }
}

i32 cMapObject::category_from_keyword(const char* keyword) {
    if (!keyword) return CATEGORY_NONE;
    for (const Keyword& k : KEYWORDS)
        if (equal_folded(keyword, k.word)) return k.category;
    return CATEGORY_NONE;
}

void cMapObject::add_to_catalogue() {
    // The two lists hold nothing but cMapObjects, which the downcasts in the find functions rely
    // on.
    append_to(type == MAP_OBJECT_TYPE_DIRT ? &g_dirt_catalogue : &g_map_object_catalogue);
}

// The copy belongs to the caller and is in no list. Age and drawn keep the zeros of reset, and
// grid position and rotation are not assigned here, so the caller sets them. Null when memory runs
// out.
cMapObject* cMapObject::clone() const {
    cMapObject* c = new (std::nothrow) cMapObject();
    if (!c) return nullptr;
    c->id = id;
    c->set_name(name);
    c->stored_byte = stored_byte;
    c->type = type;
    c->cost = cost;
    c->appeal = appeal;
    c->category = category;
    c->full_tile = full_tile ? 1 : 0;
    for (int i = 0; i < 16; ++i) c->occupancy[i] = occupancy[i] ? 1 : 0;
    c->size_x = size_x;
    c->size_y = size_y;
    c->copy_model_of(this);
    return c;
}

void cMapObject::update_transform() {
    fit_to_footprint(false);
}

void cMapObject::set_position(i32 x, i32 y, i32 f) {
    cMallObject::set_position(x, y, f);
    update_transform();
}

void cMapObject::rotate(bool right) {
    // Adding 3 is a left turn modulo 4 that never goes negative: 0 becomes 3.
    rotation = (rotation + (right ? 1 : 3)) & 3;
    update_transform();
    u8 turned[16] = {};
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            if (!occupancy[4 * a + b]) continue;
            // A right turn moves (a, b) to (b, 3 - a), so byte 1 goes to byte 7; a left turn moves
            // (a, b) to (3 - b, a) and takes byte 7 back to byte 1. The result is built in a
            // second array because turning in place would overwrite cells not yet read. Tiles
            // already attached keep the old bytes.
            if (right)
                turned[4 * b + (3 - a)] = 1;
            else
                turned[4 * (3 - b) + a] = 1;
        }
    std::memcpy(occupancy, turned, sizeof occupancy);
}

i32 cMapObject::csv_load(cBinFile* file) {
    cTableReader reader(file);
    std::vector<std::string> fields;
    i32 added = 0;
    while (reader.next(&fields)) {
        cMapObject* o = new (std::nothrow) cMapObject();
        if (!o) break;
        // The cursor hands out fields from left to right, so the order of the reads below is the
        // column order of the table.
        cFieldCursor c(fields);
        c.number(&o->id);
        o->set_name(c.text());
        c.number(&o->type);
        o->set_model_name(c.text());
        o->set_anim_name(c.text());
        c.number(&o->appeal, -MAX_CATALOGUE_APPEAL, MAX_CATALOGUE_APPEAL);
        c.number(&o->cost, 0, MAX_CATALOGUE_COST);
        log_clamped_line(c, "mapobjects.csv", o->id);
        if (const char* kw = c.text()) o->category = category_from_keyword(kw);
        for (int i = 0; i < 6; ++i) {
            // A field that yields no number is skipped, and the codes of one row add up: 0 and 5
            // mark bytes 0 and 5.
            i32 code = -1;
            if (c.number(&code)) o->add_footprint_code(code);
        }
        o->model = o->model_file ? load_model_from("mapObjects", o->model_file) : nullptr;
        if (!o->model) {
            cLog::printf(app_log(), "ERROR: Loading Map Objects (%s - %s)!\n", o->name ? o->name : "",
                         o->model_file ? o->model_file : "");
            // A row without a loadable model never reaches a catalogue, so it is freed here and
            // counted nowhere; reading goes on with the next row.
            delete o;
            continue;
        }
        o->add_to_catalogue();
        if (o->type == MAP_OBJECT_TYPE_DIRT) ++g_dirt_catalogue_count;
        ++added;
    }
    return added;
}

// Fields appear in the record in the order read here, each group only from its version on; for
// older records they keep the values of reset. The answer is the number of failed reads, 0 for
// success.
i32 cMapObject::load(cBinFile* f, i32 version) {
    reset();
    u32 failed = load_with_model(f, version, "mapObjects", false);
    if (version >= 1290) {
        failed += rec_read(f, &category);
        failed += rec_read(f, &type);
        failed += rec_read_string(f, &name);
        failed += rec_read(f, &stored_byte);
        failed += rec_read(f, &appeal);
    }
    // The age sits between appeal and full_tile in the record, which is why the 1290 group is
    // split in two.
    if (version >= 1450) failed += rec_read(f, &age_days);
    if (version >= 1290) {
        failed += rec_read(f, &full_tile);
        full_tile = full_tile ? 1 : 0;
    }
    if (version >= 1340)
        for (u8& b : occupancy) {
            failed += rec_read(f, &b);
            b = b ? 1 : 0;
        }
    // CATEGORY_NONE itself is allowed; a number outside 0 to 21 becomes 21.
    if (category < 0 || category > CATEGORY_NONE) category = CATEGORY_NONE;
    // The record holds no id: the template with the same model gives it.
    cMallObject* t = find_by_model(g_map_object_catalogue, model_file);
    if (!t) t = find_by_model(g_dirt_catalogue, model_file);
    // Without a matching template, id is not assigned here.
    if (t) id = t->id;
    load_animation();
    return static_cast<i32>(failed);
}

// Writes every field without a version test, so the fields below match what load reads from
// version 1450 on. Their order has to change in both places together.
i32 cMapObject::save(cBinFile* f) {
    u32 failed = static_cast<u32>(cMallObject::save(f));
    failed += rec_write(f, category);
    failed += rec_write(f, type);
    failed += rec_write_string(f, name);
    failed += rec_write(f, stored_byte);
    failed += rec_write(f, appeal);
    failed += rec_write(f, age_days);
    failed += rec_write(f, static_cast<u8>(full_tile ? 1 : 0));
    for (u8 b : occupancy) failed += rec_write(f, static_cast<u8>(b ? 1 : 0));
    return static_cast<i32>(failed);
}

cMapObject* find_map_object_template(i32 id) {
    cMallObject* o = find_in_catalogue(g_map_object_catalogue, id);
    if (!o) o = find_in_catalogue(g_dirt_catalogue, id);
    return static_cast<cMapObject*>(o);
}

cMapObject* find_map_object_of_type(i32 type, i32 nth) {
    for (cListNode* n = g_map_object_catalogue; n; n = n->next) {
        cMapObject* o = static_cast<cMapObject*>(n);
        // nth counts down only on a match of type, so 0 answers the first and 2 the third; a
        // negative nth finds nothing. Dirt is filed in the other list and is not searched.
        if (o->type == type && nth-- == 0) return o;
    }
    return nullptr;
}

i32 map_object_tiles(const cMapObject* obj, const cMap* map, cTile* out[9]) {
    if (!obj || !map) return 0;
    i32 n = 0;
    auto add = [&](i32 x, i32 z) {
        // Cells without a tile are left out without a gap, so out[0] is the anchor only if the
        // anchor has a tile.
        cTile* t = map->tile(x, z, obj->floor);
        if (t && n < 9) out[n++] = t;
    };
    const i32 x = obj->grid_x, z = obj->grid_y;
    add(x, z);
    // Only this shape looks at the rotation: odd turns run along x, even ones along z. The other
    // branch spans size_x by size_y as stored, which a turn does not alter for squares.
    if (obj->size_x == 1 && obj->size_y == 3) {
        for (i32 k = 1; k < 3; ++k) {
            if (obj->rotation & 1)
                add(x + k, z);
            else
                add(x, z + k);
        }
    } else if (obj->size_x > 1 || obj->size_y > 1) {
        for (i32 i = 0; i < obj->size_x && i < 3; ++i)
            for (i32 j = 0; j < obj->size_y && j < 3; ++j)
                if (i || j) add(x + i, z + j);
    }
    return n;
}

void attach_map_object(const cMap* map, cMapObject* obj) {
    cTile* tiles[9];
    i32 n = map_object_tiles(obj, map, tiles);
    // Without an anchor tile nothing can take the footprint bytes, so the tiles that exist get
    // only the occupant. A null object or map gives n == 0 and stops the test before either is
    // dereferenced.
    if (n == 0 || tiles[0] != map->tile(obj->grid_x, obj->grid_y, obj->floor)) {
        for (i32 i = 0; i < n; ++i) tiles[i]->occupant = obj;
        return;
    }
    cTile* anchor = tiles[0];
    anchor->attach_object(obj);
    // Cleared before the bytes are copied, so the new footprint is not wiped or mixed with earlier
    // sub-cells.
    anchor->clear_occupancy();
    anchor->full_block = obj->full_tile;
    for (int i = 0; i < 16; ++i)
        if (obj->occupancy[i]) {
            anchor->subcells[i] = 1;
            anchor->has_sub_blocks = 1;
        }
    for (i32 i = 1; i < n; ++i) tiles[i]->occupant = obj;
}

void detach_map_object(const cMap* map, cMapObject* obj) {
    cTile* tiles[9];
    i32 n = map_object_tiles(obj, map, tiles);
    // The tiles are worked out from the object's present position and rotation, so a call after a
    // move would reach the wrong ones.
    for (i32 i = 0; i < n; ++i) tiles[i]->detach_object();
}

void reattach_map_objects(const cMap* map, cListNode* map_objects) {
    for (cListNode* node = map_objects; node; node = node->next) {
        cMapObject* obj = static_cast<cMapObject*>(node);
        cTile* tiles[9];
        i32 n = map_object_tiles(obj, map, tiles);
        // Starts at 1 because the anchor was restored with its own tile.
        for (i32 i = 1; i < n; ++i) tiles[i]->occupant = obj;
    }
}

bool map_object_anchored_at(const cMapObject* obj, i32 x, i32 z, i32 f) {
    return obj && obj->grid_x == x && obj->grid_y == z && obj->floor == f;
}

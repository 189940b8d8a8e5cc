// Specials: fields, clone, research standing, sales, cells and record.
#include "world/special.h"

#include "engine/platform/bin_file.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_services.h"

#include <new>

// Holds a special's data from creation to file: a new one takes an id from the running counter and
// default values, a clone copies the design but not the history, and a loaded one replaces the
// defaults with its record. Building and loading both claim cells through mark_tiles. load and
// save walk the fields in the same order, save in the newest form and load with version gates for
// older ones. Both answer the number of failures, so 0 means success.
i32 g_next_special_id = FIRST_SPECIAL_ID;
const cMap* cSpecial::s_loading_map = nullptr;

cSpecial::cSpecial() {
    init();
}

cSpecial::~cSpecial() {
    delete[] name;
}

// An id is drawn even for a special about to be loaded, whose record then brings its own.
void cSpecial::init() {
    id = take_next_id(&g_next_special_id);
    replace_text(&name, nullptr);
    special_floor = 1;
    price = 0;
    reserved_byte = 0;
    anchor_x = anchor_z = 0;
    month_sales = total_sales = month_items = total_items = month_visits = total_visits = 0;
    build_cost = 0;
    rent = 20;
    share = 0.06f;
    reserved_word = 0;
    world_current_date(&opened_month, &opened_day, &opened_year);
    for (i32& t : tech_ids) t = -1;
    for (i8& a : appeal) a = 0;
    anchor_dx = anchor_dz = counter_x = counter_z = 0;
}

void cSpecial::set_name(const char* text) {
    replace_text(&name, text);
}

// The copy starts from init, so it has its own id, the current date as its opening date and zero
// sales. It is not put into a list here; the caller owns it and must expect null when memory runs
// out.
cSpecial* cSpecial::clone() const {
    cSpecial* c = new (std::nothrow) cSpecial();
    if (!c) return nullptr;
    c->set_name(name);
    c->special_floor = special_floor;
    c->reserved_byte = reserved_byte;
    c->build_cost = build_cost;
    c->price = price;
    c->size_x = size_x;
    c->size_y = size_y;
    c->copy_model_of(this);
    for (int i = 0; i < 3; ++i) c->tech_ids[i] = tech_ids[i];
    for (int i = 0; i < 6; ++i) c->appeal[i] = appeal[i];
    c->anchor_dx = anchor_dx;
    c->anchor_dz = anchor_dz;
    c->counter_x = counter_x;
    c->counter_z = counter_z;
    return c;
}

void cSpecial::set_position(i32 x, i32 z, i32 f) {
    cMallObject::set_position(x, z, f);
    special_floor = static_cast<u8>(f);
    fit_to_footprint(false);
}

void cSpecial::rotate(bool right) {
    // Adding 3 under the mask steps back without going negative: 0 turned left gives 3, and 3
    // turned right gives 0.
    rotation = (rotation + (right ? 1 : 3)) & 3;
    fit_to_footprint(false);
}

// The result is a balance from -3 to 3. In the year 2000, researched goods due in 2003 add 1,
// unresearched goods due in 1998 take 1 away, and goods due in 2000 change nothing. The first -1
// ends the list, and one unknown id makes the whole answer 0.
i32 cSpecial::count_live_goods() const {
    i32 month = 1, day = 1, year = 2000;
    world_current_date(&month, &day, &year);
    i32 s = 0;
    for (i32 t : tech_ids) {
        if (t == -1) break;
        i32 y = 0;
        bool researched = false;
        if (!world_find_tech(t, &y, &researched)) return 0;
        if (y == 0 || y > year) {
            if (researched) ++s;
        } else if (y < year && !researched) {
            --s;
        }
    }
    return s;
}

i32 cSpecial::record_sale() {
    month_sales += price;
    total_sales += price;
    ++month_items;
    ++total_items;
    return price;
}

void cSpecial::mark_tiles(const cMap* map, i32 ax, i32 az) {
    if (!map) return;
    if (cTile* t = map->tile(ax, az, special_floor)) {
        t->kind = TILE_KIND_DOOR;
        t->owner_special = this;
    }
    // Odd rotations swap the sides: a special of 3 by 2 at rotation 1 covers 2 by 3 cells.
    const i32 w = (rotation & 1) ? size_y : size_x;
    const i32 d = (rotation & 1) ? size_x : size_y;
    for (i32 i = 0; i < w; ++i)
        for (i32 j = 0; j < d; ++j)
            if (cTile* t = map->tile(grid_x + i, grid_y + j, special_floor)) {
                t->kind = TILE_KIND_SPECIAL;
                t->owner_special = this;
            }
}

cSpecial* find_special(cListNode* specials, i32 wanted) {
    for (cListNode* n = specials; n; n = n->next)
        if (n->id == wanted) return static_cast<cSpecial*>(n);
    return nullptr;
}

i32 cSpecial::load(cBinFile* f, i32 version) {
    u32 failed = load_with_model(f, version, "specials", true);
    failed += rec_read_name_and_id(f, &name, &id, &g_next_special_id);
    failed += rec_read(f, &reserved_byte);
    failed += rec_read(f, &price);
    for (int i = 0; i < 3; ++i) {
        failed += rec_read(f, &tech_ids[i]);
        u8 a0 = 0, a1 = 0;
        failed += rec_read(f, &a0);
        failed += rec_read(f, &a1);
        appeal[i] = static_cast<i8>(a0);
        appeal[3 + i] = static_cast<i8>(a1);
    }
    failed += rec_read(f, &special_floor);
    // A floor out of range counts as a failure, yet becomes 1 so that the marking below still gets
    // a usable floor.
    if (special_floor < 1 || special_floor > 3) {
        special_floor = 1;
        ++failed;
    }
    floor = special_floor;
    if (version >= 1230) {
        // Versions 1230 to 1250 hold one more byte here, which must be consumed or the fields
        // after it would shift. Version 1240 has it, 1260 does not.
        if (version <= 1250) {
            u8 skipped = 0;
            failed += rec_read(f, &skipped);
        }
        failed += rec_read(f, &anchor_x);
        failed += rec_read(f, &anchor_z);
    } else {
        anchor_x = anchor_z = 0;
    }
    if (version >= 1240) {
        failed += rec_read(f, &month_sales);
        failed += rec_read(f, &total_sales);
        failed += rec_read(f, &month_items);
        failed += rec_read(f, &total_items);
        if (version >= 1430) {
            failed += rec_read(f, &month_visits);
            failed += rec_read(f, &total_visits);
        }
        failed += rec_read(f, &build_cost);
        failed += rec_read(f, &rent);
        failed += rec_read(f, &share);
        failed += rec_read(f, &reserved_word);
        failed += rec_read(f, &opened_month);
        failed += rec_read(f, &opened_day);
        failed += rec_read(f, &opened_year);
        // Tallies are judged only after clean reads; a bad one marks the file itself as failed,
        // besides raising the count.
        if (!f->error() && !tallies_in_range({month_sales, total_sales, month_items, total_items,
                                              month_visits, total_visits})) {
            f->set_error();
            ++failed;
        }
    }
    anchor_dx = anchor_dz = counter_x = counter_z = 0;
    // The loader must set s_loading_map beforehand; while it is null the cells stay unmarked.
    mark_tiles(s_loading_map, anchor_x, anchor_z);
    load_animation();
    return static_cast<i32>(failed);
}

i32 cSpecial::save(cBinFile* f) {
    u32 failed = static_cast<u32>(cMallObject::save(f));
    failed += rec_write_string(f, name);
    failed += rec_write(f, static_cast<u32>(id));
    failed += rec_write(f, reserved_byte);
    failed += rec_write(f, price);
    // Each goods id is followed by its two appeal bytes, from indices i and 3 + i: id 0, appeal 0,
    // appeal 3, id 1, appeal 1, appeal 4 and so on. load depends on this interleaving.
    for (int i = 0; i < 3; ++i) {
        failed += rec_write(f, tech_ids[i]);
        failed += rec_write(f, static_cast<u8>(appeal[i]));
        failed += rec_write(f, static_cast<u8>(appeal[3 + i]));
    }
    failed += rec_write(f, special_floor);
    failed += rec_write(f, anchor_x);
    failed += rec_write(f, anchor_z);
    failed += rec_write(f, month_sales);
    failed += rec_write(f, total_sales);
    failed += rec_write(f, month_items);
    failed += rec_write(f, total_items);
    failed += rec_write(f, month_visits);
    failed += rec_write(f, total_visits);
    failed += rec_write(f, build_cost);
    failed += rec_write(f, rent);
    failed += rec_write(f, share);
    failed += rec_write(f, reserved_word);
    failed += rec_write(f, opened_month);
    failed += rec_write(f, opened_day);
    failed += rec_write(f, opened_year);
    return static_cast<i32>(failed);
}

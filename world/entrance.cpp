// Entrances: class, catalogue reader, orientation, the wall they stand in, record.
#include "world/entrance.h"

#include "engine/platform/bin_file.h"
#include "engine/render/model.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/table_reader.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <new>

// Fills the entrance catalogue from a table, turns and positions entrances, and edits the wall
// they stand in. set_position picks the rotation from the cell's walls, and open_wall and
// close_wall derive the wall's side from that rotation. Both also find the cell beyond from
// grid_x, grid_y and floor, so position and rotation must be settled before either call and stay
// the same between opening a wall and closing it.
cListNode* g_entrance_catalogue = nullptr;
u8 g_entrance_rotated = 0;

namespace {
// The cell across side s.
void across(i32 x, i32 y, i32 side, i32* ox, i32* oy) {
    // Side 0 faces +y, 1 +x, 2 -y and 3 -x. Opposite sides differ by 2, so side s of a cell is
    // side (s + 2) & 3 of the cell across.
    static const i32 DX[4] = {0, 1, 0, -1};
    static const i32 DY[4] = {1, 0, -1, 0};
    *ox = x + DX[side];
    *oy = y + DY[side];
}
} // namespace

cEntrance::cEntrance() = default;

cEntrance::~cEntrance() {
    delete[] name;
}

void cEntrance::set_name(const char* text) {
    replace_text(&name, text);
}

cEntrance* cEntrance::clone() const {
    cEntrance* c = new (std::nothrow) cEntrance();
    if (!c) return nullptr;
    c->id = id;
    // Goes through set_name because each destructor deletes its own name; a shared pointer would
    // be deleted twice.
    c->set_name(name);
    copy_placeable_fields_to(c);
    return c;
}

void cEntrance::add_to_catalogue(cEntrance* entry) {
    append_to_catalogue(&g_entrance_catalogue, entry);
}

cEntrance* find_entrance_template(i32 id) {
    return static_cast<cEntrance*>(find_in_catalogue(g_entrance_catalogue, id));
}

i32 cEntrance::csv_load(cBinFile* file) {
    cTableReader reader(file);
    std::vector<std::string> fields;
    while (reader.next(&fields)) {
        cEntrance* e = new (std::nothrow) cEntrance();
        if (!e) break;
        // The cursor hands out fields in column order, so these reads must keep the order of the
        // table.
        cFieldCursor c(fields);
        c.number(&e->id);
        e->set_name(c.text());
        e->set_model_name(c.text());
        e->set_anim_name(c.text());
        c.number(&e->size_x, 1, MAP_SIZE);
        c.number(&e->size_y, 1, MAP_SIZE);
        c.number(&e->cost, 0, MAX_CATALOGUE_COST);
        log_clamped_line(c, "entrances.csv", e->id);
        e->model = e->model_file ? load_model_from("entrances", e->model_file) : nullptr;
        add_to_catalogue(e);
    }
    // Counts lines read less comments, not entries added.
    return reader.lines() - reader.comments();
}

void cEntrance::update_transform() {
    fit_to_footprint(true);
}

void cEntrance::rotate(bool clockwise) {
    // Adding 3 is one step back without going negative: from 0, (0 + 3) & 3 gives 3.
    rotation = (rotation + (clockwise ? 1 : 3)) & 3;
    update_transform();
}

void cEntrance::set_position(i32 x, i32 y, i32 f) {
    valid_spot = 0;
    // Out of bounds, the old position and transform stay, but the spot is already marked invalid.
    if (!g_map || !g_map->in_bounds(x, y, true)) return;
    grid_x = x;
    grid_y = y;
    floor = f;
    if (cTile* t = g_map->tile(x, y, f)) {
        i32 walls = 0, side = -1;
        for (i32 s = 0; s < 4; ++s)
            if (t->flags & tile_wall_bit(s)) {
                ++walls;
                side = s;
            }
        if (walls >= 1 && t->kind == TILE_KIND_WALKWAY && f == 1) valid_spot = 1;
        // Makes wall_side() return the wall found: a wall on side 1 gives rotation 3, and (3 + 2)
        // & 3 is 1 again. With several walls the rotation stays as it was.
        if (!g_entrance_rotated && walls == 1) rotation = (side + 2) & 3;
    }
    update_transform();
}

void cEntrance::open_wall(const cMap* map, cTile* tile) {
    if (!tile) return;
    const i32 s = wall_side();
    // With no wall on this side, the cell across is left untouched too.
    if (!(tile->flags & tile_wall_bit(s))) return;
    tile->remove_wall(s);
    i32 ox, oy;
    across(grid_x, grid_y, s, &ox, &oy);
    if (cTile* other = map ? map->tile(ox, oy, floor) : nullptr) other->remove_wall((s + 2) & 3);
}

void cEntrance::close_wall(const cMap* map, cTile* tile) {
    if (!tile) return;
    const i32 s = wall_side();
    cTexture* texture = nullptr;
    const bool along_x = (s == 0 || s == 2);
    // The neighbours along the wall, not across it: for side 0 or 2 they are at x + 1 and x - 1.
    // The first with a texture on the same side supplies it, so the closed wall matches its run;
    // otherwise the mall's wall texture serves.
    const i32 nx[2] = {along_x ? grid_x + 1 : grid_x, along_x ? grid_x - 1 : grid_x};
    const i32 ny[2] = {along_x ? grid_y : grid_y + 1, along_x ? grid_y : grid_y - 1};
    for (int k = 0; k < 2 && !texture; ++k) {
        cTile* n = map ? map->tile(nx[k], ny[k], floor) : nullptr;
        if (n && n->wall_textures[s]) texture = n->wall_textures[s];
    }
    if (!texture && g_mall) texture = g_mall->wall_texture;
    tile->set_wall_texture(texture, s);
    tile->add_wall(s);
    i32 ox, oy;
    across(grid_x, grid_y, s, &ox, &oy);
    if (cTile* other = map ? map->tile(ox, oy, floor) : nullptr) {
        other->set_wall_texture(texture, (s + 2) & 3);
        other->add_wall((s + 2) & 3);
    }
    world_remove_greeter_at(grid_x, grid_y, floor);
    world_reroute_all_sims();
}

cEntrance* find_entrance_at(cListNode* entrances, i32 x, i32 y, i32 f) {
    for (cListNode* n = entrances; n; n = n->next) {
        cEntrance* e = static_cast<cEntrance*>(n);
        // Compares the entrance's own grid cell only, not the rest of its footprint.
        if (e->grid_x == x && e->grid_y == y && e->floor == f) return e;
    }
    return nullptr;
}

i32 cEntrance::load(cBinFile* f, i32 version) {
    u32 failed = load_with_model(f, version, "entrances", false);
    // The name follows the base record, in the order save writes them.
    failed += rec_read_string(f, &name);
    // The record holds no id: the catalogue entry with the same model gives it.
    if (cMallObject* t = find_by_model(g_entrance_catalogue, model_file)) id = t->id;
    return static_cast<i32>(failed);
}

i32 cEntrance::save(cBinFile* f) {
    u32 failed = static_cast<u32>(cMallObject::save(f));
    failed += rec_write_string(f, name);
    return static_cast<i32>(failed);
}

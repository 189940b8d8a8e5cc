// Tiles: geometry, walls, occupancy, drawing and the tile record.
#include "world/tile.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/colour.h"
#include "engine/platform/log.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/vertex_buffer.h"
#include "world/list_node.h"
#include "world/map.h"
#include "world/object_ops.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <cstring>

// Builds, loads, draws and saves one cell of a mall floor. The wall bits in flags say which sides
// have a wall, and the quads follow them: the reader sets the bits and build_floor_mesh makes the
// meshes, while add_wall and remove_wall change bit and mesh together. Map objects are reached
// through the g_world_object_ops table, whose entries may be null and are tested before use. A
// tile edits its own faces alone, so callers such as the wall tool must keep the neighbour's face
// in step. The reading constructor and save share one record layout and have to change together.
const Vector3 g_tile_box_corners[20] = {
    {-2, 0, -2}, {-2, 0, 2},  {2, 0, -2},  {2, 0, 2},   // floor
    {2, 4, 2},   {2, 0, 2},   {-2, 4, 2},  {-2, 0, 2},  // side 0
    {2, 4, -2},  {2, 0, -2},  {2, 4, 2},   {2, 0, 2},   // side 1
    {-2, 4, -2}, {-2, 0, -2}, {2, 4, -2},  {2, 0, -2},  // side 2
    {-2, 4, 2},  {-2, 0, 2},  {-2, 4, -2}, {-2, 0, -2}, // side 3
};
// Each wall face looks towards the centre of the tile that holds it.
const Vector3 g_tile_normals[5] = {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
// Matches the corner order of each face above: on the floor u runs with x and v with z, on a wall
// v is 0 at the top edge and 1 at the foot.
const Vector2 g_tile_uvs[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

// The y is the level of the floor itself. Tile (3, 5) on floor 2 gives (14, 4, 22).
Vector3 tile_centre(i32 x, i32 z, i32 floor) {
    return Vector3(x * TILE_SIZE + 2, (floor - 1) * FLOOR_HEIGHT, z * TILE_SIZE + 2);
}

namespace {

// Does nothing for a null object or without a destroy operation. The pointer is passed by value,
// so callers clear or replace their own copy.
void destroy_object(cMapObject* obj) {
    if (obj && g_world_object_ops.destroy) g_world_object_ops.destroy(obj);
}

// Low byte first, so the bytes 34 12 (hex) give 0x1234. A short read marks the file as failed and
// leaves *out alone.
bool read_u16(cBinFile* f, u16* out) {
    u8 b[2];
    if (f->read(b, 1, 2) != 2) {
        f->set_error();
        return false;
    }
    *out = static_cast<u16>(b[0] | (b[1] << 8));
    return true;
}

// On a short read the field keeps the value init gave it. The cast keeps the bits, so 0xffff reads
// as -1.
void read_i16(cBinFile* f, i16* out) {
    u16 v;
    if (read_u16(f, &v)) *out = static_cast<i16>(v);
}

// Low byte first, as read_u16 expects; save compares the answer with 2.
u32 write_u16(cBinFile* f, u16 v) {
    u8 b[2] = {static_cast<u8>(v & 0xff), static_cast<u8>(v >> 8)};
    return f->write_block(b, 2);
}

// A texture name field: the cache name, or an empty string for no texture.
u32 write_texture_name(cBinFile* f, const cTexture* t) {
    // Zeroed because texture_name leaves the buffer untouched for a texture the cache does not
    // hold; the field is then written as an empty string.
    char name[TEXTURE_NAME_SIZE] = {};
    texture_name(t, name);
    return f->write_string(name);
}

// The counterpart of write_texture_name: an empty field comes back as a null texture.
cTexture* read_texture_name(cBinFile* f) {
    char name[TEXTURE_NAME_SIZE] = {};
    f->read_string_fixed(name, sizeof name);
    return get_texture(name, 1);
}

} // namespace

// init must come first, since it nulls floor_mesh and the other pointers the later calls test or
// delete. The texture is stored before the mesh is built, so the new quad picks it up.
cTile::cTile(i32 x, i32 z, i32 floor, cTexture* texture) {
    init();
    set_floor_texture(texture);
    set_position(tile_centre(x, z, floor));
    build_floor_mesh();
}

// Fields are read in the order save writes them, with version tests for those that older files
// lack or hold differently. A failure does not stop the reading; it is reported once at the end.
cTile::cTile(cBinFile* file, i32 version, i32 x, i32 z, i32 floor, cMap* map, cListNode** map_objects,
             bool* failed) {
    init();
    legacy_texture_index = -1;
    file->read_dword(&legacy_texture_index);
    read_u16(file, &kind);
    file->read_dword(&flags);
    read_i16(file, &floor_value);
    read_i16(file, &wall_value);
    if (version >= 1380) {
        floor_texture = read_texture_name(file);
    } else {
        // Used when there is no map, or when the index is negative or past the end of the map's
        // name table.
        const char* name = "tiles/pavement.tex";
        if (map && legacy_texture_index >= 0 &&
            static_cast<size_t>(legacy_texture_index) < map->legacy_texture_names.size())
            name = map->legacy_texture_names[legacy_texture_index].c_str();
        floor_texture = get_texture(name, 1);
    }
    // The wall textures and flags must be in place before build_floor_mesh, which makes the quads
    // of the flagged walls from them.
    for (cTexture*& t : wall_textures) t = read_texture_name(file);
    set_position(tile_centre(x, z, floor));
    build_floor_mesh();

    u8 has_occupant = 0;
    file->read_byte(&has_occupant);
    if (has_occupant == 1) {
        i32 object_failures = 0;
        cMapObject* obj =
            g_world_object_ops.load ? g_world_object_ops.load(file, version, &object_failures) : nullptr;
        // An object that loaded with failures is still attached below; the error mark makes the
        // check at the end report it.
        if (!obj || object_failures) file->set_error();
        if (obj) {
            occupant = obj;
            // Dirt skips this block, so it leaves full_block and the subcells at zero and does not
            // hinder walking.
            if (!(flags & TILE_DIRT)) {
                // Dirt belongs to its tile alone; other objects are the mall's.
                cListNode* node = g_world_object_ops.node_of ? g_world_object_ops.node_of(obj) : nullptr;
                if (node && map_objects) node->append_to(map_objects);
                clear_occupancy();
                full_block = g_world_object_ops.full_tile ? g_world_object_ops.full_tile(obj) : 0;
                u8 occ[16] = {};
                if (g_world_object_ops.occupancy) g_world_object_ops.occupancy(obj, occ);
                for (int i = 0; i < 16; ++i) {
                    if (!occ[i]) continue;
                    subcells[i] = 1;
                    has_sub_blocks = 1;
                }
            }
        }
    }
    if (version >= 1330) {
        // All four bytes are read before any object is made. add_edge_object hands on local.t, so
        // it has to come after set_position.
        u8 edges[4] = {};
        for (u8& e : edges) file->read_byte(&e);
        for (int s = 0; s < 4; ++s)
            if (edges[s] == 1) add_edge_object(s);
    }
    floor_age = 0;
    if (version >= 1030) file->read_dword(&floor_age);
    // Door tiles of versions 1100 to 1139 carry one more number here. It is read and dropped so
    // that the fields after it stay aligned.
    if (version >= 1100 && version < 1140 && kind == TILE_KIND_DOOR) {
        u32 dropped;
        file->read_dword(&dropped);
    }
    // Counted by the flag, even if the dirt object failed to load, because the destructor counts
    // down by the same flag.
    if (flags & TILE_DIRT) ++g_dirt_count;
    if (version >= 1120) read_u16(file, &subtype0_sims);
    if (version >= 1150) read_u16(file, &subtype3_sims);
    if (file->error()) {
        if (failed) *failed = true;
        world_message_box(MSGBOX_OK, -1, "Error load map...");
    }
}

cTile::~cTile() {
    delete floor_mesh;
    for (cVertexBuffer*& w : wall_meshes) {
        delete w;
        w = nullptr;
    }
    for (cMapObject*& e : edge_objects) {
        destroy_object(e);
        e = nullptr;
    }
    // Dirt has no other owner than its tile; the count follows the flag, as the reader's does.
    if (flags & TILE_DIRT) {
        destroy_object(occupant);
        occupant = nullptr;
        if (g_dirt_count > 0) --g_dirt_count;
    }
}

// Overwrites the pointers without deleting anything, so it is meant for a tile that owns nothing
// yet; on a tile in use the meshes and edge objects would leak.
void cTile::init() {
    floor_value = 10;
    wall_value = 10;
    kind = 0;
    flags = 0;
    saved_flags = 0;
    subtype0_sims = subtype3_sims = 0;
    floor_mesh = nullptr;
    floor_material = nullptr;
    floor_texture = nullptr;
    legacy_texture_index = -1;
    std::memset(subcells, 0, sizeof subcells);
    has_sub_blocks = 0;
    full_block = 0;
    for (int s = 0; s < 4; ++s) {
        wall_meshes[s] = nullptr;
        wall_materials[s] = nullptr;
        wall_textures[s] = nullptr;
        edge_objects[s] = nullptr;
    }
    occupant = nullptr;
    owner_store = nullptr;
    owner_special = nullptr;
    next_in_row = nullptr;
    floor_age = 0;
    drawn = 0;
}

// save turns local.t back into grid coordinates and add_edge_object passes it on, so a tile needs
// its position before either runs.
void cTile::set_position(Vector3 centre) {
    local.t = centre;
    update_transforms(nullptr);
}

// Makes a four-corner strip starting at first_corner; side 2 uses corners 12 to 15. The caller
// owns the buffer, while *material is borrowed from it and is null when either creation fails.
cVertexBuffer* cTile::make_quad(i32 first_corner, cTexture* texture, cMaterial** material) {
    *material = nullptr;
    if (!g_display) return nullptr;
    cVertexBuffer* vb =
        g_display->create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, 1, 4, VB_UNLIT | VB_CULL_REVERSED);
    if (!vb) return nullptr;
    cMaterial* m = g_display->create_material(1);
    if (m) {
        m->set_texture(0, texture);
        // One and zero make the quad opaque: the texture replaces what was drawn behind it.
        m->set_blend(0, BLEND_ONE, BLEND_ZERO);
        m->set_color(&g_white);
        m->set_alpha(1.0f);
        vb->set_material(m);
    }
    for (u32 i = 0; i < 4; ++i) {
        const Vector3& c = g_tile_box_corners[first_corner + i];
        vb->set_position(i, c.x, c.y, c.z);
        vb->set_uv(i, g_tile_uvs[i].x, g_tile_uvs[i].y, 0);
        // Indices 0 to 3 in order form the strip's two triangles, which share the edge between
        // corners 1 and 2.
        vb->add_index(static_cast<u16>(i));
    }
    vb->end_indices();
    *material = m;
    return vb;
}

// Also remakes the quads of flagged walls, which is how a loaded tile gets them. Without a floor
// quad, as when there is no display, it answers false and leaves the walls alone.
bool cTile::build_floor_mesh() {
    delete floor_mesh;
    floor_mesh = make_quad(0, floor_texture, &floor_material);
    if (!floor_mesh) return false;
    for (int s : {3, 1, 0, 2})
        if (flags & tile_wall_bit(s)) {
            delete wall_meshes[s];
            wall_meshes[s] = make_quad(4 + 4 * s, wall_textures[s], &wall_materials[s]);
        }
    return true;
}

// Before the quad exists this just stores the texture for build_floor_mesh; afterwards the
// material is changed in place.
void cTile::set_floor_texture(cTexture* texture) {
    floor_texture = texture;
    if (floor_mesh && floor_material) floor_material->set_texture(0, texture);
}

// Sets the bit even when no quad can be made, and replaces a quad already there. The quad takes
// the side's stored texture, which set_wall_texture may change before or after.
bool cTile::add_wall(i32 side) {
    if (side < 0 || side > 3) return true;
    flags |= tile_wall_bit(side);
    delete wall_meshes[side];
    wall_meshes[side] = make_quad(4 + 4 * side, wall_textures[side], &wall_materials[side]);
    return true;
}

// The bit goes in every case; the stored texture is forgotten when there was a quad to delete.
void cTile::remove_wall(i32 side) {
    if (side < 0 || side > 3) return;
    flags &= ~tile_wall_bit(side);
    if (wall_meshes[side]) {
        wall_textures[side] = nullptr;
        delete wall_meshes[side];
        wall_meshes[side] = nullptr;
        wall_materials[side] = nullptr;
    }
}

// Does not create a wall: without one the texture waits for the next add_wall.
void cTile::set_wall_texture(cTexture* texture, i32 side) {
    if (side < 0 || side > 3) return;
    wall_textures[side] = texture;
    if (wall_meshes[side] && wall_materials[side]) wall_materials[side]->set_texture(0, texture);
}

// Clears the edge objects as well, so a caller that wants them back must note them first, as
// autowall does.
void cTile::remove_all_walls() {
    for (int s : {3, 0, 2, 1}) remove_wall(s);
    for (cMapObject*& e : edge_objects) {
        destroy_object(e);
        e = nullptr;
    }
}

void cTile::add_edge_object(i32 side) {
    if (side < 0 || side > 3) return;
    cMapObject* obj =
        g_world_object_ops.make_edge_object ? g_world_object_ops.make_edge_object(side, &local.t) : nullptr;
    if (!obj) {
        // Static, so a missing catalogue entry is logged once per run and not for each tile side.
        static bool logged = false;
        if (!logged)
            cLog::printf(g_app ? g_app->log : nullptr, "No open-edge object in the map-object catalogue\n");
        logged = true;
        return;
    }
    // The old object goes after the new one exists, so a failed creation leaves the side as it
    // was.
    destroy_object(edge_objects[side]);
    edge_objects[side] = obj;
}

// A null object empties the slot but leaves the blocking data standing; detach_object clears both.
void cTile::attach_object(cMapObject* obj) {
    occupant = obj;
    if (!obj) return;
    full_block = g_world_object_ops.full_tile ? g_world_object_ops.full_tile(obj) : 0;
    u8 occ[16] = {};
    if (g_world_object_ops.occupancy) g_world_object_ops.occupancy(obj, occ);
    std::memcpy(subcells, occ, sizeof subcells);
}

// The object is not destroyed, as the tile merely borrows it. Whatever the kind was, it becomes
// walkway.
bool cTile::detach_object() {
    occupant = nullptr;
    clear_occupancy();
    kind = TILE_KIND_WALKWAY;
    return false;
}

bool cTile::clear_occupancy() {
    std::memset(subcells, 0, sizeof subcells);
    has_sub_blocks = 0;
    full_block = 0;
    return false;
}

// Looks at the tile as a whole: blocked subcells alone do not make it unwalkable.
bool cTile::is_walkable() const {
    if (full_block) return false;
    switch (kind) {
        case TILE_KIND_STORE:
        case TILE_KIND_LIFT:
        case TILE_KIND_EVENT_OBJECT:
        case TILE_KIND_SPECIAL:
            return false;
        default:
            break;
    }
    if (flags & TILE_BLOCKED) return false;
    return !is_blank();
}

// Comparing pointers is enough because the cache hands out one texture per name. While no blank
// texture is set, no tile counts as blank.
bool cTile::is_blank() const {
    return g_blank_texture && floor_texture == g_blank_texture;
}

// Outside (1), special (4096) and unset (0) tiles are refused, so autowall does not wall them from
// their own side; an outside tile can still be the neighbour that calls for a wall.
bool is_known_tile_kind(const cTile* tile) {
    if (!tile) return false;
    switch (tile->kind) {
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
        case 64:
        case 128:
        case 256:
        case 512:
        case 1024:
        case 2048:
            return true;
        default:
            return false;
    }
}

void cTile::draw(u32 flags_) {
    (void)flags_;
    if (!g_display) return;
    for (int s = 0; s < 4; ++s) {
        if (wall_meshes[s]) g_display->draw_vertex_buffer(wall_meshes[s]);
        draw_edge_object(s);
    }
    draw_occupant();
    if (!(flags & (TILE_MERGED | TILE_BLOCKED)) && floor_mesh) g_display->draw_vertex_buffer(floor_mesh);
}

void cTile::draw_edge_object(i32 side) {
    if (!g_display || !edge_objects[side] || !g_world_object_ops.draw) return;
    // The edge object's own transform already holds the tile centre.
    const Transform identity;
    g_display->set_matrix(&identity, 0);
    g_world_object_ops.draw(edge_objects[side]);
    // The wall quads of the remaining sides and the floor are relative to the tile centre, so its
    // matrix must be back before they are drawn.
    g_display->set_matrix(&world, 0);
}

void cTile::draw_occupant() {
    if (!g_display || !occupant || !g_map || g_map->camera_distance >= 125.0f || !g_world_object_ops.draw)
        return;
    // Null without the operation; the object is then drawn by every tile that holds it.
    u8* drawn_flag = g_world_object_ops.drawn_flag ? g_world_object_ops.drawn_flag(occupant) : nullptr;
    if (drawn_flag && *drawn_flag) return;
    g_world_object_ops.draw(occupant);
    g_display->set_matrix(&world, 0);
    // An object over several tiles is drawn once a frame; dirt on every tile it lies on.
    i32 type = g_world_object_ops.type ? g_world_object_ops.type(occupant) : -1;
    if (drawn_flag && type != MAP_OBJECT_TYPE_DIRT) *drawn_flag = 1;
}

// Counts failures and carries on, so a non-zero answer means the record is not to be relied on.
i32 cTile::save(cBinFile* file) {
    u32 failed = 0;
    auto check = [&](u32 written, u32 expected) {
        if (written != expected) ++failed;
    };
    check(file->write_dword(legacy_texture_index), 4);
    check(write_u16(file, kind), 2);
    check(file->write_dword(flags), 4);
    check(write_u16(file, static_cast<u16>(floor_value)), 2);
    check(write_u16(file, static_cast<u16>(wall_value)), 2);
    if (file->error()) ++failed;
    write_texture_name(file, floor_texture);
    for (cTexture* t : wall_textures) write_texture_name(file, t);
    bool with_occupant = occupant && g_world_object_ops.save;
    if (with_occupant && g_world_object_ops.anchored_at) {
        // Undoes tile_centre: a centre of (14, 4, 22) gives x 3, z 5 and floor 2. An object over
        // several tiles is thus written by the tile it is anchored at and not once per tile.
        i32 x = static_cast<i32>(local.t.x) >> 2, z = static_cast<i32>(local.t.z) >> 2;
        i32 floor = (static_cast<i32>(local.t.y) >> 2) + 1;
        with_occupant = g_world_object_ops.anchored_at(occupant, x, z, floor);
    }
    check(file->write_byte(with_occupant ? 1 : 0), 1);
    if (with_occupant) failed += static_cast<u32>(g_world_object_ops.save(occupant, file));
    for (cMapObject* e : edge_objects) check(file->write_byte(e ? 1 : 0), 1);
    check(file->write_dword(floor_age), 4);
    check(write_u16(file, subtype0_sims), 2);
    check(write_u16(file, subtype3_sims), 2);
    // The texture names are written without a count check, so an error they cause is picked up
    // here.
    if (file->error() && !failed) ++failed;
    return static_cast<i32>(failed);
}

// The map window: the floor grids and their tiles, floors, the road ring and the grid lines.
#include "world/map.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/line_list_node.h"
#include "engine/render/vertex_buffer.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/object_ops.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <cstring>

namespace {

// Keeps the mall's floors as grids of owned tile pointers, along with the camera, the ground, the
// previews and the grid lines. Each row of a floor also has a chain of its tiles in z order, in
// which equal neighbours are merged into strips drawn by one stretched quad. Chains and strips are
// derived from the grid, so code that replaces tiles or changes their texture must call
// rebuild_row() afterwards. Floors are numbered from 1, while the arrays behind them start at 0.
constexpr u32 CELL_BLOCK_BYTES = 6;

} // namespace

cMap::cMap(cWindow* parent_window, i32 x_, i32 y_, i32 w_, i32 h_, u16 r, u16 c)
    : parent(parent_window), x(x_), y(y_), w(w_), h(h_) {
    screen_rect = Rect{x, y, x + w, y + h};
    // The grids, the backup grid and the ground are made for 50 x 50 maps, the only size the
    // game makes.
    if (r != MAP_SIZE || c != MAP_SIZE)
        cLog::printf(g_app ? g_app->log : nullptr, "Map of %d x %d made as %d x %d\n", r, c, MAP_SIZE,
                     MAP_SIZE);
    rows = MAP_SIZE;
    cols = MAP_SIZE;
    init();
}

cMap::~cMap() {
    delete camera;
    camera = nullptr;
    delete grid_node;
    grid_node = nullptr;
    delete[] cell_block;
    cell_block = nullptr;
    // The tiles go first, because this walks the floor arrays that are freed next.
    delete_all_tiles();
    for (int f = 0; f < MAX_FLOORS; ++f) {
        delete[] cost_field[f];
        delete[] floors[f];
        delete[] row_heads[f];
        cost_field[f] = nullptr;
        floors[f] = nullptr;
        row_heads[f] = nullptr;
    }
    for (auto& row : backup)
        for (cTileBackup*& b : row) {
            delete b;
            b = nullptr;
        }
    delete area_preview;
    delete footprint_preview;
    delete target_highlight;
    for (cVertexBuffer*& g : ground_strips) {
        delete g;
        g = nullptr;
    }
    for (cListNode*& head : outdoor_scenery)
        while (cListNode* n = head) {
            n->unlink_from(&head);
            delete n;
        }
    if (g_world_object_ops.free_held_objects) g_world_object_ops.free_held_objects(this);
    if (g_map == this) g_map = nullptr;
}

void cMap::init() {
    input_state = 0;
    floor_count = 1;
    current_floor = 1;
    grid_lines_on = 1;
    anchor_x = anchor_z = NO_ANCHOR;
    for (int i = 0; i < BOOKMARK_COUNT; ++i) {
        bookmark_targets[i] = Vector3();
        bookmark_angles[i] = Vector3();
        bookmark_rotations[i] = Matrix3();
        bookmark_set[i] = false;
    }
    const size_t cells = static_cast<size_t>(rows) * cols;
    // Arrays are made just where the pointer is still null, so a repeated init() keeps the
    // existing ones.
    for (u32*& field : cost_field)
        if (!field) field = new u32[cells]();
    if (!camera) camera = new cCamera;
    camera_yaw = 0;
    camera_extra_angle = -0.7853982f;
    camera_target = Vector3(-1, -1, -1);
    camera_distance = 50;
    if (!cell_block) cell_block = new u8[cells * CELL_BLOCK_BYTES];
    std::memset(cell_block, 0xff, cells * CELL_BLOCK_BYTES);
    floor_tiles_built = 0;
    held_atrium = nullptr;
    held_entrance = nullptr;
    held_commod = nullptr;
    held_map_object = nullptr;
    held_lift = nullptr;
    held_store = nullptr;
    held_event_object = nullptr;
    held_special = nullptr;
    // One spare cell on each side of the map: 50 x 50 needs 52 x 52 pointers.
    const size_t bordered = static_cast<size_t>(rows + 2) * (cols + 2);
    for (int f = 0; f < MAX_FLOORS; ++f) {
        if (!floors[f]) floors[f] = new cTile*[bordered]();
        if (!row_heads[f]) row_heads[f] = new cTile*[rows]();
    }
    build_footprint_preview(0, 0, g_white);
    // The player's setting must be in place before build_grid_lines(), which does nothing while
    // the lines are off.
    grid_lines_on = g_grid_lines;
    build_grid_lines();
    build_ground();
    place_outdoor_scenery();
    if (parent) world_map_changed(parent, id);
    camera_tilt = 0;
    camera_focus = Vector3(100, 0, 100);
}

// Unchecked access with the border shifted in: on a 50 x 50 map (-1, -1) is index 0, (0, 0) is 53
// and (50, 50) is 2703, the last one. Callers must check the floor and the position themselves.
cTile*& cMap::cell(i32 x, i32 z, i32 floor) const {
    return floors[floor - 1][static_cast<size_t>(x + 1) * (cols + 2) + (z + 1)];
}

// Null stands both for a place outside the map and for an empty cell within it.
cTile* cMap::tile(i32 x, i32 z, i32 floor) const {
    if (floor < 1 || floor > MAX_FLOORS || x < 0 || z < 0 || x >= rows || z >= cols || !floors[floor - 1])
        return nullptr;
    return cell(x, z, floor);
}

cTile* cMap::row_head(i32 floor, i32 row) const {
    if (floor < 1 || floor > MAX_FLOORS || row < 0 || row >= rows || !row_heads[floor - 1]) return nullptr;
    return row_heads[floor - 1][row];
}

// The cost field has no border, so its index is plainly x * cols + z, unlike that of cell().
u32* cMap::cost_cell(i32 x, i32 z, i32 floor) {
    if (floor < 1 || floor > MAX_FLOORS || x < 0 || z < 0 || x >= rows || z >= cols) return nullptr;
    return &cost_field[floor - 1][static_cast<size_t>(x) * cols + z];
}

// Decides which tiles floor_tiles_built counts; the pavement outside and blank tiles do not.
bool cMap::counts_as_built(const cTile* t) {
    return t && t->kind != TILE_KIND_OUTSIDE && !t->is_blank();
}

void cMap::delete_floor_tiles(i32 floor) {
    for (i32 x = 0; x < rows; ++x) {
        for (i32 z = 0; z < cols; ++z) {
            cTile*& t = cell(x, z, floor);
            if (counts_as_built(t) && floor_tiles_built > 0) --floor_tiles_built;
            delete t;
            t = nullptr;
        }
        // The chain would otherwise still start at a deleted tile.
        row_heads[floor - 1][x] = nullptr;
    }
}

void cMap::delete_all_tiles() {
    for (i32 f = 1; f <= MAX_FLOORS; ++f)
        if (floors[f - 1]) delete_floor_tiles(f);
}

// Fills the first floor with pavement of the outside kind, which does not count as built. The
// cells are written without rebuilding rows, as build_road_border() does that at its end.
void cMap::new_empty_mall() {
    anchor_x = anchor_z = NO_ANCHOR;
    delete_all_tiles();
    std::memset(cell_block, 0xff, static_cast<size_t>(rows) * cols * CELL_BLOCK_BYTES);
    floor_count = 1;
    current_floor = 1;
    cTexture* pavement = get_texture("tiles/pavement.tex", 1);
    for (i32 x = 0; x < rows; ++x)
        for (i32 z = 0; z < cols; ++z) {
            cTile* t = new cTile(x, z, 1, pavement);
            t->kind = TILE_KIND_OUTSIDE;
            cell(x, z, 1) = t;
        }
    build_road_border();
}

void cMap::build_road_border() {
    auto put = [&](i32 x, i32 z, const char* name) {
        if (cTile* t = tile(x, z, 1)) t->set_floor_texture(get_texture(name, 1));
    };
    const i32 r = rows - 1, c = cols - 1;
    put(0, 0, "tiles/roadupl.tex");
    put(r, 0, "tiles/roadupr.tex");
    put(0, c, "tiles/roaddnl.tex");
    put(r, c, "tiles/roaddnr.tex");
    for (i32 x = 1; x <= rows - 2; ++x) {
        put(x, 0, "tiles/roadhorz.tex");
        put(x, c, "tiles/roadhorz.tex");
    }
    for (i32 z = 1; z <= cols - 2; ++z) {
        put(0, z, "tiles/roadvert.tex");
        put(r, z, "tiles/roadvert.tex");
    }
    // Runs after all the road textures are set, since strips are joined by texture.
    for (i32 x = 0; x < rows; ++x) rebuild_row(1, x);
}

void cMap::clear_tile(i32 x, i32 z, i32 floor) {
    cTile* t = tile(x, z, floor);
    if (!t) return;
    // The neighbours lose their halves of the walls this tile shared with them.
    static const i32 dx[4] = {0, 1, 0, -1}, dz[4] = {1, 0, -1, 0};
    // Must run while the tile still exists, as its flags tell which walls are shared. Sides 0 to 3
    // face +z, +x, -z and -x, so the opposite is (s + 2) % 4: for a wall on side 1 the neighbour
    // at x + 1 loses side 3.
    for (i32 s = 0; s < 4; ++s)
        if (t->flags & tile_wall_bit(s))
            if (cTile* n = tile(x + dx[s], z + dz[s], floor)) n->remove_wall((s + 2) % 4);
    if (counts_as_built(t) && floor_tiles_built > 0) --floor_tiles_built;
    delete t;
    cell(x, z, floor) = nullptr;
    // The ground floor keeps no holes: pavement takes the cleared tile's place, while upper floors
    // stay empty there.
    if (floor == 1) {
        cTile* p = new cTile(x, z, 1, get_texture("tiles/pavement.tex", 1));
        p->kind = TILE_KIND_OUTSIDE;
        cell(x, z, 1) = p;
    }
    // The tile's own row must be rebuilt because its chain still held the deleted tile.
    for (i32 r = x - 1; r <= x + 1; ++r)
        if (r >= 0 && r < rows) rebuild_row(floor, r);
}

cTile* cMap::set_tile(i32 x, i32 z, i32 floor, cTexture* texture) {
    if (floor < 1 || floor > MAX_FLOORS || x < 0 || z < 0 || x >= rows || z >= cols) return nullptr;
    cTile*& c = cell(x, z, floor);
    delete c;
    c = new cTile(x, z, floor, texture);
    cTile* t = c;
    rebuild_row(floor, x);
    return t;
}

bool cMap::floor_up() {
    if (current_floor + 1 > floor_count) return false;
    ++current_floor;
    set_camera_distance(camera_distance);
    return true;
}

bool cMap::floor_down() {
    if (current_floor <= 1) return false;
    --current_floor;
    set_camera_distance(camera_distance);
    return true;
}

bool cMap::add_floor() {
    if (floor_count >= MAX_FLOORS) return false;
    ++floor_count;
    if (g_world_object_ops.floor_added && g_mall) g_world_object_ops.floor_added(g_mall, floor_count);
    return true;
}

bool cMap::remove_top_floor() {
    if (floor_count <= 1) return false;
    // Both notices go out while the floor's tiles still exist and floor_count still includes it.
    if (g_world_object_ops.floor_removing && g_mall) g_world_object_ops.floor_removing(g_mall, floor_count);
    world_floor_tiles_going(floor_count);
    delete_floor_tiles(floor_count);
    --floor_count;
    if (current_floor > floor_count) {
        // The lines lie at the height of the current floor, so they must be rebuilt when it
        // changes here.
        current_floor = floor_count;
        build_grid_lines();
    }
    return true;
}

void cMap::clear_cost_field() {
    // Filling the bytes with 0xff sets each cell to the largest u32 value. Floors above
    // floor_count are left alone.
    for (i32 f = 0; f < floor_count; ++f)
        std::memset(cost_field[f], 0xff, static_cast<size_t>(rows) * cols * sizeof(u32));
}

// Without edges the outermost ring, where the road lies, is excluded: 1 to 48 on a 50 x 50 map.
bool cMap::in_bounds(i32 x, i32 z, bool edges_allowed) const {
    if (edges_allowed) return x >= 0 && x <= rows - 1 && z >= 0 && z <= cols - 1;
    return x > 0 && x < rows - 1 && z > 0 && z < cols - 1;
}

bool tile_in_grid(i32 x, i32 z, i32 floor) {
    if (!g_map) return false;
    return x >= 1 && x < g_map->rows - 1 && z >= 1 && z < g_map->cols - 1 && floor <= g_map->floor_count;
}

namespace {

// Compared with the strip's head, not with the previous tile, because the head's mesh stands for
// the whole strip. If the head has an owner store, the tile must belong to the same one.
bool joins_strip(const cTile* head, const cTile* t) {
    return t->kind == head->kind && t->floor_texture == head->floor_texture &&
           (t->flags & TILE_BLOCKED) == (head->flags & TILE_BLOCKED) &&
           (!head->owner_store || head->owner_store == t->owner_store);
}

// The head's quad covers the n tiles that joined it; the texture repeats once per tile.
void stretch(cTile* head, i32 n) {
    // Vertices 1 and 3 form the far edge, which moves 4 units per joined tile: n = 3 puts it at 14
    // and repeats the texture 4 times. With n = 0 it returns to 2, which brings a head back to one
    // tile after its strip has shrunk.
    cVertexBuffer* vb = head->floor_mesh;
    if (!vb) return;
    const f32 far_z = 2.0f + 4.0f * n;
    vb->set_position(1, -2, 0, far_z);
    vb->set_position(3, 2, 0, far_z);
    vb->set_uv(1, 0, static_cast<f32>(n + 1), 0);
    vb->set_uv(3, 1, static_cast<f32>(n + 1), 0);
}

} // namespace

// Relinks the row's chain and divides it into strips in one pass. For cells A A empty A B the
// chain runs 0, 1, 3, 4, and the heads are 0 with one joined tile and 3 and 4 with none. The gap
// ends a strip because the quad would otherwise cover it.
void cMap::rebuild_row(i32 floor, i32 row) {
    if (floor < 1 || floor > MAX_FLOORS || row < 0 || row >= rows) return;
    cTile* first = nullptr;
    cTile* prev = nullptr;
    cTile* head = nullptr;
    i32 joined = 0;
    for (i32 c = 0; c < cols; ++c) {
        cTile* t = cell(row, c, floor);
        if (!t) {
            // An empty cell ends the strip; the chain goes on to the next tile.
            if (head) stretch(head, joined);
            head = nullptr;
            continue;
        }
        if (prev)
            prev->next_in_row = t;
        else
            first = t;
        prev = t;
        if (head && joins_strip(head, t)) {
            // Marks a tile whose floor the head's quad already covers.
            t->flags |= TILE_MERGED;
            ++joined;
        } else {
            if (head) stretch(head, joined);
            head = t;
            t->flags &= ~TILE_MERGED;
            joined = 0;
        }
    }
    if (head) stretch(head, joined);
    // The last tile may still point at a neighbour that has since been deleted.
    if (prev) prev->next_in_row = nullptr;
    row_heads[floor - 1][row] = first;
}

void cMap::rebuild_all_rows() {
    for (i32 f = 1; f <= floor_count; ++f)
        for (i32 x = 0; x < rows; ++x) rebuild_row(f, x);
}

bool cMap::build_grid_lines() {
    // Lines switched off count as success. A failure below switches them off itself, so later
    // calls return here until they are turned on again.
    if (!grid_lines_on) return true;
    delete grid_node;
    grid_node = nullptr;
    if (!g_display) {
        grid_lines_on = 0;
        return false;
    }
    // Both outer edges get a line, so 50 x 50 tiles need 51 + 51 = 102 segments of two points.
    const u32 segments = static_cast<u32>(rows + 1 + cols + 1);
    grid_node = new cLineListNode(segments, 0);
    if (!grid_node->vertex_buffer || !grid_node->points) {
        delete grid_node;
        grid_node = nullptr;
        grid_lines_on = 0;
        return false;
    }
    // The lines float slightly above the floor so that they do not coincide with it. The green
    // part grows with height: 0 on floor 1, 0.2 on floor 3.
    const f32 base = (current_floor - 1) * FLOOR_HEIGHT;
    const Vector3 colour(0, 0.1f * (current_floor - 1), 0);
    u32 k = 0;
    for (i32 i = 0; i <= rows; ++i, ++k) {
        grid_node->points[2 * k] = {Vector3(4.0f * i, base + 0.05f, 0), colour};
        grid_node->points[2 * k + 1] = {Vector3(4.0f * i, base + 0.1f, 4.0f * cols), colour};
    }
    // k runs on from the first loop, so these segments follow the others in the same array.
    for (i32 j = 0; j <= cols; ++j, ++k) {
        grid_node->points[2 * k] = {Vector3(0, base + 0.05f, 4.0f * j), colour};
        grid_node->points[2 * k + 1] = {Vector3(4.0f * rows, base + 0.1f, 4.0f * j), colour};
    }
    grid_node->update_vertices();
    return true;
}

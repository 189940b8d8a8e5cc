// The map window: the floor grids, their tiles and floors.
#include "world/map.h"

#include "world/tile.h"

cMap::cMap(cWindow* parent, i32 x, i32 y, i32 w, i32 h, u16 r, u16 c)
    : cWindow(parent, 0, x, y, w, h, 0, Vector3(1, 1, 1), Vector3(0, 0, 0)) {
    rows = r;
    cols = c;
}
cMap::~cMap() {}
void cMap::update(u32 dt_ms) {
    cWindow::update(dt_ms);
}
void cMap::init() {}
void cMap::new_empty_mall() {}
void cMap::delete_all_tiles() {}
void cMap::clear_tile(i32, i32, i32) {}
cTile* cMap::set_tile(i32, i32, i32, cTexture*) {
    return nullptr;
}
bool cMap::floor_up() {
    return false;
}
bool cMap::floor_down() {
    return false;
}
bool cMap::add_floor() {
    return false;
}
bool cMap::remove_top_floor() {
    return false;
}
void cMap::clear_cost_field() {}
bool cMap::in_bounds(i32, i32, bool) const {
    return false;
}
void cMap::rebuild_row(i32, i32) {}
void cMap::rebuild_all_rows() {}
void cMap::lay_road_border() {}
bool cMap::build_grid_lines() {
    return true;
}
cTile* cMap::tile(i32, i32, i32) const {
    return nullptr;
}
cTile* cMap::row_head(i32, i32) const {
    return nullptr;
}
u32* cMap::cost_cell(i32, i32, i32) {
    return nullptr;
}
void cMap::set_camera_target(f32, f32, f32) {}
void cMap::center_camera() {}
void cMap::set_camera_distance(f32 d) {
    camera_distance = d;
}
Vector3* cMap::get_camera_focus(Vector3* out) const {
    return out;
}
Vector3* cMap::get_bookmark_target(Vector3* out, i32) const {
    return out;
}
void cMap::set_bookmark_target(i32, f32, f32, f32) {}
void cMap::store_bookmark(i32) {}
void cMap::recall_bookmark(i32) {}
void cMap::glide_camera() {}
f32 cMap::view_tilt() const {
    return 0;
}
void cMap::place_camera() {}
bool cMap::screen_to_tile(i32, i32, i32*, i32*, f32*, f32*) {
    return false;
}
cListNode* cMap::atrium_at(i32, i32) const {
    return nullptr;
}
cListNode* cMap::store_at(i32, i32) const {
    return nullptr;
}
cListNode* cMap::special_at(i32, i32) const {
    return nullptr;
}
cTile* cMap::random_tile_with_flags(u32) const {
    return nullptr;
}
cTile* cMap::find_tile_of_kind(u16) const {
    return nullptr;
}
bool tile_in_grid(i32, i32, i32) {
    return false;
}

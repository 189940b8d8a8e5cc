// Tiles: geometry, walls, occupancy, drawing and the tile record.
#include "world/tile.h"

const Vector3 g_tile_box_corners[20] = {
    {-2, 0, -2}, {-2, 0, 2},  {2, 0, -2},  {2, 0, 2},   // floor
    {2, 4, 2},   {2, 0, 2},   {-2, 4, 2},  {-2, 0, 2},  // side 0
    {2, 4, -2},  {2, 0, -2},  {2, 4, 2},   {2, 0, 2},   // side 1
    {-2, 4, -2}, {-2, 0, -2}, {2, 4, -2},  {2, 0, -2},  // side 2
    {-2, 4, 2},  {-2, 0, 2},  {-2, 4, -2}, {-2, 0, -2}, // side 3
};
const Vector3 g_tile_normals[5] = {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
const Vector2 g_tile_uvs[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

Vector3 tile_centre(i32 x, i32 z, i32 floor) {
    return Vector3(x * TILE_SIZE + 2, (floor - 1) * FLOOR_HEIGHT, z * TILE_SIZE + 2);
}

cTile::cTile(i32 x, i32 z, i32 floor, cTexture* texture) {
    init();
    set_floor_texture(texture);
    set_position(tile_centre(x, z, floor));
    build_floor_mesh();
}
cTile::cTile(cBinFile*, i32, i32 x, i32 z, i32 floor, cMap*, bool*) {
    init();
    set_position(tile_centre(x, z, floor));
}
cTile::~cTile() {}
void cTile::init() {}
void cTile::set_position(Vector3 centre) {
    local.t = centre;
}
bool cTile::build_floor_mesh() {
    return false;
}
void cTile::set_floor_texture(cTexture* texture) {
    floor_texture = texture;
}
bool cTile::add_wall(i32 side) {
    flags |= tile_wall_bit(side);
    return true;
}
void cTile::remove_wall(i32 side) {
    flags &= ~tile_wall_bit(side);
}
void cTile::set_wall_texture(cTexture* texture, i32 side) {
    wall_textures[side] = texture;
}
void cTile::remove_all_walls() {}
void cTile::add_edge_object(i32) {}
void cTile::attach_object(cMapObject* obj) {
    occupant = obj;
}
bool cTile::detach_object() {
    return false;
}
bool cTile::clear_occupancy() {
    return false;
}
bool cTile::is_walkable() const {
    return true;
}
bool cTile::is_blank() const {
    return false;
}
void cTile::draw(u32) {}
i32 cTile::save(cBinFile*) {
    return 0;
}
cVertexBuffer* cTile::make_quad(i32, cTexture*, cMaterial**) {
    return nullptr;
}
bool is_known_tile_kind(const cTile*) {
    return false;
}

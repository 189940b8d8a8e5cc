// Floor laying and the floor commands.
#include "world/floor_tools.h"

cTexture* floor_texture_for_kind(i16) {
    return nullptr;
}
i32 place_floor_tile(i32, i32, u16, bool, bool) {
    return -1;
}
cTile* place_blocked_floor_tile(i32, i32, i32) {
    return nullptr;
}
void ask_add_floor() {}
bool change_floor_view(i32) {
    return false;
}

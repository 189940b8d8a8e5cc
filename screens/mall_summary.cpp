// The one-line summary of the mall and the held tool.
#include "screens/mall_summary.h"

#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "world/lift.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_input.h"
#include "world/map_object.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cstdio>

// Sums up the mall as one line of key=value text: mall_summary walks the tiles of every floor,
// counts the mall's lists and prints the totals. held_tool_name supplies the last field. In it a
// tool mode wins over a held object, so a store in hand while g_tool_mode is TOOL_WALL still reads
// "Wall tool". Both work from the world's globals, read afresh on each call.
const char* held_tool_name(const cMap* m) {
    if (g_tool_mode == TOOL_FLOOR) return "Floor tool";
    if (g_tool_mode == TOOL_WALL) return "Wall tool";
    if (g_tool_mode == TOOL_DEMOLISH) return "Demolish";
    if (m->held_map_object) return m->held_map_object->name ? m->held_map_object->name : "Map object";
    if (m->held_lift) return m->held_lift->name ? m->held_lift->name : "Lift";
    if (m->held_store) return "Store";
    if (m->held_commod) return "Goods";
    if (m->held_atrium) return "Atrium";
    if (m->held_entrance) return "Entrance";
    return "No tool";
}

std::string mall_summary() {
    cMap* m = g_map;
    if (!m || !g_mall) return "";
    i32 walkway[MAX_FLOORS] = {}, walls = 0;
    // Floors count from 1 and the array from 0: floor 2 is counted in walkway[1].
    for (i32 f = 1; f <= m->floor_count; ++f)
        for (i32 x = 0; x < m->rows; ++x)
            for (i32 z = 0; z < m->cols; ++z)
                if (const cTile* t = m->tile(x, z, f)) {
                    if (t->kind == TILE_KIND_WALKWAY) ++walkway[f - 1];
                    // Each flagged side of a tile counts as one wall, so a tile with two of the
                    // four bits set adds 2.
                    for (u32 bit : {TILE_WALL_0, TILE_WALL_1, TILE_WALL_2, TILE_WALL_3})
                        walls += (t->flags & bit) ? 1 : 0;
                }
    u32 goods = 0;
    for (const cListNode* s = g_mall->stores; s; s = s->next)
        goods += cListNode::count_list(static_cast<const cStore*>(s)->goods);
    // The date as a number (yyyymmdd): one field, read like the others.
    const i32 date = g_date ? g_date->year * 10000 + g_date->month * 100 + g_date->day : 0;
    // snprintf cuts the line at 379 characters, and the held name, being last, is what gets
    // shortened first.
    char buf[380];
    std::snprintf(
        buf, sizeof buf,
        "tool=%d floor=%d floors=%d cash=%d walkway=%d,%d,%d walls=%d lifts=%u objects=%u atriums=%u "
        "entrances=%u stores=%u goods=%u guards=%d janitors=%d greeters=%d shoppers=%d speed=%d date=%d "
        "held=%s",
        g_tool_mode, m->current_floor, m->floor_count, g_mall->cash, walkway[0], walkway[1], walkway[2],
        walls, cListNode::count_list(g_mall->lifts), cListNode::count_list(g_mall->map_objects),
        cListNode::count_list(g_mall->atriums), cListNode::count_list(g_mall->entrances),
        cListNode::count_list(g_mall->stores), goods, g_mall->guards, g_mall->janitors, g_mall->greeters,
        g_mall->shoppers_inside, g_game_speed, date, held_tool_name(m));
    return buf;
}

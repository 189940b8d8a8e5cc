// The mall's security and crowding ratings and the daily appraisal of its appeal.
#include "engine/platform/sound_manager.h"
#include "world/entrance.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

namespace {

// Turns the mall's state into percentages for security and crowding and an open-ended appeal
// score. Security and crowding relate guards, devices or shoppers to the count of built floor
// tiles kept by the map. Appeal sums scenery, floor condition, staff and research, and can also
// age the scenery on the same pass.
constexpr i32 TECH_ADDON = 1;
constexpr i32 TECH_EMPLOYEE = 2;
constexpr i32 CATEGORY_CAMERA = 10;
constexpr i32 SECURE_ENTRANCE_ID = 4;
constexpr i32 MIN_SECURITY_AREA = 25;
constexpr u32 WEAR_AGE = 1824;

bool researched(i32 category, u32 bits) {
    return world_is_tech_researched(category, bits);
}

} // namespace

void cMall::update_ratings() {
    update_security_rating();
    update_crowding();
}

void cMall::update_security_rating() {
    // Below 25 tiles the old rating stands. Otherwise one guard per 25 tiles makes 100, and a
    // camera or secure entrance counts as a quarter guard. With 100 tiles, 2 guards and 2 cameras,
    // 2.5 / 4 gives 62; each employee technology then adds 6 and the add-on 3.
    const i32 area = map ? map->floor_tiles_built : 0;
    if (area >= MIN_SECURITY_AREA) {
        f64 s = guards;
        for (const cListNode* n = map_objects; n; n = n->next)
            if (static_cast<const cMapObject*>(n)->category == CATEGORY_CAMERA) s += 0.25;
        for (const cListNode* n = entrances; n; n = n->next)
            if (n->id == SECURE_ENTRANCE_ID) s += 0.25;
        const i32 base = static_cast<i32>(s / (area * 0.04) * 100.0);
        security = base;
        for (u32 bits : {2u, 4u, 8u, 0x8000u, 0x20u})
            if (researched(TECH_EMPLOYEE, bits)) security += base / 10;
        if (researched(TECH_ADDON, 0x100)) security += base / 20;
    }
    if (security > 100) security = 100;
}

void cMall::update_crowding() {
    const i32 area = map ? map->floor_tiles_built : 0;
    // Four shoppers per tile make 100, so 50 shoppers on 100 tiles give 12. Without floor the old
    // value stays, which avoids a division by zero.
    if (area != 0) crowding = static_cast<i32>(shoppers_inside / (area * 4.0) * 100.0);
    if (crowding > 100) crowding = 100;
}

void cMall::update_appeal(bool age_objects) {
    i32 a = 0;
    bool worn = false;
    for (cListNode* n = map_objects; n; n = n->next) {
        cMapObject* o = static_cast<cMapObject*>(n);
        const i32 t = o->type;
        if (t == 1 || t == 3 || t == 4 || t == 6) a += o->appeal;
        if (age_objects && t != 2 && t != 5 && t != 7 && t != 8 && t != 9) {
            // Tested for equality, so an object reports its wear once and not on each later pass.
            if (o->age_days == WEAR_AGE) worn = true;
            o->age_days += 2;
        }
    }
    if (worn) {
        if (g_sound) g_sound->play("s\\zq_boo.wav", 0, g_volume_wav - 10000, 0);
        world_post_news(MSG_SCENERY_WORN, true);
    }
    const u32 limit = researched(TECH_ADDON, 8) ? 547 : 365;
    i32 fresh = 0, old = 0;
    if (map)
        for (i32 f = 1; f <= map->floor_count; ++f)
            for (i32 x = 0; x < map->rows; ++x)
                for (i32 z = 0; z < map->cols; ++z) {
                    const cTile* t = map->tile(x, z, f);
                    if (!t || t->kind == TILE_KIND_OUTSIDE) continue;
                    if (t->flags & TILE_DIRT) a -= 1;
                    // Floor younger than 90 units counts as fresh, and from the limit on it weighs
                    // once per full limit: 800 against 365 adds 2. Ages between count for neither.
                    const u32 d = t->floor_age / 2000;
                    if (d < 90)
                        ++fresh;
                    else if (d >= limit)
                        old += static_cast<i32>(d / limit);
                }
    a = a + fresh / 10 - event_sims_4 - event_sims_2 - event_sims_1 - old / 10;
    a += greeters * (researched(TECH_EMPLOYEE, 0x100) ? 3 : 1);
    if (researched(TECH_ADDON, 1)) a += 5;
    if (researched(TECH_ADDON, 2)) a -= 1;
    for (u32 bits : {4u, 16u, 32u})
        if (researched(TECH_ADDON, bits)) a += 1;
    // Each floor above the first adds a tenth of the running total, so 100 on three floors becomes
    // 110, then 121. A negative total grows more negative.
    if (map)
        for (i32 f = 1; f < map->floor_count; ++f) a += static_cast<i32>(a * 0.1);
    appeal = a;
}

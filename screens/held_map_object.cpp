// The map object a stand-in made for the map to hold (see held_map_object.h).
#include "screens/held_map_object.h"

#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/world_globals.h"

namespace {

// Deletes an object lent to the map once the map has let go of it, unless the mall's list holds it
// by then; either way the pointer is forgotten, so the object has one owner.
bool placed(const cMapObject* o) {
    for (const cListNode* n = g_mall ? g_mall->map_objects : nullptr; n; n = n->next)
        if (n == o) return true;
    return false;
}

} // namespace

void cHeldMapObject::hold(cMap* map, cMapObject* o) {
    drop(map);
    m_object = o;
    if (map) map->held_map_object = o;
}

void cHeldMapObject::settle(cMap* map) {
    if (!m_object || (map && map->held_map_object == m_object)) return;
    if (!placed(m_object)) delete m_object;
    m_object = nullptr;
}

void cHeldMapObject::drop(cMap* map) {
    // The map's pointer is cleared first, because settle does nothing while the map still holds
    // the object.
    if (m_object && map && map->held_map_object == m_object) map->held_map_object = nullptr;
    settle(map);
}

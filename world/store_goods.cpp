// Store goods: the display slots, adding and removing goods with their fixtures, the look the
// first goods give a store, sales, the appeal table, the food lookup and the per-frame update.
#include "world/store.h"

#include "engine/platform/random.h"
#include "world/commod.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/store_object.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// Goods sit in a linked list on the store, and a display slot counts as taken when some goods
// carry its coordinates. Adding the first goods picks a look for the store or its whole stack, and
// removing the last undoes it for this store. Both paths keep the two fixtures in step with the
// list and can rebuild the appeal table from rent and goods. Sales and food lookups pick from the
// same list. Animation runs just for goods whose cells the map has marked as drawn.
constexpr StoreSlot NO_SLOT = {99, 99, 99};
constexpr i32 REMOVE_FEE = 10;

// Food is the id range 601 to 699, both ends included.
bool is_food(const cCommod* c) {
    return c->id >= 601 && c->id <= 699;
}

cCommod* as_commod(cListNode* n) {
    return static_cast<cCommod*>(n);
}

void place_fixture(cStore* s, i32 which, i32 fixture_id, i32 fx, i32 fz, i32 orientation) {
    cStoreObject* t = find_store_object_template(fixture_id);
    if (!t || !t->model) return;
    // The copy is made before the old fixture is deleted, so an unknown id, a template without a
    // model or a failed clone leaves the current fixture standing.
    cStoreObject* c = t->clone();
    if (!c) return;
    c->place_in_store(Vector3(static_cast<f32>(fx), static_cast<f32>(fz), static_cast<f32>(orientation)));
    delete s->fixtures[which];
    s->fixtures[which] = c;
}

void drop_fixture(cStore* s, i32 which) {
    delete s->fixtures[which];
    // The pointer must go back to null: add_commod tests fixtures[1] to decide which of the two
    // places is empty, and place_fixture deletes whatever is there.
    s->fixtures[which] = nullptr;
}

} // namespace

// Rows follow the store type constants, and goods fill a row from left to right. The 6 x 3 store
// therefore gets its first goods at x 3 and its second at x 0.
const StoreSlot g_store_slot_table[STORE_TYPES][STORE_SLOTS] = {
    {{0, 0, 0}, NO_SLOT, NO_SLOT, NO_SLOT, NO_SLOT, NO_SLOT},
    {{3, 0, 0}, {0, 0, 0}, NO_SLOT, NO_SLOT, NO_SLOT, NO_SLOT},
    {{0, 0, 0}, {0, 2, 1}, NO_SLOT, NO_SLOT, NO_SLOT, NO_SLOT},
    {{3, 0, 0}, {0, 0, 0}, {0, 2, 1}, {5, 2, 3}, NO_SLOT, NO_SLOT},
};

cCommod* cStore::commod_at_slot(i32 slot) const {
    // The type is checked because a store without one holds 255, which would index far past the
    // four rows.
    if (type >= STORE_TYPES || slot < 0 || slot >= STORE_SLOTS) return nullptr;
    const StoreSlot& e = g_store_slot_table[type][slot];
    for (cListNode* n = goods; n; n = n->next) {
        cCommod* c = as_commod(n);
        // Goods are matched by position, not by place in the list, so a slot keeps its number when
        // goods before it are removed.
        if (c->slot_x == e.x && c->slot_y == e.z) return c;
    }
    return nullptr;
}

u8 cStore::commod_count() const {
    return static_cast<u8>(cListNode::count_list(goods));
}

void cStore::add_commod(const cCommod* t, bool with_appeal, bool pay, bool apply_look) {
    if (!t || type >= STORE_TYPES) return;
    // Funds are checked before anything changes, while the charge comes last, so a refused or
    // failed addition costs nothing.
    if (pay && g_mall && g_mall->cash < t->cost) {
        world_notify_not_enough_money();
        return;
    }
    // Taken before the new goods are appended; the look, the count and the fixture choices below
    // depend on it.
    const bool first = goods == nullptr;
    if (first) {
        // One random index picks floor, shell and storefront together, so the three come from the
        // same look of the template.
        const i32 p = random_int() % COMMOD_LOOKS;
        const char* floor_name = t->floor_tex[p];
        const char* wall_name = t->shell_tex[p];
        const i32 style = t->storefront[p];
        if (!apply_look) {
            // A store being read keeps its saved floor and its stack's look; only its own
            // shell and front are set, for records older than those fields.
            set_floor_pattern(floor_name, wall_name, style, false);
        } else if (!parent) {
            // A base store hands its look to the parts above first, stopping at the first id that
            // finds no store, and then takes it itself.
            for (i32 up : upper) {
                cStore* u = find_store(up);
                if (!u) break;
                u->set_floor_pattern(floor_name, wall_name, style);
            }
            set_floor_pattern(floor_name, wall_name, style);
        } else if (cStore* b = find_store(parent)) {
            // An upper part may set the look for the whole stack just when the base and its other
            // parts are empty. This store's own list is still empty here, so it does not count
            // itself.
            bool stocked = b->goods != nullptr;
            for (i32 up : b->upper)
                if (cStore* u = find_store(up); u && u->goods) stocked = true;
            if (!stocked) {
                b->set_floor_pattern(floor_name, wall_name, style);
                for (i32 up : b->upper)
                    if (cStore* u = find_store(up)) u->set_floor_pattern(floor_name, wall_name, style);
            }
        }
    }
    const i32 count = first ? 0 : commod_count();
    if (count >= slots) {
        world_message_box(MSGBOX_OK, MSG_STORE_FULL, nullptr);
        return;
    }
    cCommod* c = new (std::nothrow) cCommod(t);
    if (!c) return;
    // The search takes the lowest free slot, so a gap left by a removal is filled before later
    // slots.
    i32 i = 0;
    while (i < slots && commod_at_slot(i)) ++i;
    // The table holds STORE_SLOTS entries per row, so an index beyond it falls back to NO_SLOT
    // instead of reading outside.
    const StoreSlot e = i < STORE_SLOTS ? g_store_slot_table[type][i] : NO_SLOT;
    c->place_in_slot(static_cast<f32>(e.x), static_cast<f32>(e.z), static_cast<f32>(e.orientation));
    // A tile is 4 world units: the slot at x 0, z 2 puts its icon at 0, 8 in the store's frame.
    c->build_icon_quad(c->icon, e.x * 4.0f, e.z * 4.0f, static_cast<f32>(e.orientation));
    c->append_to(&goods);

    switch (type) {
        case STORE_DEPARTMENT:
            // A department store has a single fixture, placed with its first goods and dropped by
            // remove_commod with its last.
            if (first) place_fixture(this, 0, c->fixture[2], 2, 2, 0);
            break;
        case STORE_BOUTIQUE:
            place_fixture(this, 0, c->fixture[1], 0, 1, 0);
            place_fixture(this, 1, c->fixture[0], 2, 1, 0);
            break;
        case STORE_3X6:
            // Entry 1 is filled when other goods are present and it is empty; otherwise the
            // fixture goes to entry 0. If the goods behind entry 0 were removed while entry 1
            // stayed, new goods thus refill entry 0.
            if (!first && !fixtures[1])
                place_fixture(this, 1, c->fixture[0], 2, 4, 0);
            else
                place_fixture(this, 0, c->fixture[0], 2, 1, 0);
            break;
        case STORE_6X3:
            if (!first && !fixtures[1])
                place_fixture(this, 1, c->fixture[1], 0, 1, 0);
            else
                place_fixture(this, 0, c->fixture[0], 5, 1, 0);
            break;
        default:
            break;
    }
    // A caller that passes false must call rebuild_appeal itself, or the table keeps its values
    // from before these goods.
    if (with_appeal) rebuild_appeal();
    if (pay && g_mall) charge(*g_mall, t->cost, MONEY_CONSTRUCTION);
}

void cStore::set_floor_pattern(const char* floor_name, const char* wall_name, i32 style, bool lay_floor) {
    if (!floor_name || !wall_name) return;
    // The texture in use is kept before it is replaced, because remove_commod puts it back when
    // the last goods go.
    bare_shell_texture = shell_texture;
    shell_texture = get_texture(wall_name, 1);
    if (lay_floor && g_map) {
        cTexture* tex = get_texture(floor_name, 1);
        for (i32 i = 0; i < width; ++i) {
            for (i32 j = 0; j < depth; ++j)
                if (cTile* t = g_map->tile(x + i, z + j, floor)) t->set_floor_texture(tex);
            // The row at this x is rebuilt after its tiles have their new texture.
            g_map->rebuild_row(floor, x + i);
        }
    }
    // An existing front is kept, and the style is then ignored.
    if (!front) set_storefront(style);
}

bool cStore::remove_commod(cCommod* c) {
    // The fee is checked first, so without the money nothing is removed.
    if (g_mall && g_mall->cash < REMOVE_FEE) {
        world_notify_not_enough_money();
        return false;
    }
    if (!goods) return false;
    if (!c) {
        // Null stands for the first goods in the list.
        c = as_commod(goods);
    } else {
        // The list is walked to prove that the goods belong to this store before any of their
        // fields are read.
        bool mine = false;
        for (cListNode* n = goods; n; n = n->next) mine = mine || n == c;
        if (!mine) return false;
    }
    // Must be worked out while the goods are still linked, since it reads their next pointer.
    const bool last = goods == c && !c->next;
    switch (type) {
        case STORE_BOUTIQUE:
            drop_fixture(this, 0);
            drop_fixture(this, 1);
            break;
        case STORE_6X3:
        case STORE_3X6:
            // Entry 0 goes if its id is one of these goods' fixture ids; otherwise entry 1 is
            // taken to be theirs.
            if (fixtures[0] && (fixtures[0]->id == c->fixture[0] || fixtures[0]->id == c->fixture[1]))
                drop_fixture(this, 0);
            else
                drop_fixture(this, 1);
            break;
        case STORE_DEPARTMENT:
            if (last) drop_fixture(this, 0);
            break;
        default:
            break;
    }
    c->unlink_from(&goods);
    if (last) {
        shell_texture = bare_shell_texture;
        cTexture* pavement = get_texture("tiles/floor_02.tex", 1);
        // The saved cells are indexed from the footprint corner, and the STORE_MAX_EXTENT limits
        // keep the reads inside those arrays.
        for (i32 i = 0; g_map && i < width && i < STORE_MAX_EXTENT; ++i) {
            for (i32 j = 0; j < depth && j < STORE_MAX_EXTENT; ++j)
                if (cTile* t = g_map->tile(x + i, z + j, floor))
                    t->set_floor_texture(was_pavement[i][j] ? pavement : old_floor[i][j]);
            g_map->rebuild_row(floor, x + i);
        }
        // Deletes the current front and sets the style to -1, the value a new store starts with.
        set_storefront(-1);
    }
    if (g_mall) charge(*g_mall, REMOVE_FEE, MONEY_CONSTRUCTION);
    // Runs after the unlinking, so a store that has just become empty drops to an appeal of 0.
    rebuild_appeal();
    return true;
}

cCommod* cStore::random_commod() const {
    const u32 n = cListNode::count_list(goods);
    if (n == 0) return nullptr;
    // The cast to unsigned keeps the remainder within 0 to n - 1 whatever sign the random number
    // has.
    u32 r = static_cast<u32>(random_int()) % n;
    cListNode* p = goods;
    while (r--) p = p->next;
    return as_commod(p);
}

i32 cStore::record_sale(i32 commod_id) {
    // An id of -1 sells random goods of this store; any other id is looked up in the catalogue
    // without checking that the store stocks it.
    const cCommod* c = commod_id == -1 ? random_commod() : cCommod::find_template(commod_id);
    // No goods, or an id the catalogue does not hold: nothing is sold.
    if (!c) return 0;
    const i32 base = c->price;
    i32 price = base;
    // Each bonus is a tenth of the base price in whole numbers and they do not compound: a price
    // of 25 becomes 27 with one and 29 with both, while a price of 9 gains nothing.
    if (world_is_tech_researched(2, 64)) price += base / 10;
    if (world_is_tech_researched(2, 128)) price += base / 10;
    month_sales += price;
    total_sales += price;
    month_items += 1;
    total_items += 1;
    return price;
}

i32 cStore::level() const {
    // Rent up to 10 is level 0, 11 to 20 is level 1, and 21 or more is level 2.
    if (rent <= 10) return 0;
    if (rent <= 20) return 1;
    return 2;
}

// The table is derived from rent and goods, so it is out of date after either changes until this
// runs again.
void cStore::rebuild_appeal() {
    const i32 lv = level();
    f32 factor[3];
    // The weight halves for each step away from the store's own level: level 0 gives 1, 0.5, 0.25
    // and level 1 gives 0.5, 1, 0.5.
    for (i32 i = 0; i < 3; ++i) factor[i] = std::pow(0.5f, static_cast<f32>(std::abs(lv - i)));
    // Goods multiply into the table, so it starts at 1; an empty store stays at 0 throughout.
    const f32 start = goods ? 1.0f : 0.0f;
    for (auto& sex : appeal)
        for (auto& age : sex)
            for (f32& v : age) v = start;
    for (cListNode* n = goods; n; n = n->next) {
        const cCommod* c = as_commod(n);
        const i32 bonus = c->tech_bonus();
        for (i32 s = 0; s < 2; ++s)
            for (i32 a = 0; a < 3; ++a) {
                // The goods' table is flat, three ages per sex, and its bytes are read as signed.
                // A bonus of 1 and an appeal of 5 give a factor of 2.
                const f32 v = static_cast<f32>(bonus + static_cast<i8>(c->appeal[s * 3 + a])) * 0.33333334f;
                for (i32 i = 0; i < 3; ++i) appeal[s][a][i] = appeal[s][a][i] * factor[i] * v;
            }
    }
}

cStore* random_food_store() {
    if (!g_mall) return nullptr;
    // Food goods are counted first and then one is drawn, so a store with two kinds of food is
    // twice as likely to be picked as a store with one.
    i32 n = 0;
    for (cListNode* s = g_mall->stores; s; s = s->next)
        for (cListNode* g = static_cast<cStore*>(s)->goods; g; g = g->next)
            n += is_food(as_commod(g)) ? 1 : 0;
    if (n == 0) return nullptr;
    i32 r = random_int() % n;
    // The second pass must visit goods in the same order as the count; r goes down just on food,
    // so r = 1 picks the store of the second food goods.
    for (cListNode* s = g_mall->stores; s; s = s->next)
        for (cListNode* g = static_cast<cStore*>(s)->goods; g; g = g->next)
            if (is_food(as_commod(g)) && r-- == 0) return static_cast<cStore*>(s);
    return nullptr;
}

// Width and depth must already be swapped for odd rotations. Take a 6 x 3 store at (10, 20) with
// goods in slot (3, 0). Unturned, the row covers x 13 to 15 at z 20; rotation 1 gives x 10, z 20
// to 22; rotation 2 gives x 10 to 12, z 22; rotation 3 gives x 12, z 23 to 25.
void cStore::commod_row(const cCommod* c, i32 cx_out[3], i32 cz_out[3]) const {
    const i32 cx = c->slot_x, cz = c->slot_y;
    for (i32 k = 0; k < 3; ++k) {
        switch (rotation) {
            case 1:
                cx_out[k] = x + cz;
                cz_out[k] = z + depth - cx - 3 + k;
                break;
            case 2:
                cx_out[k] = x + width - cx - 3 + k;
                cz_out[k] = z + depth - 1 - cz;
                break;
            case 3:
                cx_out[k] = x + width - 1 - cz;
                cz_out[k] = z + cx + k;
                break;
            default:
                cx_out[k] = x + cx + k;
                cz_out[k] = z + cz;
                break;
        }
    }
}

bool cStore::covered_from_above() const {
    // Nothing covers the store unless the floor being viewed is higher than its own.
    if (!g_map || g_map->current_floor <= floor) return false;
    for (i32 i = 0; i < width; ++i)
        for (i32 j = 0; j < depth; ++j) {
            const cTile* t = g_map->tile(x + i, z + j, floor + 1);
            // One missing, outside or blocked cell above is enough to leave the store uncovered.
            if (!t || t->kind == TILE_KIND_OUTSIDE || (t->flags & TILE_BLOCKED)) return false;
        }
    return true;
}

bool cStore::commod_in_view(const cCommod* c) const {
    if (!g_map) return false;
    i32 cx[3], cz[3];
    commod_row(c, cx, cz);
    // One drawn cell of the three is enough, and a cell without a tile is skipped.
    for (i32 k = 0; k < 3; ++k)
        if (const cTile* t = g_map->tile(cx[k], cz[k], floor); t && t->drawn) return true;
    return false;
}

void cStore::update(f32 dt) {
    // The timer advances even when the goods are too far away or hidden to be animated.
    timer += dt;
    if (!g_map || g_map->camera_distance > 75.0f || !goods) return;
    if (covered_from_above()) return;
    for (cListNode* n = goods; n; n = n->next)
        if (commod_in_view(as_commod(n))) as_commod(n)->update(dt);
}

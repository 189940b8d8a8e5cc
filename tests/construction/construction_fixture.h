// A headless mall with the real catalogues for the build tools' tests: clones of catalogue
// entries, the cash ledger and the grid check.
#pragma once

#include "grid_check.h"
#include "objects/objects_fixture.h"
#include "world/atrium.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/ledger.h"
#include "world/lift.h"
#include "world/lift_tools.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/store.h"
#include "world/store_tools.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"

class cConstructionTest : public cObjectsTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(load_catalogues(), nullptr);
        g_blank_texture = get_texture("tex/blank.tex", 1);
        set_cash(1000000);
    }

    // Sets the cash and starts the ledger from it.
    void set_cash(i32 cash) {
        mall->cash = cash;
        open_ledger(*mall);
        opening = cash;
    }
    // The grid agrees with the lists and the cash with the ledger.
    void expect_consistent() {
        EXPECT_EQ(check_grid(mall), "");
        EXPECT_EQ(static_cast<i64>(mall->cash), opening + g_ledger.net);
        EXPECT_EQ(g_ledger.month[MONEY_CONSTRUCTION], g_month_construction);
    }

    cMapObject* map_object(i32 id, i32 x, i32 z, i32 rotation = 0, i32 floor = 1) {
        cMapObject* o = find_map_object_template(id)->clone();
        o->rotation = rotation;
        o->set_position(x, z, floor);
        return o;
    }
    cAtrium* atrium(i32 id, i32 x, i32 z, i32 floor = 1) {
        cAtrium* a = find_atrium_template(id)->clone();
        a->set_position(x, z, floor);
        return a;
    }
    cEntrance* entrance(i32 id, i32 x, i32 z, i32 rotation) {
        cEntrance* e = find_entrance_template(id)->clone();
        e->rotation = rotation;
        e->grid_x = x;
        e->grid_y = z;
        e->floor = 1;
        return e;
    }
    cLift* lift(i32 id, i32 x, i32 z, i32 rotation = 0) {
        cLift* l = find_lift_template(id)->clone();
        l->rotation = rotation;
        l->set_position(x, z, map->current_floor);
        l->compute_access_cells(map->current_floor);
        return l;
    }
    cSpecial* special(i32 sx, i32 sz, i32 cost, i32 x, i32 z, i32 rotation = 0) {
        cSpecial* sp = new cSpecial;
        sp->size_x = static_cast<u8>(sx);
        sp->size_y = static_cast<u8>(sz);
        sp->cost = static_cast<i16>(cost);
        sp->rotation = rotation;
        sp->grid_x = x;
        sp->grid_y = z;
        sp->floor = sp->special_floor = map->current_floor;
        return sp;
    }
    // A held store of the type at (x, z), turned as the build bar turns it.
    cStore* store(u8 type, i32 x, i32 z, u8 rotation = 0) {
        return new_store(type, x, z, map->current_floor, rotation);
    }
    u16 kind(i32 x, i32 z, i32 f = 1) const {
        const cTile* t = map->tile(x, z, f);
        return t ? t->kind : 0;
    }
    // A walkway rectangle (both ends inclusive) on a floor, laid for free.
    void walkway(i32 f, i32 x0, i32 z0, i32 x1, i32 z1) {
        std::string p =
            "@floor " + std::to_string(f) + " " + std::to_string(x0) + " " + std::to_string(z0) + "\n";
        for (i32 x = x0; x <= x1; ++x) p += std::string(static_cast<size_t>(z1 - z0 + 1), '#') + "\n";
        picture(p);
        map->current_floor = 1;
    }

    i64 opening = 0;
};

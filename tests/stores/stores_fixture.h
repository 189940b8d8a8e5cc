// A headless mall on the build's data folder (the store meshes and the catalogues are the real
// content) with stores put on it as the placement does: typed, turned, transformed and claimed.
#pragma once

#include "objects/objects_fixture.h"
#include "world/commod.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"

#define EXPECT_VEC_NEAR(v, X, Y, Z)                                                                          \
    do {                                                                                                     \
        EXPECT_NEAR((v).x, (X), 2e-3f);                                                                      \
        EXPECT_NEAR((v).y, (Y), 2e-3f);                                                                      \
        EXPECT_NEAR((v).z, (Z), 2e-3f);                                                                      \
    } while (0)

class cStoresTest : public cObjectsTest {
  protected:
    cStoresTest() {
        load_catalogues();
        map->add_floor();
        map->add_floor();
        // Mall floor on every floor where the tests put stores.
        for (i32 f = 1; f <= 3; ++f)
            for (i32 x = 1; x < 40; ++x)
                for (i32 z = 1; z < 40; ++z) {
                    cTile* t = map->tile(x, z, f);
                    if (!t) t = map->set_tile(x, z, f, get_texture("tiles/floor_02.tex", 1));
                    t->kind = TILE_KIND_WALKWAY;
                    t->set_floor_texture(get_texture("tiles/floor_02.tex", 1));
                }
        map->rebuild_all_rows();
        mall->cash = 100000;
    }

    // A store of the type at (x, z) turned `rotation` times on the floor, claimed and listed.
    cStore* place(u8 type, i32 x, i32 z, u8 floor = 1, u8 rotation = 0) {
        cStore* s = new_store(type, x, z, floor, rotation);
        const u8 shown_floor = map->current_floor;
        map->current_floor = floor;
        claim_store_footprint(s, s->door_x, s->door_z);
        map->current_floor = shown_floor;
        s->append_to(&mall->stores);
        return s;
    }

    static const cCommod* goods(i32 id) { return cCommod::find_template(id); }
};

// Map objects: footprint codes, turning the occupancy, clones, records at their version gates,
// and a map object on several tiles written once, with its anchor tile.
#include "objects_fixture.h"
#include "world/map_object.h"

#include "engine/render/anim_player.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "world/tile.h"

#include "engine/render/camera.h"

#include <memory>

namespace {

// The catalogues are loaded again for each test and freed by the base fixture's destructor, so a
// test may write into a template, as the clone test does, without changing what the next test
// finds. A failed load ends the test in SetUp, before its body can look up templates that are not
// there.
class MapObjectTest : public cObjectsTest {
  protected:
    void SetUp() override { ASSERT_EQ(load_catalogues(), nullptr); }
};

// Gives the indices of the nonzero cells in rising order, where cell [a][b] is byte 4 * a + b.
// Expected lists must therefore be sorted, and the stored values themselves are not compared.
std::vector<i32> set_bytes(const cMapObject& o) {
    std::vector<i32> v;
    for (i32 i = 0; i < 16; ++i)
        if (o.occupancy[i]) v.push_back(i);
    return v;
}

} // namespace

TEST(MapObjectFootprint, Codes) {
    // A code from 0 to 15 counts the sub-cells the other way round from the bytes: code 4 * b + a
    // sets byte 4 * a + b, so code 6 (a = 2, b = 1) sets byte 9 and code 3 sets byte 12. The codes
    // 16, 32, 64 and 128 set full_tile and a size and leave the bytes clear; -1, 17 and 99 change
    // nothing.
    struct Case {
        std::vector<i32> codes;
        u8 full, sx, sy;
        std::vector<i32> bytes;
    } cases[] = {
        {{5, 6}, 0, 1, 1, {4 * 1 + 1, 4 * 2 + 1}}, // [1][1] and [2][1]
        {{0, 15}, 0, 1, 1, {0, 15}},
        {{3}, 0, 1, 1, {12}},
        {{16}, 1, 1, 1, {}},
        {{32}, 1, 1, 3, {}},
        {{64}, 1, 3, 3, {}},
        {{128}, 1, 2, 2, {}},
        {{-1, 17, 99}, 0, 1, 1, {}},
    };
    for (const Case& c : cases) {
        cMapObject o;
        // Codes add up on one object: after 5 and then 6 both bytes must still be set.
        for (i32 code : c.codes) o.add_footprint_code(code);
        EXPECT_EQ(o.full_tile, c.full);
        EXPECT_EQ(o.size_x, c.sx);
        EXPECT_EQ(o.size_y, c.sy);
        EXPECT_EQ(set_bytes(o), c.bytes);
    }
}

TEST(MapObjectFootprint, TurningMovesTheSubCells) {
    cMapObject o;
    o.occupancy[4 * 0 + 1] = 1; // [0][1]
    o.occupancy[4 * 2 + 3] = 1; // [2][3]
    // [0][1] goes to [1][3], byte 7, and [2][3] goes to [3][1], byte 13.
    o.rotate(true);             // [a][b] -> [b][3 - a]
    EXPECT_EQ(set_bytes(o), (std::vector<i32>{4 * 1 + 3, 4 * 3 + 1}));
    EXPECT_EQ(o.rotation, 1);
    o.rotate(false);
    EXPECT_EQ(set_bytes(o), (std::vector<i32>{1, 11}));
    EXPECT_EQ(o.rotation, 0);
    // One more turn back from rotation 0 wraps to 3 instead of going negative. [0][1] goes to
    // [2][0], byte 8, and [2][3] to [0][2], byte 2.
    o.rotate(false); // [a][b] -> [3 - b][a]
    EXPECT_EQ(set_bytes(o), (std::vector<i32>{4 * 0 + 2, 4 * 2 + 0}));
    EXPECT_EQ(o.rotation, 3);
    // Four quarter turns must bring the cells back to where they were, here bytes 2 and 8.
    for (int i = 0; i < 4; ++i) o.rotate(true);
    EXPECT_EQ(set_bytes(o), (std::vector<i32>{2, 8}));
}

TEST_F(MapObjectTest, TheTableFillsBothCatalogues) {
    cMapObject* bench = find_map_object_template(12); // Steel Bench: the second bench
    ASSERT_NE(bench, nullptr);
    EXPECT_STREQ(bench->name, "Steel Bench");
    EXPECT_EQ(bench->category, 1);
    EXPECT_EQ(bench->type, 4);
    EXPECT_EQ(bench->full_tile, 1);
    cMapObject* train = find_map_object_template(73);
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->size_y, 3);
    EXPECT_EQ(find_map_object_template(300)->type, MAP_OBJECT_TYPE_DIRT);
    // The lookup by id finds the dirt object although this list does not hold it, so the lookup
    // covers more than this one catalogue. Code that walks only g_map_object_catalogue does not
    // meet the dirt.
    EXPECT_EQ(find_in_catalogue(g_map_object_catalogue, 300), nullptr);
}

TEST_F(MapObjectTest, AnUnloadableModelDropsTheLineWithALogEntry) {
    std::string path = scratch("mo.csv");
    RecordBytes{"1,Good,1,parkbench.mod,-,1,1,BENCH,16\n2,Bad,1,nothere.mod,-,1,1,BENCH\n3,Evil,1,..\\x.mod,-"
                ",1,1,BENCH\n"}
        .write(path);
    // The entries loaded in SetUp go first; otherwise the lookups below could be answered by them
    // and not by the three lines of this file.
    delete_list(&g_map_object_catalogue);
    cBinFile f(path.c_str(), 0);
    EXPECT_EQ(cMapObject::csv_load(&f), 1);
    EXPECT_NE(find_map_object_template(1), nullptr);
    EXPECT_EQ(find_map_object_template(2), nullptr);
    EXPECT_EQ(find_map_object_template(3), nullptr);
    // The log entry names both the object and its model file as they stand in the line, so a bad
    // line can be found in the table.
    EXPECT_NE(read_text(game.file("log.txt")).find("ERROR: Loading Map Objects (Bad - nothere.mod)!"),
              std::string::npos);
}

TEST_F(MapObjectTest, ACloneIsADeepCopyWithItsOwnAnimation) {
    cMapObject* tmpl = find_map_object_template(51); // Wishing Fountain, animated
    ASSERT_NE(tmpl, nullptr);
    ASSERT_NE(tmpl->model, nullptr);
    // A 9 is written so that a plain copy of the bytes can be told from what clone does: the clone
    // must hold 1, the normal value of an occupied cell.
    tmpl->occupancy[3] = 9;
    cMapObject* c = tmpl->clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, 51);
    EXPECT_STREQ(c->name, tmpl->name);
    // The text is equal but the pointers differ, because each object owns its name. With a shared
    // string, deleting the clone would take the template's name with it.
    EXPECT_NE(c->name, tmpl->name);
    EXPECT_EQ(c->occupancy[3], 1);
    EXPECT_EQ(c->rotation, 0);
    EXPECT_EQ(c->age_days, 0u);
    ASSERT_NE(c->model, nullptr);
    EXPECT_NE(c->model, tmpl->model);
    EXPECT_NE(c->model->root, tmpl->model->root);
    EXPECT_NE(c->model->root->first_child, tmpl->model->root->first_child);
    ASSERT_NE(c->model->player, nullptr);
    // Only the clone gets a player, started on sequence 2; the template stays a still model to
    // copy from.
    EXPECT_EQ(tmpl->model->player, nullptr);
    EXPECT_TRUE(c->model->player->is_sequence(2));
    // The clone's animation moves its own nodes only.
    Transform identity;
    tmpl->model->root->update_transforms(&identity);
    // The template's child position is taken before the clone is updated and compared afterwards.
    // If the two models shared nodes, half a second of the clone's animation would show up in the
    // template here.
    Vector3 t0 = tmpl->model->root->first_child->world.t;
    c->update(0.5f);
    EXPECT_FLOAT_EQ(c->age, 0.5f);
    tmpl->model->root->update_transforms(&identity);
    EXPECT_EQ(tmpl->model->root->first_child->world.t.y, t0.y);
    // Deleting the clone leaves the template whole.
    delete c;
    tmpl->model->root->update_transforms(&identity);
    // The box starts inside out, so if no mesh extended it the width would be about -2e7 and the
    // check below would fail. A passing check shows that the template still has its geometry after
    // the clone is gone.
    Vector3 mn(1e7f, 1e7f, 1e7f), mx(-1e7f, -1e7f, -1e7f);
    tmpl->model->root->extend_bounds(&mn, &mx);
    EXPECT_GT(mx.x - mn.x, 1.0f);
}

TEST_F(MapObjectTest, RecordsAtTheirVersionGates) {
    const std::string path = scratch("mo.bin");
    // The 1280 row ends after the base record, so the object keeps the values of a fresh
    // cMapObject, among them a null name. The later rows sit on both sides of the gates at 1340
    // for the occupancy and 1450 for the age in days.
    struct Case {
        i32 version;
        i32 category;
        u8 type;
        const char* name;
        u32 age_days;
        u8 occupancy5;
    } cases[] = {{1280, CATEGORY_NONE, 0, nullptr, 0, 0},
                 {1300, 4, 3, "Flower Pot", 0, 0},
                 {1340, 4, 3, "Flower Pot", 0, 1},
                 {1450, 4, 3, "Flower Pot", 77, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBytes b;
        b.base("flowerpot.mod", c.version);
        if (c.version >= 1290) b.i32v(4).u8v(3).str("Flower Pot").u8v(6).i32v(2);
        // The age in days lies between the older fields and the full tile byte, not at the end, so
        // a reader that misses this gate shifts all that follows.
        if (c.version >= 1450) b.i32v(77);
        if (c.version >= 1290) b.u8v(5); // any value but 0 reads as 1
        // Before 1340 the sixteen cells are not in the record and stay 0. Where they are, a stored
        // 200 reads as 1, as with the full tile byte.
        if (c.version >= 1340)
            for (int i = 0; i < 16; ++i) b.u8v(i == 5 ? 200 : 0);
        b.write(path);
        cBinFile f(path.c_str(), 0);
        cMapObject o;
        EXPECT_EQ(o.load(&f, c.version), 0);
        // Nothing may be left over: a gate that is off by one field would leave bytes here, and in
        // a save file the next record would start in the wrong place.
        EXPECT_EQ(f.bytes_left(), 0u);
        EXPECT_EQ(o.category, c.category);
        EXPECT_EQ(o.type, c.type);
        if (c.name)
            EXPECT_STREQ(o.name, c.name);
        else
            EXPECT_EQ(o.name, nullptr);
        EXPECT_EQ(o.age_days, c.age_days);
        EXPECT_EQ(o.occupancy[5], c.occupancy5);
        EXPECT_EQ(o.full_tile, c.version >= 1290 ? 1 : 0);
        EXPECT_EQ(o.grid_x, 3);
        EXPECT_FLOAT_EQ(o.age, c.version >= 1030 ? 12.5f : 0.0f);
        EXPECT_NE(o.model, nullptr);
    }
}

TEST_F(MapObjectTest, ARecordWritesAndReadsBack) {
    cMapObject* o = find_map_object_template(11)->clone();
    o->set_position(5, 6, 1);
    o->rotate(true);
    o->appeal = -4;
    o->age_days = 1824;
    o->stored_byte = 9;
    cMapObject back;
    // save takes no version, so the version given to load has to be the one that save writes.
    EXPECT_EQ(round_trip(&back, *o, scratch("r.bin"), 1540), 0);
    EXPECT_EQ(back.grid_x, 5);
    EXPECT_EQ(back.grid_y, 6);
    EXPECT_EQ(back.rotation, 1);
    EXPECT_EQ(back.appeal, -4);
    EXPECT_EQ(back.age_days, 1824u);
    EXPECT_EQ(back.stored_byte, 9);
    EXPECT_STREQ(back.name, o->name);
    EXPECT_FLOAT_EQ(back.transform.t.x, o->transform.t.x);
    EXPECT_FLOAT_EQ(back.transform.t.z, o->transform.t.z);
    delete o;
}

TEST_F(MapObjectTest, ARefusedModelNameInARecordCountsAFailure) {
    const std::string path = scratch("evil.bin");
    for (const char* name : {"..\\..\\etc\\passwd", "/etc/passwd", "c:\\x.mod", "a\\\\b.mod"}) {
        RecordBytes b;
        // The rest of the record is complete and valid at 1540, so the refused name is the only
        // thing that can count, and load returns exactly 1.
        b.base(name, 1540).i32v(4).u8v(3).str("x").u8v(0).i32v(0).i32v(0).u8v(0);
        for (int i = 0; i < 16; ++i) b.u8v(0);
        b.write(path);
        cBinFile f(path.c_str(), 0);
        cMapObject o;
        EXPECT_EQ(o.load(&f, 1540), 1) << name;
        EXPECT_EQ(o.model, nullptr);
    }
}

TEST_F(MapObjectTest, ALargeObjectIsWrittenWithItsAnchorTileOnly) {
    picture("@floor 1 10 10\n####\n####\n####\n####\n");
    cMapObject* fountain = find_map_object_template(53)->clone(); // 3 x 3
    ASSERT_EQ(fountain->size_x, 3);
    fountain->set_position(10, 10, 1);
    fountain->append_to(&mall->map_objects);
    attach_map_object(map, fountain);
    // Nine pointers are enough for the largest footprint that the codes give, 3 by 3.
    cTile* tiles[9];
    ASSERT_EQ(map_object_tiles(fountain, map, tiles), 9);
    for (cTile* t : tiles) EXPECT_EQ(t->occupant, fountain);
    EXPECT_EQ(tiles[0]->full_block, 1);

    // The nine tiles written and read back: one record, one object, on all nine tiles again.
    const std::string path = scratch("tiles.bin");
    {
        cBinFile out(path.c_str(), 1);
        for (i32 x = 10; x < 13; ++x)
            for (i32 z = 10; z < 13; ++z) EXPECT_EQ(map->tile(x, z, 1)->save(&out), 0);
        // Closed before the same path is opened for reading below.
        out.close();
    }
    cListNode* read_list = nullptr;
    std::vector<std::unique_ptr<cTile>> read;
    {
        cBinFile in(path.c_str(), 0);
        for (i32 x = 10; x < 13; ++x)
            for (i32 z = 10; z < 13; ++z) {
                bool failed = false;
                // The coordinates are handed in and the file is read straight through, so this
                // loop must visit the tiles in the order they were written, x outside and z
                // inside. Objects found on the way are collected in read_list.
                read.emplace_back(new cTile(&in, 1540, x, z, 1, map, &read_list, &failed));
                EXPECT_FALSE(failed);
            }
        EXPECT_EQ(in.bytes_left(), 0u);
    }
    ASSERT_EQ(cListNode::count_list(read_list), 1u);
    cMapObject* back = static_cast<cMapObject*>(read_list);
    EXPECT_EQ(read[0]->occupant, back);
    // Only the anchor tile carries the object's record. The other eight come back without an
    // occupant until the objects are attached again.
    for (size_t i = 1; i < read.size(); ++i) EXPECT_EQ(read[i]->occupant, nullptr);
    // Re-attached over a map holding the read tiles.
    for (i32 x = 10; x < 13; ++x)
        for (i32 z = 10; z < 13; ++z) map->tile(x, z, 1)->occupant = nullptr;
    // This is the state after a load: the anchor alone knows its object, and reattach_map_objects
    // has to spread it over the other eight tiles.
    map->tile(10, 10, 1)->occupant = back;
    reattach_map_objects(map, read_list);
    for (i32 x = 10; x < 13; ++x)
        for (i32 z = 10; z < 13; ++z) EXPECT_EQ(map->tile(x, z, 1)->occupant, back);
    // The read tiles outlive the object, which is deleted on the next line, so they must let go of
    // it first.
    for (auto& t : read) t->occupant = nullptr;
    delete back;
}

TEST_F(MapObjectTest, RowOfThreeFollowsTheRotation) {
    picture("@floor 1 10 10\n####\n####\n####\n####\n");
    cMapObject* bench = find_map_object_template(14)->clone(); // Long Bench, one by three
    ASSERT_EQ(bench->size_y, 3);
    bench->set_position(10, 10, 1);
    cTile* tiles[9];
    ASSERT_EQ(map_object_tiles(bench, map, tiles), 3);
    // Unturned, the three tiles run along z from the anchor, (10, 10) to (10, 12). After one turn
    // they run along x to (12, 10), with no new set_position needed.
    EXPECT_EQ(tiles[2], map->tile(10, 12, 1));
    bench->rotate(true);
    ASSERT_EQ(map_object_tiles(bench, map, tiles), 3);
    EXPECT_EQ(tiles[2], map->tile(12, 10, 1));
    delete bench;
}

TEST_F(MapObjectTest, APlacedObjectDrawsThroughTheMapsCamera) {
    std::unique_ptr<cMapObject> bench(find_map_object_template(11)->clone());
    bench->set_position(20, 20, 1);
    map->set_camera_target(80, 0, 80);
    map->place_camera();
    display().reset_log();
    // Whatever was drawn earlier is dropped, so a draw found below can only come from the bench.
    display().draws.clear();
    bench->draw(&bench->transform, 0);
    ASSERT_FALSE(display().draws.empty());
    Transform view;
    display().get_view_matrix(&view);
    // The camera's own position goes to the view's origin.
    Vector3 eye = map->camera->local.t, at;
    transform_point(&at, &view, &eye);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    // The bench's meshes are drawn where its transform puts them, on tile (20, 20).
    Vector3 mn(1e7f, 1e7f, 1e7f), mx(-1e7f, -1e7f, -1e7f);
    // The test does not update the node transforms itself; the bounds use them as they stand after
    // draw. A tile is 4 units wide, so tile 20 starts at 80.
    bench->model->root->extend_bounds(&mn, &mx);
    EXPECT_NEAR(mn.x, 80.0f, 1e-3f);
    EXPECT_NEAR(mn.z, 80.0f, 1e-3f);
}

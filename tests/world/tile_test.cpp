// Tiles: geometry, walls, walkability, drawing, and the tile record at every version gate.
#include "support/fake_map_object.h"
#include "support/recording_display.h"
#include "support/world_fixture.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Checks a tile by building one, directly or through a map drawn as an ASCII picture, and reading
// back its public fields, its recorded vertex buffers and the display's draw log. Fake map objects
// stand in for occupants and edge objects and count how many are alive, which shows who frees
// what. For the record tests, one tile is saved and loaded again, while write_old lays down
// records by hand as older versions had them, so the loading constructor is tested against bytes
// that save did not produce.
class TileTest : public cWorldTest {
  protected:
    // The fakes must be installed before a test creates or loads a tile, and the live count is
    // static, so it is reset here to keep one test's objects out of the next one's numbers.
    TileTest() {
        install_fake_map_objects();
        FakeMapObject::live = 0;
    }
    // The cast holds only because the tests' display hands out recording buffers. Positions are
    // relative to the tile's centre, not to the world.
    static Rgb corner(const cVertexBuffer* vb, int i) {
        return static_cast<const cRecordingVertexBuffer*>(vb)->positions[i];
    }
    // Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that
    // cannot be opened gives an empty vector.
    std::vector<u8> bytes(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
};

} // namespace

TEST_F(TileTest, CentreAndFloorQuad) {
    cTile t(3, 7, 2, get_texture("tiles/floor_02.tex", 1));
    // A tile is 4 units wide and its centre lies half a tile in: x = 3 * 4 + 2 = 14 and z = 7 * 4
    // + 2 = 30. Floor 2 stands one storey of 4 units up, so y is 4.
    EXPECT_FLOAT_EQ(t.local.t.x, 14);
    EXPECT_FLOAT_EQ(t.local.t.y, 4);
    EXPECT_FLOAT_EQ(t.local.t.z, 30);
    EXPECT_FLOAT_EQ(t.world.t.z, 30);
    ASSERT_NE(t.floor_mesh, nullptr);
    // Corners around the centre: (12, 4, 28) to (16, 4, 32) in the world.
    EXPECT_EQ(corner(t.floor_mesh, 0), (Rgb{-2, 0, -2}));
    EXPECT_EQ(corner(t.floor_mesh, 3), (Rgb{2, 0, 2}));
    auto* vb = static_cast<cRecordingVertexBuffer*>(t.floor_mesh);
    EXPECT_EQ(vb->primitive, PRIM_TRIANGLE_STRIP);
    EXPECT_EQ(vb->flags, VB_UNLIT | VB_CULL_REVERSED);
    EXPECT_EQ(vb->indices, (std::vector<u16>{0, 1, 2, 3}));
    // Textures are compared by pointer throughout, which works because get_texture returns the
    // same object when asked for the same name again.
    EXPECT_EQ(vb->get_material()->get_texture(0), get_texture("tiles/floor_02.tex", 1));
    EXPECT_EQ(t.floor_value, 10);
    EXPECT_EQ(t.wall_value, 10);
    EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(t.legacy_texture_index, -1);
}

TEST_F(TileTest, AddAndRemoveAWall) {
    cTile t(3, 7, 1, nullptr);
    cTexture* wall = get_texture("tiles/wall_02.tex", 1);
    t.set_wall_texture(wall, 1);
    // The texture was set first, so the mesh built here already carries it, as the material check
    // below shows.
    EXPECT_TRUE(t.add_wall(1));
    EXPECT_EQ(t.flags, 4u);
    ASSERT_NE(t.wall_meshes[1], nullptr);
    // Side 1 is the edge at x = +2. The wall's strip runs from its top at y = 4 to the floor at y
    // = 0, the full height of a storey.
    EXPECT_EQ(corner(t.wall_meshes[1], 0), (Rgb{2, 4, -2}));
    EXPECT_EQ(corner(t.wall_meshes[1], 3), (Rgb{2, 0, 2}));
    EXPECT_EQ(t.wall_meshes[1]->get_material()->get_texture(0), wall);
    t.remove_wall(1);
    EXPECT_EQ(t.flags, 0u);
    EXPECT_EQ(t.wall_meshes[1], nullptr);
    // Removing a wall forgets its texture as well as its mesh and flag, so a wall added there
    // again needs its texture set anew.
    EXPECT_EQ(t.wall_textures[1], nullptr);
}

TEST_F(TileTest, RemoveAllWallsAlsoDropsTheEdgeObjects) {
    cTile t(3, 7, 1, nullptr);
    // Walls can be added with no texture set.
    for (int s = 0; s < 4; ++s) t.add_wall(s);
    t.add_edge_object(2);
    EXPECT_EQ(FakeMapObject::live, 1);
    EXPECT_EQ(FakeMapObject::edge_side, 2);
    t.remove_all_walls();
    EXPECT_EQ(t.flags & TILE_WALLS, 0u);
    EXPECT_EQ(t.edge_objects[2], nullptr);
    // The edge object was created by the tile, so the tile must delete it too; clearing the
    // pointer alone would leave the count at 1.
    EXPECT_EQ(FakeMapObject::live, 0);
}

TEST_F(TileTest, Walkability) {
    // A tile counts as blank when its floor has this texture, so the global must be set before the
    // first case runs.
    g_blank_texture = get_texture("tex/blank.tex", 1);
    struct Case {
        u16 kind;
        u32 flags;
        u8 full;
        bool blank, walkable;
    };
    // A kind can rule out walking by itself (4, 128, 1024, 4096). The rows with kind 2 then switch
    // on one obstacle at a time, the blocked flag, a full block and a blank floor, and each of
    // them alone is enough.
    const Case cases[] = {
        {2, 0, 0, false, true},     {1, 0, 0, false, true},
        {2048, 0, 0, false, true},  {4, 0, 0, false, false},
        {128, 0, 0, false, false},  {1024, 0, 0, false, false},
        {4096, 0, 0, false, false}, {2, TILE_BLOCKED, 0, false, false},
        {2, 0, 1, false, false},    {2, 0, 0, true, false},
        {256, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        cTile t(5, 5, 1, c.blank ? g_blank_texture : get_texture("tiles/floor_02.tex", 1));
        // The fields are set directly, so a case can hold just the combination it names without
        // the side effects of the calls that normally set them.
        t.kind = c.kind;
        t.flags = c.flags;
        t.full_block = c.full;
        EXPECT_EQ(t.is_walkable(), c.walkable)
            << c.kind << " " << c.flags << " " << int(c.full) << " " << c.blank;
        EXPECT_EQ(t.is_blank(), c.blank);
    }
}

TEST_F(TileTest, KnownKinds) {
    cTile t(5, 5, 1, nullptr);
    // Known kinds are the single bits from 2 to 2048.
    for (u16 k : {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048}) {
        t.kind = k;
        EXPECT_TRUE(is_known_tile_kind(&t)) << k;
    }
    // The value 3 shows that kinds are compared whole and not as a mask, since it contains the
    // known bit 2. Kind 1 is unknown here although it can be walked on.
    for (u16 k : {0, 1, 3, 4096, 8192}) {
        t.kind = k;
        EXPECT_FALSE(is_known_tile_kind(&t)) << k;
    }
}

TEST_F(TileTest, AttachAndDetach) {
    FakeMapObject obj;
    obj.full_tile = 1;
    obj.occupancy[5] = 1;
    cTile t(5, 5, 1, nullptr);
    t.kind = TILE_KIND_MAP_OBJECT;
    t.attach_object(obj.as_map_object());
    EXPECT_EQ(t.occupant, obj.as_map_object());
    EXPECT_EQ(t.full_block, 1);
    EXPECT_EQ(t.subcells[5], 1);
    // Set by hand so that the check after detaching proves the field is cleared and was not simply
    // zero all along.
    t.has_sub_blocks = 1;
    EXPECT_FALSE(t.detach_object());
    EXPECT_EQ(t.occupant, nullptr);
    // Detaching turns a map object tile back into walkway, and the blocking that was copied from
    // the object goes with it.
    EXPECT_EQ(t.kind, TILE_KIND_WALKWAY);
    EXPECT_EQ(t.full_block, 0);
    EXPECT_EQ(t.subcells[5], 0);
    EXPECT_EQ(t.has_sub_blocks, 0);
}

TEST_F(TileTest, ALargeOccupantIsDrawnOncePerFrameAndDirtEveryTime) {
    // Rows of a picture step x and characters step z, so the two rows of # fill (5, 5) to (6, 6)
    // and the x lands on (7, 5).
    picture("@floor 1 5 5\n##\n##\nx\n");
    map->set_camera_distance(50);
    FakeMapObject fountain;
    // One object occupies four tiles, so each of them holds the same pointer and each is asked to
    // draw it.
    for (i32 x = 5; x <= 6; ++x)
        for (i32 z = 5; z <= 6; ++z) map->tile(x, z, 1)->attach_object(fountain.as_map_object());
    auto* dirt = new FakeMapObject; // the tile owns it
    dirt->type = MAP_OBJECT_TYPE_DIRT;
    map->tile(7, 5, 1)->attach_object(dirt->as_map_object());
    for (i32 x = 5; x <= 6; ++x)
        for (i32 z = 5; z <= 6; ++z) map->tile(x, z, 1)->draw(0);
    map->tile(7, 5, 1)->draw(0);
    map->tile(7, 5, 1)->draw(0);
    // The first tile drawn marks the fountain as drawn and the other three skip it. Dirt ignores
    // that mark, so two calls draw it twice.
    EXPECT_EQ(fountain.draws, 1);
    EXPECT_EQ(dirt->draws, 2);
    // Far away the occupants are not drawn.
    fountain.drawn = 0;
    // The mark was cleared just before, so the count staying at 1 is due to the distance and not
    // to the once per frame rule.
    map->set_camera_distance(200);
    map->tile(5, 5, 1)->draw(0);
    EXPECT_EQ(fountain.draws, 1);
    // The fountain is a local that dies before the fixture's map, so no tile may be left pointing
    // at it.
    for (i32 x = 5; x <= 6; ++x)
        for (i32 z = 5; z <= 6; ++z) map->tile(x, z, 1)->occupant = nullptr;
}

TEST_F(TileTest, BlockedTilesDrawTheirWallsButNoFloor) {
    cTile t(5, 5, 1, get_texture("tiles/floor_01.tex", 1));
    t.add_wall(0);
    t.flags |= TILE_BLOCKED;
    // The log is emptied before each draw, so each count below covers a single call.
    display().reset_log();
    t.draw(0);
    ASSERT_EQ(display().draws.size(), 1u);
    EXPECT_EQ(display().draws[0].buffer, t.wall_meshes[0]);
    t.flags &= ~TILE_BLOCKED;
    t.flags |= TILE_MERGED;
    display().reset_log();
    t.draw(0);
    // A merged tile leaves out its floor in the same way: one draw here against two once both
    // flags are off.
    EXPECT_EQ(display().draws.size(), 1u);
    t.flags &= ~TILE_MERGED;
    display().reset_log();
    t.draw(0);
    EXPECT_EQ(display().draws.size(), 2u);
}

TEST_F(TileTest, DirtBelongsToItsTile) {
    // A dirty tile going away takes its dirt with it (the mall's lists never hold dirt).
    picture("@floor 1 5 5\nx\n");
    // The picture's x has already counted the dirt, and attaching the object below must not be
    // relied on for that.
    EXPECT_EQ(g_dirt_count, 1);
    auto* dirt = new FakeMapObject;
    dirt->type = MAP_OBJECT_TYPE_DIRT;
    map->tile(5, 5, 1)->attach_object(dirt->as_map_object());
    EXPECT_EQ(FakeMapObject::live, 1);
    // Clearing the tile has to do both halves, delete the object and lower the global count.
    map->clear_tile(5, 5, 1);
    EXPECT_EQ(FakeMapObject::live, 0);
    EXPECT_EQ(g_dirt_count, 0);
}

TEST_F(TileTest, RecordRoundTrip) {
    auto* obj = new FakeMapObject;
    obj->type = 3;
    obj->full_tile = 1;
    // A value other than 0 and 1, to show that loading reduces occupancy to blocked or free: 7
    // comes back as 1.
    obj->occupancy[0] = 7;
    obj->occupancy[15] = 1;
    obj->payload = 4242;
    cTile t(8, 9, 2, get_texture("tiles/floor_05.tex", 1));
    t.kind = TILE_KIND_MAP_OBJECT;
    t.set_wall_texture(get_texture("tiles/wall_01.tex", 1), 0);
    t.set_wall_texture(get_texture("tiles/wall_03.tex", 1), 3);
    t.add_wall(0);
    t.add_wall(3);
    t.attach_object(obj->as_map_object());
    t.add_edge_object(2);
    t.floor_age = 321;
    t.subtype0_sims = 2;
    t.subtype3_sims = 5;
    t.floor_value = 11;
    t.wall_value = -3;
    const std::string path = game.file("tile.bin");
    {
        cBinFile out(path.c_str(), 1);
        EXPECT_EQ(t.save(&out), 0);
        out.close();
    }
    // Head of the list that loaded objects join. It starts empty, so after loading it must point
    // at the one occupant.
    cListNode* list = nullptr;
    cBinFile in(path.c_str(), 0);
    bool failed = false;
    cTile r(&in, 1540, 8, 9, 2, map, &list, &failed);
    EXPECT_FALSE(failed);
    // Nothing left over means the reader took exactly what save wrote; a field of the wrong size
    // would shift the records that follow it in a map file.
    EXPECT_EQ(in.bytes_left(), 0u);
    EXPECT_EQ(r.kind, t.kind);
    EXPECT_EQ(r.flags, t.flags);
    EXPECT_EQ(r.floor_texture, t.floor_texture);
    EXPECT_EQ(r.wall_textures[0], t.wall_textures[0]);
    EXPECT_EQ(r.wall_textures[3], t.wall_textures[3]);
    EXPECT_EQ(r.wall_textures[1], nullptr);
    EXPECT_NE(r.wall_meshes[0], nullptr);
    EXPECT_NE(r.wall_meshes[3], nullptr);
    EXPECT_EQ(r.wall_meshes[1], nullptr);
    EXPECT_NE(r.edge_objects[2], nullptr);
    EXPECT_EQ(r.edge_objects[0], nullptr);
    ASSERT_NE(r.occupant, nullptr);
    EXPECT_EQ(FakeMapObject::of(r.occupant)->payload, 4242);
    EXPECT_EQ(list, static_cast<cListNode*>(FakeMapObject::of(r.occupant))); // joined the mall's list
    EXPECT_EQ(r.full_block, 1);
    EXPECT_EQ(r.subcells[0], 1); // occupancy read as blocked or not
    EXPECT_EQ(r.subcells[15], 1);
    EXPECT_EQ(r.subcells[1], 0);
    EXPECT_EQ(r.has_sub_blocks, 1);
    EXPECT_EQ(r.floor_age, 321u);
    EXPECT_EQ(r.subtype0_sims, 2);
    EXPECT_EQ(r.subtype3_sims, 5);
    EXPECT_EQ(r.floor_value, 11);
    EXPECT_EQ(r.wall_value, -3);
    // Written again, the same bytes.
    const std::string again = game.file("tile2.bin");
    {
        cBinFile out(again.c_str(), 1);
        EXPECT_EQ(r.save(&out), 0);
        out.close();
    }
    // Comparing whole files also covers the fields that have no check of their own above.
    EXPECT_EQ(bytes(path), bytes(again));
    // A tile does not own an ordinary occupant as it owns dirt, so the test deletes both the
    // original and the loaded copy.
    delete obj;
    delete FakeMapObject::of(r.occupant);
    r.occupant = nullptr;
}

namespace {

// A tile record as a file of `version` wrote it.
struct OldRecord {
    // An index into the map's legacy_texture_names, used for the floor in files older than 1380;
    // -1 means there is none.
    i32 legacy = -1;
    u16 kind = 2;
    u32 flags = 0;
    const char* floor = "tiles/floor_04.tex";
    u8 edge2 = 1;
    u32 age = 77;
    u16 sims0 = 3, sims3 = 4;
};

// Writes the two bytes as they lie in memory.
void write_u16(cBinFile& f, u16 v) {
    f.write_block(&v, 2);
}

// The order of the writes is the format: each version gate adds or drops a field in the middle, so
// a reader with one gate wrong misreads what comes after it.
void write_old(const std::string& path, const OldRecord& r, i32 version) {
    cBinFile f(path.c_str(), 1);
    f.write_dword(r.legacy);
    write_u16(f, r.kind);
    f.write_dword(r.flags);
    write_u16(f, 10);
    write_u16(f, 10);
    if (version >= 1380) f.write_string(r.floor);
    // Only side 1 has a texture; the other sides still write their empty strings, because the
    // record has four.
    for (int s = 0; s < 4; ++s) f.write_string(s == 1 ? "tiles/wall_02.tex" : "");
    f.write_byte(0);
    if (version >= 1330)
        for (int s = 0; s < 4; ++s) f.write_byte(s == 2 ? r.edge2 : 0);
    if (version >= 1030) f.write_dword(r.age);
    // Doors carried an extra value in versions 1100 to 1139 only. The odd filler makes a reader
    // that fails to skip it show up, in sims0 at 1120 or as bytes left over.
    if (version >= 1100 && version < 1140 && r.kind == TILE_KIND_DOOR) f.write_dword(0xdeadbeefu);
    if (version >= 1120) write_u16(f, r.sims0);
    if (version >= 1150) write_u16(f, r.sims3);
    f.close();
}

} // namespace

TEST_F(TileTest, RecordsAtEveryVersionGate) {
    // The records below use index 1, so old versions must come out with floor_07 while newer ones
    // take the name stored in the record, floor_04.
    map->legacy_texture_names = {"tiles/floor_06.tex", "tiles/floor_07.tex"};
    // Most gates are tested at their first version and at the one just before, such as 1149 and
    // 1150 for sims3.
    const i32 versions[] = {1000, 1029, 1030, 1100, 1119, 1120, 1139, 1140,
                            1149, 1150, 1329, 1330, 1379, 1380, 1540};
    for (i32 v : versions) {
        for (u16 kind : {TILE_KIND_WALKWAY, TILE_KIND_DOOR}) {
            SCOPED_TRACE(std::to_string(v) + " kind " + std::to_string(kind));
            OldRecord rec;
            rec.kind = kind;
            rec.legacy = 1;
            // The flag is what makes the loader build the wall's mesh; the texture name by itself
            // only says how it looks.
            rec.flags = TILE_WALL_1;
            const std::string path = game.file("old.bin");
            write_old(path, rec, v);
            cBinFile in(path.c_str(), 0);
            bool failed = false;
            cTile t(&in, v, 2, 3, 1, map, nullptr, &failed);
            EXPECT_FALSE(failed);
            EXPECT_EQ(in.bytes_left(), 0u);
            EXPECT_EQ(t.kind, kind);
            EXPECT_EQ(t.legacy_texture_index, 1); // kept for writing back
            EXPECT_EQ(t.floor_texture,
                      get_texture(v >= 1380 ? "tiles/floor_04.tex" : "tiles/floor_07.tex", 1));
            EXPECT_EQ(t.wall_textures[1], get_texture("tiles/wall_02.tex", 1));
            EXPECT_NE(t.wall_meshes[1], nullptr);
            EXPECT_EQ(t.edge_objects[2] != nullptr, v >= 1330);
            EXPECT_EQ(t.floor_age, v >= 1030 ? 77u : 0u);
            EXPECT_EQ(t.subtype0_sims, v >= 1120 ? 3 : 0);
            EXPECT_EQ(t.subtype3_sims, v >= 1150 ? 4 : 0);
        }
    }
    // A message box would mean that some version was reported as a failed load.
    EXPECT_TRUE(g_world_log.boxes.empty());
}

TEST_F(TileTest, OldRecordWithoutATextureIndexIsPavement) {
    OldRecord rec;
    rec.legacy = -1;
    const std::string path = game.file("old.bin");
    // Version 1200 is older than 1380, so the record has no floor name and the index alone must
    // decide.
    write_old(path, rec, 1200);
    cBinFile in(path.c_str(), 0);
    cTile t(&in, 1200, 2, 3, 1, map);
    EXPECT_EQ(t.floor_texture, get_texture("tiles/pavement.tex", 1));
    // An index beyond the table is pavement too.
    rec.legacy = 99;
    write_old(path, rec, 1200);
    cBinFile in2(path.c_str(), 0);
    cTile t2(&in2, 1200, 2, 3, 1, map);
    EXPECT_EQ(t2.floor_texture, get_texture("tiles/pavement.tex", 1));
}

TEST_F(TileTest, ATruncatedRecordSaysErrorLoadMapOnce) {
    OldRecord rec;
    const std::string path = game.file("old.bin");
    write_old(path, rec, 1540);
    std::vector<u8> full = bytes(path);
    // Tries each proper prefix, from the empty file to one byte short. The full length is left out
    // because that record loads.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is opened for reading.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(full.data()), static_cast<std::streamsize>(cut));
        // Both logs are cleared for each cut, so a size of 1 means one message for this load,
        // however many reads fail after the first.
        g_world_log.boxes.clear();
        g_world_log.box_texts.clear();
        cBinFile in(path.c_str(), 0);
        bool failed = false;
        cTile t(&in, 1540, 2, 3, 1, map, nullptr, &failed);
        EXPECT_TRUE(failed);
        ASSERT_EQ(g_world_log.box_texts.size(), 1u);
        EXPECT_EQ(g_world_log.box_texts[0], "Error load map...");
    }
}

TEST_F(TileTest, ADirtyRecordCountsItsDirtAndKeepsTheDirtOffTheList) {
    const std::string path = game.file("dirt.bin");
    {
        auto* dirt = new FakeMapObject;
        dirt->type = MAP_OBJECT_TYPE_DIRT;
        dirt->full_tile = 1;
        cTile t(2, 3, 1, get_texture("tiles/floor_02.tex", 1));
        t.kind = TILE_KIND_WALKWAY;
        t.flags = TILE_DIRT;
        // Assigned directly, bypassing attach_object, so the tile holds only what the record
        // needs.
        t.occupant = dirt->as_map_object();
        cBinFile out(path.c_str(), 1);
        t.save(&out);
        out.close();
    } // the tile deleted its dirt
    EXPECT_EQ(FakeMapObject::live, 0);
    // The tile above was made dirty by hand without being counted, yet a dirty tile lowers the
    // count when it goes, so the count is set to a known start.
    g_dirt_count = 0;
    cListNode* list = nullptr;
    cBinFile in(path.c_str(), 0);
    {
        cTile r(&in, 1540, 2, 3, 1, map, &list);
        EXPECT_EQ(list, nullptr);
        EXPECT_NE(r.occupant, nullptr);
        // The dirt was saved with full_tile set to 1, so the zero shows that the loader treats
        // dirt as an exception.
        EXPECT_EQ(r.full_block, 0); // dirt does not block
        EXPECT_EQ(g_dirt_count, 1);
        EXPECT_EQ(FakeMapObject::live, 1);
    }
    EXPECT_EQ(FakeMapObject::live, 0);
    EXPECT_EQ(g_dirt_count, 0);
}

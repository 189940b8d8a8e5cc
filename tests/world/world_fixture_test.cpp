// The ASCII malls of the world's tests: what each character lays, and malformed pictures.
#include "support/world_fixture.h"
#include "world/texture_cache.h"
#include "world/tile.h"

namespace {

using WorldFixture = cWorldTest;

} // namespace

// Builds small malls from text and checks the tiles that come out, so that other tests can rely on
// what a picture lays. The malformed pictures must be refused with a reason.
TEST_F(WorldFixture, EveryCellCharacter) {
    picture("@tex q tiles/floor_07.tex\n@floor 1 3 2\nq#SBDELMAVPx123.-\n");
    // One kind per character in order, starting at z = 2: B is at index 3, so its tile is (3, 5),
    // and x at index 11 gives (3, 13).
    const u16 kinds[] = {2, 2, 4, 1, 2048, 64, 128, 256, 512, 1024, 4096, 2, 8, 16, 32, 1, 1};
    for (i32 i = 0; i < 17; ++i) EXPECT_EQ(map->tile(3, 2 + i, 1)->kind, kinds[i]) << i;
    EXPECT_EQ(map->tile(3, 2, 1)->floor_texture, get_texture("tiles/floor_07.tex", 1));
    EXPECT_TRUE(map->tile(3, 5, 1)->flags & TILE_BLOCKED);
    EXPECT_TRUE(map->tile(3, 13, 1)->flags & TILE_DIRT);
    EXPECT_EQ(map->tile(3, 18, 1)->floor_texture, get_texture("tiles/pavement.tex", 1));
    // A space leaves the cell alone; rows go down the picture.
    picture("@floor 1 3 2\n  #\n #\n");
    // Still the walkway from the first picture, since a space leaves it as it was.
    EXPECT_EQ(map->tile(3, 2, 1)->kind, 2);
    EXPECT_EQ(map->tile(3, 4, 1)->kind, 2);
    EXPECT_EQ(map->tile(4, 3, 1)->kind, 2);
    EXPECT_EQ(map->floor_tiles_built, 15); // fourteen, and one more on pavement
}

TEST_F(WorldFixture, UpperFloorsAreAddedAndEmptiedCellsStayEmpty) {
    picture("@floor 3 5 5\n#-#\n");
    EXPECT_EQ(map->floor_count, 3);
    EXPECT_NE(map->tile(5, 5, 3), nullptr);
    // On an upper floor a dash leaves no tile at all, while on floor 1 it gives pavement.
    EXPECT_EQ(map->tile(5, 6, 3), nullptr);
    EXPECT_EQ(map->tile(5, 5, 2), nullptr);
}

TEST_F(WorldFixture, MalformedPictures) {
    const char* bad[] = {"@floor 4\n",
                         "@floor x\n",
                         "@tex Q tiles/a.tex\n",
                         "@tex x tiles/a.tex\n",
                         "@wall 1 1 4\n",
                         "@lift 1\n",
                         "k\n",
                         "@floor 1 49 49\n##\n",
                         "?\n"};
    for (const char* p : bad) {
        // Fresh for each picture, so an earlier message cannot pass for this one's.
        std::string why;
        EXPECT_FALSE(build_mall_from_picture(map, p, &why)) << p;
        EXPECT_FALSE(why.empty()) << p;
    }
}

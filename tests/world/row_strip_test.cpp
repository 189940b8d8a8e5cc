// Row strips: runs of like tiles drawn as one stretched quad by their head, and the row chain.
#include "support/recording_display.h"
#include "support/world_fixture.h"
#include "world/texture_cache.h"
#include "world/tile.h"

namespace {

class RowStrips : public cWorldTest {
  protected:
    // One row of floor 2 (row 10, from column 1): the picture's cells, '-' for an empty cell.
    // Answers the strips as text: per tile 'H<n>' for a head covering n joined tiles, 'm' for a
    // merged tile, '_' for an empty cell.
    std::string strips_of(const std::string& row, const std::string& extra = "") {
        picture("@floor 1 10 1\n" + std::string(row.size(), '#') + "\n@floor 2 10 1\n" + extra + row + "\n");
        std::string out;
        for (i32 z = 1; z <= static_cast<i32>(row.size()); ++z) {
            const cTile* t = map->tile(10, z, 2);
            if (!out.empty()) out += ' ';
            if (!t) {
                out += '_';
            } else if (t->flags & TILE_MERGED) {
                out += 'm';
            } else {
                auto* vb = static_cast<cRecordingVertexBuffer*>(t->floor_mesh);
                // Corner 1's z past the centre is 2 + 4n.
                const i32 n = static_cast<i32>((vb->positions[1][2] - 2.0f) / 4.0f);
                out += 'H' + std::to_string(n);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(RowStrips, TableOfRows) {
    struct Case {
        const char* row;
        const char* extra;
        const char* strips;
    };
    const Case cases[] = {
        {"#####", "", "H4 m m m m"},
        {"##a##", "@tex a tiles/floor_03.tex\n", "H1 m H0 H1 m"},
        {"##-##", "", "H1 m _ H1 m"},
        {"#", "", "H0"},
        {"#SS#", "", "H0 H1 m H0"},
        {"##B#", "", "H1 m H0 H0"},
        {"aab", "@tex a tiles/floor_03.tex\n@tex b tiles/floor_04.tex\n", "H1 m H0"},
        {"#D#", "", "H0 H0 H0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(strips_of(c.row, c.extra), c.strips);
        map->remove_top_floor();
    }
}

TEST_F(RowStrips, AHeadStretchesItsQuadAndItsTextureOverTheStrip) {
    picture("@floor 1 10 1\n#####\n");
    const cTile* head = map->tile(10, 1, 1);
    ASSERT_FALSE(head->flags & TILE_MERGED);
    auto* vb = static_cast<cRecordingVertexBuffer*>(head->floor_mesh);
    // From 2 units before the centre to 18 past it, v running to 5.
    EXPECT_FLOAT_EQ(vb->positions[0][2], -2);
    EXPECT_FLOAT_EQ(vb->positions[2][2], -2);
    EXPECT_FLOAT_EQ(vb->positions[1][2], 18);
    EXPECT_FLOAT_EQ(vb->positions[3][2], 18);
    EXPECT_FLOAT_EQ(vb->uvs[1][1], 5);
    EXPECT_FLOAT_EQ(vb->uvs[3][1], 5);
    EXPECT_FLOAT_EQ(vb->uvs[3][0], 1);
    // Splitting the strip gives the head its plain quad back.
    map->clear_tile(10, 2, 1);
    EXPECT_FLOAT_EQ(vb->positions[1][2], 2);
    EXPECT_FLOAT_EQ(vb->uvs[1][1], 1);
}

TEST_F(RowStrips, OwnerStoresSplitStripsOnlyWhenTheHeadHasOne) {
    picture("@floor 1 10 1\n####\n");
    auto* s1 = reinterpret_cast<cStore*>(0x1000);
    auto* s2 = reinterpret_cast<cStore*>(0x2000);
    cTile* t[4];
    for (i32 i = 0; i < 4; ++i) t[i] = map->tile(10, 1 + i, 1);
    // A head without an owner takes in a tile that has one.
    t[1]->owner_store = s1;
    map->rebuild_row(1, 10);
    EXPECT_TRUE(t[1]->flags & TILE_MERGED);
    // A head with an owner keeps out another owner's tile and an owner-less one.
    t[0]->owner_store = s1;
    t[2]->owner_store = s2;
    map->rebuild_row(1, 10);
    EXPECT_TRUE(t[1]->flags & TILE_MERGED);
    EXPECT_FALSE(t[2]->flags & TILE_MERGED);
    EXPECT_FALSE(t[3]->flags & TILE_MERGED);
    for (cTile* x : t) x->owner_store = nullptr;
}

TEST_F(RowStrips, TheChainRunsOverEmptyCellsInColumnOrder) {
    picture("@floor 1 10 1\n######\n@floor 2 10 1\n#--#-#\n");
    std::vector<i32> cols;
    for (const cTile* t = map->row_head(2, 10); t; t = t->next_in_row)
        cols.push_back(static_cast<i32>((t->local.t.z - 2) / 4));
    EXPECT_EQ(cols, (std::vector<i32>{1, 4, 6}));
    EXPECT_EQ(map->row_head(2, 11), nullptr);
}

TEST_F(RowStrips, RebuildingARowAgainChangesNothing) {
    picture("@tex a tiles/floor_03.tex\n@floor 1 5 1\n##aa#SS.x#\n#B##D##aa#\n");
    for (i32 x = 5; x <= 6; ++x) {
        std::vector<u32> before;
        for (i32 z = 0; z < MAP_SIZE; ++z) before.push_back(map->tile(x, z, 1)->flags);
        map->rebuild_row(1, x);
        for (i32 z = 0; z < MAP_SIZE; ++z) EXPECT_EQ(map->tile(x, z, 1)->flags, before[z]);
    }
}

// The store record: a round trip keeps every field, the goods on their slots and the look of
// the floor; the shown floor is kept; goods missing from the catalogue are dropped; records of
// impossible types, sizes, places or goods counts and truncated records are refused; older
// versions read with their defaults.
#include "stores/stores_fixture.h"

#include "world/map.h"
#include "world/store_object.h"

#include <fstream>
#include <iterator>

namespace {

// Sends stores through scratch files: bytes_of turns a store into the bytes of its record, the
// tests alter or cut those bytes, and read loads them into a fresh store.
class StoreRecordTest : public cStoresTest {
  protected:
    std::string bytes_of(cStore* s) {
        const std::string path = scratch("store.rec");
        {
            // The writer is closed before the file is opened again as raw bytes, so nothing is
            // left waiting in a buffer.
            cBinFile w(path.c_str(), 1);
            EXPECT_EQ(s->save(&w), 0);
            w.close();
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Reads a store from the bytes; answers the failed reads and the store (owned by the caller).
    i32 read(const std::string& bytes, i32 version, cStore** out, bool* error = nullptr) {
        const std::string path = scratch("in.rec");
        {
            std::ofstream o(path, std::ios::binary);
            o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        cBinFile r(path.c_str(), 0);
        *out = new cStore();
        const i32 failed = (*out)->load(&r, version);
        // The error state has to be asked for here, because the reader ends with this function.
        if (error) *error = r.error();
        return failed;
    }
    // Takes a store off the list and deletes it, leaving the tiles as a map read from a file
    // would hold them.
    void forget(cStore* s) {
        s->unlink_from(&mall->stores);
        delete s;
    }
    // A 6 x 3 turned once on floor 2, over some outside ground, with two goods.
    cStore* stocked() {
        map->tile(21, 20, 2)->kind = TILE_KIND_OUTSIDE;
        // The outside cell is set before placing, so that the store records it. With the corner at
        // (20, 20), tile (21, 20) is cell [1][0], which the round trip checks.
        cStore* s = place(STORE_6X3, 20, 20, 2, 1);
        s->set_name("Corner Books");
        s->add_commod(goods(301), true, true);
        s->add_commod(goods(302), true, true);
        // The tallies all differ, so two fields swapped in reading would show.
        s->month_sales = 120;
        s->total_sales = 4400;
        s->month_items = 9;
        s->total_items = 300;
        s->month_visits = 31;
        s->total_visits = 999;
        s->rent = 33;
        s->share = 0.07f;
        s->timer = 12.5f;
        s->opened_month = 3;
        s->opened_day = 14;
        s->opened_year = 2004;
        s->flags |= STORE_FLAG_FIXED;
        return s;
    }
};

TEST_F(StoreRecordTest, ARoundTripKeepsTheStoreItsGoodsAndItsFloor) {
    cStore* s = stocked();
    const std::string saved = bytes_of(s);
    // What the checks need is copied out first, since forget deletes the store.
    const i32 id = s->id;
    const i32 style = s->front_style;
    cTexture* shell = s->shell_texture;
    cTexture* floor = map->tile(21, 21, 2)->floor_texture;
    const u8 pavement = s->was_pavement[1][0];
    cTexture* old = s->old_floor[0][0];
    ASSERT_EQ(pavement, 1);
    forget(s);
    // The store stands on floor 2 while floor 1 is shown, so a load that switched floors and did
    // not switch back would be noticed.
    map->current_floor = 1;
    // The counter is set before reading, so that the check for id + 1 shows what reading does to
    // it. Ids given out later must not repeat a loaded one.
    g_next_store_id = 100;

    cStore* r = nullptr;
    ASSERT_EQ(read(saved, 1540, &r), 0);
    r->shown = 1;
    // Loading does not put the store on the mall's list; that is left to the caller.
    r->append_to(&mall->stores);
    EXPECT_EQ(r->id, id);
    EXPECT_EQ(g_next_store_id, id + 1);
    EXPECT_STREQ(r->name, "Corner Books");
    EXPECT_EQ(r->x, 20);
    EXPECT_EQ(r->z, 20);
    EXPECT_EQ(r->floor, 2);
    EXPECT_EQ(r->rotation, 1);
    // The 6 x 3 was turned once, so its width and depth are exchanged.
    EXPECT_EQ(r->width, 3);
    EXPECT_EQ(r->depth, 6);
    EXPECT_EQ(r->total_sales, 4400);
    EXPECT_EQ(r->total_visits, 999);
    EXPECT_EQ(r->rent, 33u);
    EXPECT_FLOAT_EQ(r->share, 0.07f);
    EXPECT_EQ(r->opened_year, 2004);
    EXPECT_EQ(r->flags & STORE_FLAG_FIXED, STORE_FLAG_FIXED);
    EXPECT_EQ(r->front_style, style);
    EXPECT_NE(r->front, nullptr);
    EXPECT_EQ(r->shell_texture, shell);
    EXPECT_EQ(r->was_pavement[1][0], pavement);
    EXPECT_EQ(r->old_floor[0][0], old);
    ASSERT_EQ(r->commod_count(), 2);
    EXPECT_EQ(static_cast<cCommod*>(r->goods)->id, 301);
    EXPECT_EQ(r->commod_at_slot(1)->id, 302);
    EXPECT_NE(r->fixtures[0], nullptr);
    EXPECT_GT(r->appeal[0][0][1], 0.0f);
    // The floor the player saw stays (no fresh random pattern), and so does the shown floor.
    for (i32 i = 0; i < 3; ++i)
        for (i32 j = 0; j < 6; ++j) EXPECT_EQ(map->tile(20 + i, 20 + j, 2)->floor_texture, floor);
    EXPECT_EQ(map->current_floor, 1);
    EXPECT_EQ(map->tile(r->door_x, r->door_z, 2)->owner_store, r);
    // Written again, it is the same record.
    EXPECT_EQ(bytes_of(r), saved);
}

TEST_F(StoreRecordTest, GoodsTheCatalogueNoLongerHasAreDropped) {
    cStore* s = stocked();
    // This changes the id in the store's own goods, not in the catalogue, so the record is well
    // formed but names goods that cannot be found.
    static_cast<cCommod*>(s->goods)->id = 12345;
    const std::string saved = bytes_of(s);
    forget(s);
    cStore* r = nullptr;
    // Dropping unknown goods is not a failed read: the answer stays 0 and the rest of the record
    // is kept.
    EXPECT_EQ(read(saved, 1540, &r), 0);
    ASSERT_EQ(r->commod_count(), 1);
    EXPECT_EQ(static_cast<cCommod*>(r->goods)->id, 302);
    // Minus one has to pick from what is left, so the sale is of 302. The dropped id sells
    // nothing.
    EXPECT_GT(r->record_sale(-1), 0);
    EXPECT_EQ(r->record_sale(12345), 0);
    delete r;
}

TEST_F(StoreRecordTest, ImpossibleStoresAreRefusedAndClaimNothing) {
    cStore* s = place(STORE_BOUTIQUE, 30, 30);
    s->set_name("Shop"); // fixes the offsets below
    const std::string saved = bytes_of(s);
    forget(s);
    // The tiles still name the deleted store; they are cleared so that an owner found later can
    // only come from a load.
    for (i32 i = 29; i < 34; ++i)
        for (i32 j = 29; j < 34; ++j) map->tile(i, j, 1)->owner_store = nullptr;
    // Offsets follow the record: 2 bytes of name length, 4 of name and 4 of id put x at 10 and z
    // at 14. Six single bytes run from the floor at 18 to the slots at 23. The door's x is at 54
    // and the goods count at 66.
    auto u8_at = [&](size_t at, u8 v) {
        std::string b = saved;
        b[at] = static_cast<char>(v);
        return b;
    };
    auto i32_at = [&](size_t at, i32 v) {
        std::string b = saved;
        // Integers are stored low byte first, so byte k takes bits 8k to 8k + 7.
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((static_cast<u32>(v) >> (8 * k)) & 0xff);
        return b;
    };
    struct {
        const char* what;
        std::string bytes;
    } table[] = {
        {"x far outside", i32_at(10, 100000)},
        {"x negative", i32_at(10, -3)},
        {"z on the edge", i32_at(14, 48)},
        {"floor 0", u8_at(18, 0)},
        {"floor 4", u8_at(18, 4)},
        {"rotation 4", u8_at(19, 4)},
        {"type 7", u8_at(20, 7)},
        {"width 9", u8_at(21, 9)},
        {"depth of a 3 x 6", u8_at(22, 6)},
        {"slots 6", u8_at(23, 6)},
        {"door elsewhere", i32_at(54, 2)},
        {"goods count beyond the bytes", i32_at(66, -1)},
        {"goods count beyond the slots", i32_at(66, 2)},
    };
    // Each row spoils one value of a good record, and both the count of failed reads and the
    // reader's error must report it.
    for (auto& c : table) {
        cStore* r = nullptr;
        bool error = false;
        EXPECT_GT(read(c.bytes, 1540, &r, &error), 0) << c.what;
        EXPECT_TRUE(error) << c.what;
        for (i32 i = 0; i < 50; ++i)
            for (i32 j = 0; j < 50; ++j)
                for (i32 f = 1; f <= 3; ++f)
                    if (const cTile* t = map->tile(i, j, f)) {
                        // The refused store is about to be deleted, so a tile that named it would
                        // be left with a dangling pointer.
                        ASSERT_NE(t->owner_store, r) << c.what;
                    }
        EXPECT_EQ(map->current_floor, 1) << c.what;
        delete r;
    }
}

TEST_F(StoreRecordTest, TruncatedRecordsFailWithoutHarm) {
    cStore* s = stocked();
    const std::string saved = bytes_of(s);
    forget(s);
    // Every length below 200 is tried, then every thirteenth. The full length is left out because
    // it would read without failure.
    for (size_t n = 0; n < saved.size(); n += (n < 200 ? 1 : 13)) {
        cStore* r = nullptr;
        EXPECT_GT(read(saved.substr(0, n), 1540, &r), 0) << n;
        // A store that was read halfway must still be fit to delete.
        delete r;
    }
}

// A record as a writer of that version wrote it: a boutique at (5, 5) with no goods.
std::string old_record(i32 version, u32 rent, f32 share) {
    RecordBytes b;
    // The id is 150 and the store covers (5, 5) to (7, 7) on floor 1, unturned, with one slot.
    b.str("Old").i32v(150).i32v(5).i32v(5).u8v(1).u8v(0).u8v(0).u8v(3).u8v(3).u8v(1);
    b.i32v(1).i32v(2).i32v(3).i32v(4);
    if (version >= 1430) b.i32v(5).i32v(6);
    // The door is at (6, 8), one cell beyond the store's last row at z = 7.
    b.u16v(100).i32v(static_cast<i32>(rent)).i32v(6).i32v(8);
    // From here on the version decides which fields exist. A field written for a version that
    // lacks it would shift everything read after it.
    if (version >= 1040) b.f32v(share);
    b.i32v(0);
    if (version >= 1030) b.f32v(2.5f);
    if (version >= 1110) b.i32v(7).i32v(4).i32v(2001);
    if (version >= 1180) b.i32v(0).i32v(0).i32v(0);
    if (version >= 1190) b.i32v(0);
    if (version >= 1280) b.str("");
    if (version >= 1400) b.i32v(-1);
    return b.s;
}

TEST_F(StoreRecordTest, TalliesNearTheLimitAreRefused) {
    // The month's sales (the first tally) at the i32 limit: the next sale would pass it.
    std::string bytes = old_record(1430, 55, 0.3f);
    // The terms are the name's length, the three letters of the name, id, x, z and six single
    // bytes, so the first tally starts at 23.
    const size_t sales = 2 + 3 + 4 + 4 + 4 + 6;
    // Low byte first, ff ff ff 7f is 2147483647, the largest i32.
    for (int k = 0; k < 4; ++k) bytes[sales + k] = k == 3 ? '\x7f' : '\xff';
    cStore* r = nullptr;
    bool error = false;
    EXPECT_EQ(read(old_record(1430, 55, 0.3f), 1430, &r), 0); // as written, it reads
    delete r;
    g_next_store_id = 100;
    // The good read claimed its tiles. They are freed so that the second read is refused for its
    // tally and not for occupied ground.
    for (i32 i = 4; i < 10; ++i)
        for (i32 j = 4; j < 10; ++j) {
            map->tile(i, j, 1)->owner_store = nullptr;
            map->tile(i, j, 1)->kind = TILE_KIND_WALKWAY;
        }
    EXPECT_GT(read(bytes, 1430, &r, &error), 0);
    EXPECT_TRUE(error);
    delete r;
}

TEST_F(StoreRecordTest, OlderVersionsReadWithTheirDefaults) {
    struct {
        i32 version;
        u32 rent;
        f32 share;
        f32 timer;
        i32 visits;
    } table[] = {
        {1000, 10, 0.2f, 0, 0},    {1030, 10, 0.2f, 2.5f, 0}, {1139, 10, 0.2f, 2.5f, 0},
        {1140, 55, 0.3f, 2.5f, 0}, {1430, 55, 0.3f, 2.5f, 6},
    };
    // Records before 1140 get rent 10 and share 0.2 whatever they hold: the one of 1139 carries 55
    // and 0.3, and both are replaced. The timer is 0 before 1030, when it was not yet written, and
    // the visits are 0 before 1430.
    for (auto& c : table) {
        // Setting the counter back for each row makes the 151 below the work of that row's load,
        // one past id 150.
        g_next_store_id = 100;
        cStore* r = nullptr;
        EXPECT_EQ(read(old_record(c.version, 55, 0.3f), c.version, &r), 0) << c.version;
        EXPECT_EQ(r->rent, c.rent) << c.version;
        EXPECT_FLOAT_EQ(r->share, c.share) << c.version;
        EXPECT_FLOAT_EQ(r->timer, c.timer) << c.version;
        EXPECT_EQ(r->total_visits, c.visits) << c.version;
        EXPECT_EQ(r->front_style, -1);
        EXPECT_EQ(map->tile(6, 8, 1)->owner_store, r);
        EXPECT_EQ(g_next_store_id, 151);
        delete r;
        // The next row loads at the same place, so the ground from 4 to 9, door cell included,
        // must be free walkway again.
        for (i32 i = 4; i < 10; ++i)
            for (i32 j = 4; j < 10; ++j) {
                map->tile(i, j, 1)->owner_store = nullptr;
                map->tile(i, j, 1)->kind = TILE_KIND_WALKWAY;
            }
    }
}

} // namespace

// The records of goods, atriums, entrances, specials and special-event objects at their version
// gates, and a write and read back of each at the current version.
#include "objects_fixture.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/special.h"

#include "engine/render/model.h"

#include <memory>

namespace {

// The tests share one scratch file, which each write replaces, so a record must be read before the
// next one is written to the same path. Most build old records by hand with RecordBytes, because
// save writes only the current layout, and then check the failure count, the bytes left over and
// the fields.
class RecordTest : public cObjectsTest {
  protected:
    void SetUp() override { ASSERT_EQ(load_catalogues(), nullptr); }
    std::string path = scratch("rec.bin");
};

} // namespace

TEST_F(RecordTest, GoodsAtTheirVersionGates) {
    // A field newer than the row's version must keep the value of a fresh cCommod. At 1060 that
    // covers the id 100, the name "Commod", group 255 and price 35, while at 1400 the technology
    // is stored but the fixture is not yet.
    struct Case {
        i32 version;
        i32 id;
        const char* name;
        u8 group;
        i16 price;
        i32 tech0, fixture0, extra;
    } cases[] = {{1060, 100, "Commod", 255, 35, -1, -1, -1},
                 {1070, 100, "Books", 3, 15, -1, -1, -1},
                 {1400, 301, "Books", 3, 15, 7, -1, -1},
                 {1460, 301, "Books", 3, 15, 7, 2, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBytes b;
        b.base("books.mod", c.version);
        if (c.version >= 1150) b.i32v(301);
        if (c.version >= 1070) b.str("Books").u8v(3);
        b.i32v(1).i32v(0).u8v(1);
        if (c.version >= 1070) b.u16v(15);
        for (int i = 0; i < 6; ++i) b.u8v(static_cast<u8>(i + 1));
        // Technology and fixture alternate entry by entry and are not two arrays one after the
        // other. At 1400 only the technology of each pair is there.
        for (int i = 0; i < 3; ++i) {
            if (c.version >= 1150) b.i32v(i == 0 ? 7 : -1);
            if (c.version >= 1420) b.i32v(i == 0 ? 2 : -1);
        }
        if (c.version >= 1460) b.i32v(44);
        b.write(path);
        cBinFile f(path.c_str(), 0);
        cCommod g;
        EXPECT_EQ(g.load(&f, c.version), 0);
        EXPECT_EQ(f.bytes_left(), 0u);
        EXPECT_EQ(g.id, c.id);
        EXPECT_STREQ(g.name, c.name);
        EXPECT_EQ(g.group, c.group);
        EXPECT_EQ(g.price, c.price);
        EXPECT_EQ(g.tech[0], c.tech0);
        EXPECT_EQ(g.fixture[0], c.fixture0);
        EXPECT_EQ(g.extra, c.extra);
        EXPECT_EQ(g.appeal[5], 6);
        EXPECT_EQ(g.slot_x, 1);
        EXPECT_EQ(g.orientation, 1);
        // The icon comes from the catalogue entry of the same id.
        EXPECT_EQ(g.icon, c.id == 301 ? cCommod::find_template(301)->icon : nullptr);
    }
    // A store's copy written and read back.
    cCommod copy(cCommod::find_template(601));
    // Moved off its starting slot, so that the 3 read back below must come from the record.
    copy.place_in_slot(3, 0, 0);
    cCommod back;
    EXPECT_EQ(round_trip(&back, copy, path, 1540), 0);
    EXPECT_EQ(back.id, 601);
    EXPECT_STREQ(back.name, "Burgers");
    EXPECT_EQ(back.slot_x, 3);
    EXPECT_EQ(back.fixture[0], copy.fixture[0]);
    // The icon is found again through the catalogue entry of the same id.
    EXPECT_NE(back.icon, nullptr);
    EXPECT_EQ(back.floor_tex[0], nullptr); // the store reads the looks from the template
}

TEST_F(RecordTest, AtriumsWithAndWithoutDecoration) {
    std::unique_ptr<cAtrium> a(find_atrium_template(2)->clone());
    a->set_position(10, 10, 1);
    // With the id set beforehand, restore_centrepiece builds this decoration and does not choose
    // one, which keeps the expected 51 fixed.
    a->centrepiece_id = 51;
    a->restore_centrepiece(map);
    ASSERT_NE(a->decoration, nullptr);
    EXPECT_EQ(a->decoration->id, 51);
    cAtrium back;
    EXPECT_EQ(round_trip(&back, *a, path, 1540), 0);
    EXPECT_EQ(back.id, 2); // from the catalogue entry with the same model
    EXPECT_EQ(back.centrepiece_id, 51);
    ASSERT_NE(back.decoration, nullptr);
    EXPECT_EQ(back.decoration->id, 51);
    EXPECT_STREQ(back.name, "Plaza Atrium");

    // Before 1540 the centrepiece comes from the decoration (50 unless it is one of 50 to 52).
    struct Case {
        // The decoration byte begins at 1350, so the 1340 record ends after the name and gives
        // centrepiece 0. The clock tower is object 51 and is taken as the centrepiece; the kite
        // festival is outside 50 to 52 and gives 50, though it stays as the decoration.
        i32 version;
        const char* decoration_model; // null: none
        i32 centrepiece;
    } cases[] = {
        {1340, nullptr, 0}, {1350, "clocktower.mod", 51}, {1350, "kitefestival.mod", 50}, {1350, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBytes b;
        b.base("plazaatrium.mod", c.version).str("Old Atrium");
        if (c.version >= 1350) {
            b.u8v(c.decoration_model ? 1 : 0);
            // A decoration is stored as an atrium record of its own inside the first, at the same
            // version, so it too ends with a decoration byte, here 0.
            if (c.decoration_model) b.base(c.decoration_model, c.version).str("deco").u8v(0);
        }
        b.write(path);
        cBinFile f(path.c_str(), 0);
        cAtrium o;
        EXPECT_EQ(o.load(&f, c.version), 0);
        EXPECT_EQ(f.bytes_left(), 0u);
        EXPECT_EQ(o.centrepiece_id, c.centrepiece);
        EXPECT_EQ(o.decoration != nullptr, c.decoration_model != nullptr);
    }
}

TEST_F(RecordTest, ADecorationOfADecorationIsRefused) {
    RecordBytes b;
    b.base("plazaatrium.mod", 1540).str("A").i32v(50).u8v(1);
    b.base("clocktower.mod", 1540).str("B").i32v(0).u8v(1); // nests once more
    // Each further record claims another decoration inside it. A reader that followed them would
    // recurse 200 levels deep, so load has to stop by itself at the second.
    for (int i = 0; i < 200; ++i) b.base("clocktower.mod", 1540).str("C").i32v(0).u8v(1);
    b.write(path);
    cBinFile f(path.c_str(), 0);
    cAtrium o;
    // Only some failure is asked for, not an exact count. The atrium keeps its first decoration,
    // and that one gets none.
    EXPECT_GT(o.load(&f, 1540), 0);
    ASSERT_NE(o.decoration, nullptr);
    EXPECT_EQ(o.decoration->decoration, nullptr);
}

TEST_F(RecordTest, EntrancesKeepTheirNameAndCatalogueId) {
    std::unique_ptr<cEntrance> e(find_entrance_template(4)->clone());
    // The fields are set directly because set_position also looks for a wall and may turn the
    // entrance. The transform then has to be brought up to date by hand before it is saved.
    e->rotation = 2;
    e->grid_x = 1;
    e->grid_y = 20;
    e->update_transform();
    cEntrance back;
    EXPECT_EQ(round_trip(&back, *e, path, 1540), 0);
    EXPECT_STREQ(back.name, "Secure Entrance");
    EXPECT_EQ(back.id, 4);
    EXPECT_EQ(back.rotation, 2);
    EXPECT_FLOAT_EQ(back.transform.t.x, e->transform.t.x);
}

TEST_F(RecordTest, SpecialsAtTheirVersionGates) {
    // The counter is global and earlier tests may have moved it, so it is put back to its start
    // before the first id is checked.
    g_next_special_id = FIRST_SPECIAL_ID;
    cSpecial first;
    EXPECT_EQ(first.id, 100000);
    struct Case {
        i32 version;
        i32 anchor_x;
        i32 sales;
        i32 visits;
        u32 rent;
    } cases[] = {{1225, 0, 0, 0, 20}, {1235, 9, 0, 0, 20}, {1251, 9, 70, 0, 35}, {1430, 9, 70, 3, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Set low again for each row, so that 100124 afterwards can only come from the stored id
        // 100123 plus one. Without that step a new special could get the id of a loaded one.
        g_next_special_id = 100001;
        RecordBytes b;
        b.base(c.version >= 1240 ? "photobooth.mod" : "any.mod", c.version)
            .str("Photo Booth")
            .i32v(100123)
            .u8v(0)
            .u16v(25);
        // Each technology id is followed by two appeal bytes, so appeal[3] is the second byte of
        // the second entry. It is signed: the stored 255 reads as -1.
        for (int i = 0; i < 3; ++i) b.i32v(i == 0 ? 7 : -1).u8v(2).u8v(static_cast<u8>(-1));
        b.u8v(1);
        if (c.version >= 1230) {
            // Versions 1230 to 1250 have one extra byte before the anchor, which load must skip.
            // Read as part of the anchor, the bytes ee 09 00 00 would give 2542 and not 9.
            if (c.version <= 1250) b.u8v(0xee);
            b.i32v(9).i32v(11);
        }
        if (c.version >= 1240) {
            b.i32v(70).i32v(700).i32v(3).i32v(30);
            // The two visit counts were put in the middle of the block at 1430. In the 1251 row
            // they are absent, month_visits stays 0, and the rent that comes after them must still
            // read as 35.
            if (c.version >= 1430) b.i32v(3).i32v(33);
            b.u16v(500).i32v(35).f32v(0.1f).i32v(0).i32v(5).i32v(6).i32v(2001);
        }
        b.write(path);
        cBinFile f(path.c_str(), 0);
        cSpecial s;
        // From 1240 the model is one of ours in specials; "any.mod" is not there.
        EXPECT_EQ(s.load(&f, c.version), c.version >= 1240 ? 0 : 1);
        // Also where the model fails and load returns 1, the rest of the record is read to its
        // end.
        EXPECT_EQ(f.bytes_left(), 0u);
        EXPECT_EQ(s.id, 100123);
        EXPECT_EQ(g_next_special_id, 100124);
        EXPECT_EQ(s.anchor_x, c.anchor_x);
        EXPECT_EQ(s.month_sales, c.sales);
        EXPECT_EQ(s.month_visits, c.visits);
        EXPECT_EQ(s.rent, c.rent);
        EXPECT_EQ(s.appeal[3], -1);
        EXPECT_EQ(s.tech_ids[0], 7);
    }
    cSpecial low;
    RecordBytes b;
    b.base("any.mod", 1540).str("x").i32v(5).u8v(0).u16v(0);
    for (int i = 0; i < 3; ++i) b.i32v(-1).u8v(0).u8v(0);
    b.u8v(1).i32v(0).i32v(0);
    for (int i = 0; i < 6; ++i) b.i32v(0);
    b.u16v(0).i32v(0).f32v(0).i32v(0).i32v(1).i32v(1).i32v(2000);
    b.write(path);
    // Taken after low was made, since its constructor has already moved the counter.
    const i32 next = g_next_special_id;
    cBinFile f(path.c_str(), 0);
    low.load(&f, 1540);
    EXPECT_EQ(g_next_special_id, next); // a stored 5 leaves the counter alone
}

TEST_F(RecordTest, IdsOutOfRangeAreRefusedAndLeaveTheCounter) {
    struct Case {
        // Unsigned, so that the bytes ff ff ff ff can be listed as well; as an i32 they are -1,
        // which is refused.
        u32 stored;
        bool refused;
        i32 next;
    } cases[] = {
        {u32(INT32_MAX), true, 100},
        {u32(INT32_MAX - 1), true, 100}, // the next object made would pass the counter's range
        {u32(MAX_SAVED_ID) + 1, true, 100},
        {0xffffffffu, true, 100},
        {u32(MAX_SAVED_ID), false, MAX_SAVED_ID + 1},
        {5, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        RecordBytes b;
        b.str("Kiosk").i32v(static_cast<i32>(c.stored));
        b.write(path);
        cBinFile f(path.c_str(), 0);
        char* name = nullptr;
        i32 id = 0, next = 100;
        const u32 failed = rec_read_name_and_id(&f, &name, &id, &next);
        // The name belongs to the caller, also when the id was refused. It starts as null, which
        // delete[] accepts.
        delete[] name;
        EXPECT_EQ(failed, c.refused ? 1u : 0u);
        EXPECT_EQ(next, c.next);
    }
}

TEST_F(RecordTest, CountersAtTheTopOfTheirRangeStayThere) {
    // Kept and put back at the end, because the counter is global and would otherwise stay at its
    // top for later tests.
    const i32 next_special = g_next_special_id;
    g_next_special_id = INT32_MAX - 1;
    {
        // The first takes INT32_MAX - 1 and moves the counter to INT32_MAX; the second takes that
        // and the counter stays, as one more step would overflow. From there on ids repeat.
        cSpecial a, b;
        EXPECT_EQ(a.id, INT32_MAX - 1);
        EXPECT_EQ(b.id, INT32_MAX);
        EXPECT_EQ(g_next_special_id, INT32_MAX);
    }
    g_next_special_id = next_special;
    i32 counter = INT32_MAX;
    EXPECT_EQ(take_next_id(&counter), INT32_MAX);
    EXPECT_EQ(counter, INT32_MAX);
}

TEST_F(RecordTest, SpecialsSellAndCountTheirGoods) {
    cSpecial s;
    s.price = 25;
    EXPECT_EQ(s.record_sale(), 25);
    EXPECT_EQ(s.month_sales, 25);
    EXPECT_EQ(s.total_items, 1);
    s.price = -5;
    // A negative price is booked like any other: 25 - 5 leaves 20 in the month's sales.
    s.record_sale();
    EXPECT_EQ(s.month_sales, 20);
    s.set_name("Kiosk");
    cSpecial back;
    // The missing model counts as one failure, but the id, the totals and the share are still
    // read.
    EXPECT_EQ(round_trip(&back, s, path, 1540), 1); // no model of its own
    EXPECT_EQ(back.id, s.id);
    EXPECT_EQ(back.total_sales, 20);
    EXPECT_FLOAT_EQ(back.share, 0.06f);
    std::unique_ptr<cSpecial> c(s.clone());
    // A clone is a new special: it takes the name, but gets its own id and starts with no sales.
    EXPECT_NE(c->id, s.id);
    EXPECT_STREQ(c->name, "Kiosk");
    EXPECT_EQ(c->month_sales, 0);
}

TEST_F(RecordTest, EventObjectsKeepTheirName) {
    cEventObject o;
    o.set_name("Stage");
    o.set_model_name("stage.mod");
    o.set_anim_name("-");
    o.set_position(4, 4, 1);
    cEventObject back;
    EXPECT_EQ(round_trip(&back, o, path, 1540), 0); // SpecEvents\stage.mod, found in any case
    ASSERT_NE(back.model, nullptr);
    EXPECT_NE(back.model->root, nullptr);
    EXPECT_STREQ(back.name, "Stage");
    o.set_model_name("nothere.mod");
    cEventObject missing;
    // save writes the model's name whether or not such a file exists, so writing succeeds and the
    // failure shows only on loading.
    EXPECT_EQ(round_trip(&missing, o, path, 1540), 1); // one failure, an empty model
    // A file that is not found leaves a model object without a root, so a check of the model
    // pointer alone does not tell whether there is something to draw.
    ASSERT_NE(missing.model, nullptr);
    EXPECT_EQ(missing.model->root, nullptr);
    EXPECT_EQ(back.grid_x, 4);
    EXPECT_EQ(back.kind(), KIND_EVENT_OBJECT);
}

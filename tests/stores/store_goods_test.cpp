// Store goods: slots, full stores, fixtures by type, the look of the first goods over a
// department-store stack, removal, sales, appeal, the food lookup and the per-frame update.
#include "stores/stores_fixture.h"

#include "world/map.h"
#include "world/store_object.h"
#include "world/world_globals.h"

#include <set>

namespace {

using StoreGoodsTest = cStoresTest;

// Walks the goods in list order, so a comparison with its result checks both where the goods stand
// and the order of the list.
std::vector<std::pair<i32, i32>> slots_of(const cStore* s) {
    std::vector<std::pair<i32, i32>> out;
    for (cListNode* n = s->goods; n; n = n->next)
        out.push_back({static_cast<cCommod*>(n)->slot_x, static_cast<cCommod*>(n)->slot_y});
    return out;
}

TEST_F(StoreGoodsTest, GoodsFillTheSlotsInOrderAndAFreedSlotIsTakenAgain) {
    cStore* s = place(STORE_DEPARTMENT, 5, 5);
    for (i32 id : {101, 201, 301, 401}) s->add_commod(goods(id), true, true);
    using P = std::vector<std::pair<i32, i32>>;
    // The list keeps the order of adding, while the places come from the store's own slot
    // sequence: index 0 is (3, 0), index 1 is (0, 0) and so on.
    EXPECT_EQ(slots_of(s), (P{{3, 0}, {0, 0}, {0, 2}, {5, 2}}));
    const i32 paid = goods(101)->cost + goods(201)->cost + goods(301)->cost + goods(401)->cost;
    EXPECT_EQ(mall->cash, 100000 - paid);
    EXPECT_EQ(g_month_construction, paid);
    cCommod* second = s->commod_at_slot(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 201);
    EXPECT_TRUE(s->remove_commod(second));
    // remove_commod takes the goods off the store but does not free them, so the caller deletes
    // them, and only after the removal, when the list no longer points at them.
    delete second;
    s->add_commod(goods(501), true, true);
    // Slot 1 is the one gap among the four, so 501 goes there although the slots behind it are
    // taken.
    EXPECT_EQ(s->commod_at_slot(1)->id, 501);
    EXPECT_EQ(s->commod_count(), 4);
    // A fifth does not fit: the box, no charge.
    const i32 cash = mall->cash;
    s->add_commod(goods(601), true, true);
    // The log holds exactly one box, so none of the five purchases before it raised one.
    EXPECT_EQ(g_world_log.boxes, std::vector<i32>{1025});
    EXPECT_EQ(mall->cash, cash);
    EXPECT_EQ(s->commod_count(), 4);
}

TEST_F(StoreGoodsTest, ABoutiqueTakesOneGoodsAndShortCashRefuses) {
    cStore* s = place(STORE_BOUTIQUE, 5, 5);
    // One short of the price is the edge at which buying is refused: nothing is stocked and one
    // no-money notice is counted.
    mall->cash = goods(101)->cost - 1;
    s->add_commod(goods(101), true, true);
    EXPECT_EQ(s->commod_count(), 0);
    EXPECT_EQ(g_world_log.no_money, 1);
    // This pays for both goods, so the refusal of 102 can only come from the single slot and not
    // from the cash.
    mall->cash = goods(101)->cost + goods(102)->cost;
    s->add_commod(goods(101), true, true);
    s->add_commod(goods(102), true, true);
    EXPECT_EQ(s->commod_count(), 1);
    EXPECT_EQ(g_world_log.boxes, std::vector<i32>{1025});
    // Removal needs cash too, and 9 is not enough: the goods stay and a second no-money notice is
    // counted. A null argument leaves the choice of goods to the store.
    mall->cash = 9;
    EXPECT_FALSE(s->remove_commod(nullptr));
    EXPECT_EQ(g_world_log.no_money, 2);
    EXPECT_EQ(s->commod_count(), 1);
}

TEST_F(StoreGoodsTest, GoodsBringTheirFixturesByStoreType) {
    // 101 names the fixtures 1, 3 and 7; 201 names 6, 2 and 7.
    struct {
        u8 type;
        std::vector<i32> goods;
        i32 fixture0, fixture1; // catalogue ids, 0 for none
        Vector3 place0;         // (x, z, orientation) of fixture 0 in the store's frame
    } table[] = {
        {STORE_BOUTIQUE, {101}, 3, 1, Vector3(0, 1, 0)},
        {STORE_6X3, {101}, 1, 0, Vector3(5, 1, 0)},
        {STORE_6X3, {101, 201}, 1, 2, Vector3(5, 1, 0)},
        {STORE_3X6, {101}, 1, 0, Vector3(2, 1, 0)},
        {STORE_3X6, {101, 201}, 1, 6, Vector3(2, 1, 0)},
        {STORE_DEPARTMENT, {101, 201}, 7, 0, Vector3(2, 2, 0)},
    };
    // The same goods give different fixtures by store type: 101 alone brings 3 and 1 to a boutique
    // but just 1 to a 6 x 3. Adding 201 fills the second place with its 2 in a 6 x 3 and with its
    // 6 in a 3 x 6. A department store shows 7, which both goods name.
    for (auto& c : table) {
        cStore* s = place(c.type, 5, 5);
        for (i32 id : c.goods) s->add_commod(goods(id), true, false);
        ASSERT_NE(s->fixtures[0], nullptr) << int(c.type);
        EXPECT_EQ(s->fixtures[0]->id, c.fixture0) << int(c.type);
        EXPECT_EQ(s->fixtures[0]->slot_x, static_cast<i32>(c.place0.x));
        // The table packs the place into a vector, so the slot's z sits in the y component.
        EXPECT_EQ(s->fixtures[0]->slot_z, static_cast<i32>(c.place0.y));
        if (c.fixture1) {
            ASSERT_NE(s->fixtures[1], nullptr) << int(c.type);
            EXPECT_EQ(s->fixtures[1]->id, c.fixture1) << int(c.type);
        } else {
            EXPECT_EQ(s->fixtures[1], nullptr) << int(c.type);
        }
        // Removing every goods takes the fixtures away again.
        while (s->goods) {
            // The head is fetched anew on each pass because removal unlinks it. The assert ends
            // the test if a removal is refused, since the loop waits for an empty list.
            cCommod* g = static_cast<cCommod*>(s->goods);
            ASSERT_TRUE(s->remove_commod(g));
            delete g;
        }
        EXPECT_EQ(s->fixtures[0], nullptr) << int(c.type);
        EXPECT_EQ(s->fixtures[1], nullptr) << int(c.type);
        // Unlinking comes before the delete, so the mall's list never holds a freed store.
        s->unlink_from(&mall->stores);
        delete s;
        // Each row builds at (5, 5), so the ground must be walkway without an owner again. Cells 4
        // to 12 cover the 6 x 6 department store at 5 to 10 and a margin around it.
        for (i32 i = 4; i < 13; ++i)
            for (i32 j = 4; j < 13; ++j) {
                cTile* t = map->tile(i, j, 1);
                t->kind = TILE_KIND_WALKWAY;
                t->owner_store = nullptr;
            }
    }
}

TEST_F(StoreGoodsTest, TheFirstGoodsGiveTheWholeDepartmentStackOneLookAndTheLastTakesItAway) {
    cStore* base = place(STORE_DEPARTMENT, 10, 10, 1);
    cStore* up1 = place(STORE_DEPARTMENT, 10, 10, 2);
    cStore* up2 = place(STORE_DEPARTMENT, 10, 10, 3);
    // The stack is tied by ids in both directions: the base lists its upper parts, and each upper
    // part names the base as its parent.
    base->upper[0] = up1->id;
    base->upper[1] = up2->id;
    up1->parent = up2->parent = base->id;
    // The bare floor has to be read before the first goods cover it; the last check compares the
    // middle floor with it.
    cTexture* bare = map->tile(11, 11, 1)->floor_texture;
    const cCommod* t = goods(101);
    // The middle part gets the goods, so the checks cover the spread down to the base as well as
    // up to the top.
    up1->add_commod(t, true, true);
    std::set<cTexture*> floors;
    for (cStore* s : {base, up1, up2}) {
        EXPECT_NE(s->shell_texture, nullptr);
        EXPECT_EQ(s->shell_texture, up1->shell_texture);
        EXPECT_NE(s->front, nullptr);
        for (i32 i = 0; i < 6; ++i)
            for (i32 j = 0; j < 6; ++j) floors.insert(map->tile(10 + i, 10 + j, s->floor)->floor_texture);
    }
    // The set gathers three floors of 36 cells, 108 in all. A single member means one pattern was
    // chosen for the whole stack, not one for each floor or cell.
    ASSERT_EQ(floors.size(), 1u);
    cTexture* laid = *floors.begin();
    bool one_of_its_patterns = false;
    // The goods offer several patterns and the test leaves open which one is laid, so a match with
    // any of them will do.
    for (const char* f : t->floor_tex) one_of_its_patterns = one_of_its_patterns || get_texture(f, 1) == laid;
    EXPECT_TRUE(one_of_its_patterns);
    // The first goods of another upper part of a stocked stack change no look.
    up2->add_commod(goods(201), true, true);
    EXPECT_EQ(map->tile(12, 12, 1)->floor_texture, laid);
    EXPECT_EQ(map->tile(12, 12, 3)->floor_texture, laid);
    // The last goods of a part give that part its bare look back; the others keep theirs.
    cCommod* only = static_cast<cCommod*>(up1->goods);
    // With one goods in the part, null takes that one. Its pointer was kept beforehand because it
    // still has to be deleted.
    EXPECT_TRUE(up1->remove_commod(nullptr));
    delete only;
    EXPECT_EQ(up1->front_style, -1);
    EXPECT_EQ(up1->shell_texture, nullptr);
    EXPECT_EQ(map->tile(12, 12, 1)->floor_texture, laid);
    EXPECT_NE(map->tile(12, 12, 2)->floor_texture, laid);
    EXPECT_EQ(map->tile(12, 12, 2)->floor_texture, bare);
}

TEST_F(StoreGoodsTest, RemovingTheLastGoodsRestoresThePavementFloorAndTheBareFront) {
    // A boutique over outside ground: its cells remember they were pavement.
    for (i32 i = 20; i < 25; ++i)
        for (i32 j = 20; j < 25; ++j) map->tile(i, j, 1)->kind = TILE_KIND_OUTSIDE;
    // The ground must be outside before the store is placed, since the cells' earlier kind is what
    // was_pavement records. The block from 20 to 24 reaches one cell beyond the 3 x 3 store on
    // each side.
    cStore* s = place(STORE_BOUTIQUE, 21, 21);
    EXPECT_EQ(s->was_pavement[0][0], 1);
    EXPECT_EQ(map->tile(21, 21, 1)->floor_texture, get_texture("tiles/floor_02.tex", 1));
    s->add_commod(goods(301), true, true);
    EXPECT_NE(s->front_style, -1);
    cCommod* only = static_cast<cCommod*>(s->goods);
    EXPECT_TRUE(s->remove_commod(nullptr));
    delete only;
    EXPECT_EQ(map->tile(22, 22, 1)->floor_texture, get_texture("tiles/floor_02.tex", 1));
    // A style of -1 means that no front is chosen, yet a front object is still there: the bare
    // one.
    EXPECT_EQ(s->front_style, -1);
    EXPECT_NE(s->front, nullptr);
    EXPECT_EQ(s->fixtures[0], nullptr);
    for (auto& a : s->appeal)
        for (auto& b : a)
            for (f32 v : b) EXPECT_EQ(v, 0.0f);
}

TEST_F(StoreGoodsTest, RemovingGoodsOfAnotherStoreFailsWithoutCharge) {
    cStore* a = place(STORE_BOUTIQUE, 5, 5);
    cStore* b = place(STORE_BOUTIQUE, 15, 5);
    a->add_commod(goods(101), true, false);
    b->add_commod(goods(102), true, false);
    const i32 cash = mall->cash;
    // The goods are on the list of b, so a must refuse before it charges. Cash was read after both
    // purchases, which keeps their cost out of the comparison.
    EXPECT_FALSE(a->remove_commod(static_cast<cCommod*>(b->goods)));
    EXPECT_EQ(mall->cash, cash);
    EXPECT_EQ(a->commod_count(), 1);
}

// Switches for the fake below; each row of the sales table sets both before its sale.
bool g_tech64 = false, g_tech128 = false;
bool fake_tech(i32 category, u32 bits) {
    // The bits are a mask: one asked bit that is switched on is enough for a yes. Categories other
    // than 2 always answer no.
    return category == 2 && (((bits & 64) && g_tech64) || ((bits & 128) && g_tech128));
}

TEST_F(StoreGoodsTest, SalesAddATenthOfTheBasePerTechnologyAndUnknownGoodsSellNothing) {
    g_world_services.is_tech_researched = fake_tech;
    cStore* s = place(STORE_BOUTIQUE, 5, 5);
    // Films, whose tenth has a fraction that the markup drops, and a coffee under 10, whose
    // tenth is nothing.
    cCommod* films = const_cast<cCommod*>(goods(303));
    cCommod* coffee = const_cast<cCommod*>(goods(603));
    const i32 f = films->price, c = coffee->price;
    // These guards keep the rows telling. A price of 25, say, has a tenth of 2 after integer
    // division, so two technologies make it 29, where adding a fifth at once would make it 30. A
    // price ending in 0 would hide that difference.
    ASSERT_TRUE(f > 10 && f % 10 != 0) << f;
    ASSERT_LT(c, 10);
    struct {
        bool t64, t128;
        const cCommod* c;
        i32 price;
    } table[] = {{false, false, films, f},
                 {true, false, films, f + f / 10},
                 {true, true, films, f + 2 * (f / 10)},
                 {true, true, coffee, c}};
    i32 total = 0;
    for (auto& c : table) {
        g_tech64 = c.t64;
        g_tech128 = c.t128;
        EXPECT_EQ(s->record_sale(c.c->id), c.price);
        total += c.price;
    }
    EXPECT_EQ(s->month_sales, total);
    EXPECT_EQ(s->total_items, 4);
    // Minus one asks the store to pick from its own goods, and it has none yet. Failed sales
    // answer 0 and leave the item count at 4.
    EXPECT_EQ(s->record_sale(-1), 0); // no goods
    EXPECT_EQ(s->record_sale(99999), 0);
    EXPECT_EQ(s->total_items, 4);
    s->add_commod(coffee, true, false);
    // Both technologies are still on from the last row, but a tenth of a price under 10 is 0, so
    // the plain price comes back.
    EXPECT_EQ(s->record_sale(-1), c);
}

TEST_F(StoreGoodsTest, AppealFollowsTheWorkedExamples) {
    cCommod neutral, keen;
    neutral.id = keen.id = 9001;
    for (u8& a : neutral.appeal) a = 3;
    for (u8& a : keen.appeal) a = 6;
    // Index 4 is s * 3 + a for s = 1 and a = 1, the pair that the last row reads. The byte holds
    // 253 and must be read as signed to give -3.
    keen.appeal[4] = static_cast<u8>(-3); // signed: a negative liking
    struct {
        u32 rent;
        std::vector<const cCommod*> goods;
        i32 s, a;
        f32 expect[3];
    } table[] = {
        {15, {&neutral}, 0, 0, {0.5f, 1.0f, 0.5f}}, {10, {&neutral}, 1, 2, {1.0f, 0.5f, 0.25f}},
        {40, {&keen}, 0, 1, {0.5f, 1.0f, 2.0f}},    {40, {&keen, &neutral}, 0, 1, {0.125f, 0.5f, 2.0f}},
        {15, {&keen}, 1, 1, {-0.5f, -1.0f, -0.5f}},
    };
    // The rows fit a product over the goods of appeal / 3 times a rent factor that halves with
    // each step from its peak. At rent 40 the factors are 0.25, 0.5 and 1: keen (6 / 3 = 2) gives
    // 0.5, 1 and 2, neutral gives the factors themselves, and together they make 0.125, 0.5 and 2.
    for (auto& c : table) {
        cStore s;
        s.set_type(STORE_DEPARTMENT);
        s.rent = c.rent;
        for (const cCommod* g : c.goods) s.add_commod(g, false, false, false);
        s.rebuild_appeal();
        for (i32 i = 0; i < 3; ++i)
            EXPECT_NEAR(s.appeal[c.s][c.a][i], c.expect[i], 1e-5f) << c.rent << " " << i;
    }
    cStore empty;
    // Without goods the appeal must be 0, not the 1 that an empty product would leave.
    empty.rebuild_appeal();
    EXPECT_EQ(empty.appeal[1][2][2], 0.0f);
}

TEST_F(StoreGoodsTest, FoodStoresAreChosenByTheirFoodLines) {
    EXPECT_EQ(random_food_store(), nullptr);
    cStore* shoes = place(STORE_BOUTIQUE, 5, 5);
    shoes->add_commod(goods(104), true, false);
    EXPECT_EQ(random_food_store(), nullptr);
    cStore* food = place(STORE_6X3, 15, 5);
    food->add_commod(goods(601), true, false);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random_food_store(), food);
    cStore* court = place(STORE_6X3, 25, 5);
    court->add_commod(goods(602), true, false);
    court->add_commod(goods(603), true, false);
    i32 hits = 0;
    for (int i = 0; i < 3000; ++i) hits += random_food_store() == court;
    // Stores are weighted by their food lines, so court has 2 of the 3. An even choice between the
    // two stores would give 0.5, far outside the tolerance.
    EXPECT_NEAR(hits / 3000.0, 2.0 / 3.0, 0.05);
    std::set<cCommod*> seen;
    for (int i = 0; i < 200; ++i) seen.insert(court->random_commod());
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(shoes->random_commod(), shoes->goods);
}

TEST_F(StoreGoodsTest, GoodsAnimateOnlyNearAndInViewAndNotUnderAClosedFloor) {
    cStore* s = place(STORE_BOUTIQUE, 5, 5, 1);
    s->add_commod(goods(101), true, false);
    cCommod* c = static_cast<cCommod*>(s->goods);
    for (i32 k = 0; k < 3; ++k) map->tile(5 + k, 5, 1)->drawn = 1;
    struct {
        f32 distance;
        u8 current_floor;
        bool drawn;
        bool animates;
    } table[] = {
        {50, 1, true, true},   {80, 1, true, false}, {75, 1, true, true},
        {50, 1, false, false}, {50, 2, true, false}, // floor 2 is closed over it
    };
    // The first three rows bracket the distance limit: 75 still animates, 80 does not. Each row
    // that stands still breaks a single condition, so a failure points at its cause.
    for (auto& row : table) {
        map->camera_distance = row.distance;
        map->current_floor = row.current_floor;
        for (i32 k = 0; k < 3; ++k) map->tile(5 + k, 5, 1)->drawn = row.drawn ? 1 : 0;
        const f32 age = c->age, timer = s->timer;
        s->update(0.5f);
        // The store's timer runs on even when the goods stand still.
        EXPECT_FLOAT_EQ(s->timer, timer + 0.5f);
        EXPECT_EQ(c->age > age, row.animates) << row.distance << " " << int(row.current_floor);
    }
    // An opening above (outside ground) leaves it in view.
    map->tile(6, 6, 2)->kind = TILE_KIND_OUTSIDE;
    // The view is that of the last row, which did not animate. Cell (6, 6) is the middle of the 3
    // x 3 store, and one opening over it is enough.
    map->current_floor = 2;
    map->camera_distance = 50;
    for (i32 k = 0; k < 3; ++k) map->tile(5 + k, 5, 1)->drawn = 1;
    const f32 age = c->age;
    s->update(0.5f);
    EXPECT_GT(c->age, age);
}

} // namespace

// The security and crowding ratings and the daily appraisal of the appeal.
#include "construction_fixture.h"

#include <set>
#include <utility>

namespace {

// Pairs of category and bits, matched exactly. The set lives outside the fixture because the
// service hook is a lambda without captures; SetUp empties it, since it outlives a test.
std::set<std::pair<i32, u32>> g_researched;

class Ratings : public cConstructionTest {
  protected:
    void SetUp() override {
        cConstructionTest::SetUp();
        g_researched.clear();
        g_world_services.is_tech_researched = [](i32 c, u32 bits) {
            return g_researched.count({c, bits}) != 0;
        };
    }
    // Sets the count without laying tiles, so a rating can be tested for an area of any size.
    void set_area(i32 n) { map->floor_tiles_built = n; }
};

} // namespace

TEST_F(Ratings, Security) {
    struct Case {
        const char* name;
        i32 area, guards, before;
        std::vector<std::pair<i32, u32>> techs;
        i32 security;
    };
    const std::vector<std::pair<i32, u32>> employee = {{2, 2}, {2, 4}, {2, 8}, {2, 0x8000}, {2, 0x20}};
    std::vector<std::pair<i32, u32>> all = employee;
    all.push_back({1, 0x100});
    // The figures fit one guard to 25 tiles: 2 guards on 100 tiles give 2 x 25 / 100, or 50. The
    // five employee technologies lift that by half to 75. Below 25 tiles the old value stays, cut
    // to 100.
    const Case cases[] = {
        {"small area keeps its value", 24, 5, 40, {}, 40},
        {"small area still clamps", 24, 5, 140, {}, 100},
        {"one guard on 25 tiles", 25, 1, 0, {}, 100},
        {"two guards on 100 tiles", 100, 2, 0, {}, 50},
        {"with the employee technologies", 100, 2, 0, employee, 75},
        {"and the add-on", 100, 2, 0, all, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_area(c.area);
        mall->guards = c.guards;
        mall->security = c.before;
        g_researched = std::set<std::pair<i32, u32>>(c.techs.begin(), c.techs.end());
        mall->update_security_rating();
        EXPECT_EQ(mall->security, c.security);
    }
}

// With no guards, four objects of id 101 make one guard, and 1 x 25 / 100 tiles is 25.
TEST_F(Ratings, CamerasAndSecureEntrancesCountAQuarterGuard) {
    walkway(1, 5, 5, 14, 14); // 100 tiles
    mall->guards = 0;
    for (i32 i = 0; i < 4; ++i) ASSERT_TRUE(place_map_object(map_object(101, 6 + i, 6)));
    mall->update_security_rating();
    EXPECT_EQ(mall->security, 25); // 1 / 4 x 100
}

// No area keeps the old value. The other figures fit four shoppers to a full tile: 200 on 50 tiles
// is 100, 40 is 20.
TEST_F(Ratings, Crowding) {
    mall->crowding = 33;
    set_area(0);
    mall->update_crowding();
    EXPECT_EQ(mall->crowding, 33);
    set_area(50);
    mall->shoppers_inside = 200;
    mall->update_crowding();
    EXPECT_EQ(mall->crowding, 100);
    mall->shoppers_inside = 40;
    mall->update_crowding();
    EXPECT_EQ(mall->crowding, 20);
}

TEST_F(Ratings, AppraisalOfObjectsDirtAndFreshTiles) {
    walkway(1, 5, 5, 34, 14); // 300 fresh tiles
    mall->update_appeal(false);
    EXPECT_EQ(mall->appeal, 30);
    cMapObject* bench = map_object(11, 6, 6); // type 4, appeal 3 in the table
    ASSERT_TRUE(place_map_object(bench));
    bench->appeal = 3;
    map->tile(7, 7, 1)->flags |= TILE_DIRT;
    mall->update_appeal(false);
    EXPECT_EQ(mall->appeal, 30 + 3 - 1);
    EXPECT_EQ(bench->age_days, 0u);
    // Old tiles: a counter of 365 days x 2000 counts one year each.
    for (i32 x = 5; x <= 14; ++x) map->tile(x, 5, 1)->floor_age = 2000 * 365;
    // The ten aged tiles leave 290 fresh ones, worth 29 at one point for ten, and cost one point
    // more for their age. The bench and the dirt count as before.
    mall->update_appeal(false);
    EXPECT_EQ(mall->appeal, 29 + 3 - 1 - 1);
}

TEST_F(Ratings, WearNoticeOncePerAppraisal) {
    walkway(1, 5, 5, 10, 10);
    cMapObject* a = map_object(11, 6, 6);
    cMapObject* b = map_object(12, 7, 7);
    ASSERT_TRUE(place_map_object(a));
    ASSERT_TRUE(place_map_object(b));
    // A call with true adds 2 days: 1822, 1824, 1826. The call that starts from 1824 posts the
    // notice, once for both objects.
    a->age_days = b->age_days = 1822;
    mall->update_appeal(true);
    EXPECT_TRUE(g_world_log.news.empty());
    mall->update_appeal(true);
    EXPECT_EQ(g_world_log.news, std::vector<i32>{1110});
    EXPECT_EQ(a->age_days, 1826u);
    // An odd counter steps over 1824.
    a->age_days = b->age_days = 1823;
    g_world_log.news.clear();
    mall->update_appeal(true);
    EXPECT_TRUE(g_world_log.news.empty());
}

TEST_F(Ratings, GreetersTechnologiesAndUpperFloors) {
    struct Case {
        const char* name;
        i32 greeters, floors;
        std::vector<std::pair<i32, u32>> techs;
        i32 appeal;
    };
    const Case cases[] = {
        {"greeters", 4, 1, {}, 4},
        {"trained greeters", 4, 1, {{2, 0x100}}, 12},
        {"add-ons", 0, 1, {{1, 1}, {1, 2}, {1, 4}, {1, 16}, {1, 32}}, 7},
        {"three floors", 100, 3, {}, 121},
    };
    // Floors are added and not taken away between cases, so the case with three floors has to stay
    // last. Its 121 is 100 raised by a tenth twice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (map->floor_count < c.floors) map->add_floor();
        mall->greeters = c.greeters;
        g_researched = std::set<std::pair<i32, u32>>(c.techs.begin(), c.techs.end());
        mall->update_appeal(false);
        EXPECT_EQ(mall->appeal, c.appeal);
    }
}

// A small mall's first year of money: a mall as a new player builds it at normal difficulty
// (walkway, walls, an entrance, three stores, an atrium, stairs to a second floor, scenery, a
// janitor and a guard, no marketing), built with the placement calls of the build tools and run
// through the game's day order with the invariant check every day. With goods in its stores some
// month shows a profit; the same mall with empty stores loses money every month. And every goods
// is within the purse of a shopper of the highest income.
#include "shoppers_fixture.h"

#include "sim/game_checks.h"
#include "sim/game_clock.h"
#include "sim/game_loop.h"
#include "sim/monthly_statement.h"
#include "world/atrium.h"
#include "world/construction.h"
#include "world/lift.h"
#include "world/lift_tools.h"
#include "world/store_tools.h"

#include "strings/messages_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The new game's starting money at normal difficulty.
constexpr i32 NORMAL_STARTING_MONEY = 30000;
constexpr u32 FRAME_MS = 40;

struct Month {
    i32 month, income, expenses, sales, rent, upkeep, wages, construction;
};

struct Year {
    std::vector<Month> months;
    std::string broken; // the first invariant a day broke, with its date
    i32 visitors = 0;
    i32 cash_at_start = 0, cash_after_building = 0, cash_at_end = 0;
};

class cFirstYearTest : public cHeadlessTest {
  protected:
    void SetUp() override {
        const char* data = std::getenv("QV_DATA_DIR");
        ASSERT_TRUE(data);
        std::filesystem::current_path(data);
        init_base_dirs(nullptr);
        install_game_services();
        // A game without screens: the stairs' question of a floor above is answered yes.
        g_world_services.message_box = [](i32, i32, const char*) { return 1; };
        g_world_services.post_news = [](i32, bool) {};
        s_news.clear();
        g_sim_services.post_news = [](const char*, i32 id, const char*, bool) { s_news.push_back(id); };
        g_sim_services.play_sound = [](const char*) {};
        ASSERT_EQ(load_catalogues(), nullptr);
        ASSERT_EQ(load_sim_tables(), nullptr);
        g_starting_money = NORMAL_STARTING_MONEY;
        g_difficulty = 1;
        g_game_speed = SPEED_NORMAL;
    }
    void TearDown() override {
        finish_game();
        free_sim_tables();
        free_catalogues();
    }

    // The mall, built in its first days as a player would: what costs money is refused when the
    // cash runs short, so that the test fails where the new game's money does not reach.
    void build(cMall& mall, bool with_goods) {
        cMap* map = mall.map;
        map->current_floor = 1;
        // The atrium first: its opening stays free of the floor laid around it.
        cAtrium* atrium = find_atrium_template(1)->clone();
        atrium->set_position(16, 23, 1);
        ASSERT_TRUE(place_atrium(atrium));
        build_floor_area(14, 14, 33, 35, TILE_KIND_WALKWAY);
        map->autowall();
        cEntrance* door = find_entrance_template(1)->clone();
        door->rotation = 1;
        door->set_position(14, 24, 1);
        ASSERT_TRUE(place_entrance(door));
        // A boutique, a store of six by three and a department store along the walls.
        struct Site {
            u8 type, rotation;
            i32 x, z;
            std::vector<i32> goods;
        } sites[] = {{STORE_BOUTIQUE, 0, 16, 15, {102}},
                     {STORE_6X3, 0, 20, 15, {301, 603}},
                     {STORE_DEPARTMENT, 0, 27, 15, {101, 104, 402}}};
        for (const Site& site : sites) {
            cStore* s = new_store(site.type, site.x, site.z, 1, site.rotation);
            ASSERT_TRUE(store_site_ok(s) && place_store(s, true)) << "store of type " << int(site.type);
            if (with_goods)
                for (i32 id : site.goods) s->add_commod(cCommod::find_template(id), true, true);
        }
        // Stairs up to a smaller second floor.
        map->add_floor();
        map->current_floor = 2;
        build_floor_area(27, 24, 33, 35, TILE_KIND_WALKWAY);
        map->autowall();
        map->current_floor = 1;
        cLift* stairs = find_lift_template(1)->clone();
        stairs->set_position(30, 28, 1);
        stairs->compute_access_cells(1);
        ASSERT_TRUE(place_lift(stairs));
        // Scenery: plants, benches and a fountain on the walkway.
        const i32 scenery[][3] = {{41, 17, 22},  {41, 31, 22}, {11, 27, 23}, {11, 27, 34},
                                  {191, 15, 34}, {51, 21, 34}, {192, 32, 34}};
        for (const auto& o : scenery) {
            cMapObject* m = find_map_object_template(o[0])->clone();
            m->set_position(o[1], o[2], 1);
            if (!place_map_object(m)) delete m;
        }
        hire_employee(EMPLOYEE_JANITOR, tile_centre(22, 28, 1));
        hire_employee(EMPLOYEE_GUARD, tile_centre(26, 22, 1));
        map->rebuild_all_rows();
        mall.compute_value();
    }

    // How often the simulation's news of the year told of a sim that lost its way.
    static i32 lost_ways() {
        return static_cast<i32>(std::count_if(s_news.begin(), s_news.end(), [](i32 id) {
            return id == MSG_SHOPPER_NO_ROUTE || id == MSG_EMPLOYEE_NO_ROUTE;
        }));
    }
    static inline std::vector<i32> s_news;

    Year play_first_year(bool with_goods) {
        Year y;
        cMall* mall = start_new_game();
        EXPECT_TRUE(mall);
        if (!mall) return y;
        y.cash_at_start = mall->cash;
        build(*mall, with_goods);
        y.cash_after_building = mall->cash;
        EXPECT_EQ(check_store_doors(*mall), "");
        g_check_game = 1;
        while (g_date->year == 1950 && y.broken.empty()) {
            const GameAdvance day = advance_game(FRAME_MS);
            if (!day.broken.empty())
                y.broken =
                    std::to_string(g_date->month) + "/" + std::to_string(g_date->day) + ": " + day.broken;
        }
        g_check_game = 0;
        for (const cMonthlyStatement* s = mall->statements; s; s = s->next)
            y.months.insert(y.months.begin(), Month{s->month, s->rent + s->sales, s->spending(), s->sales,
                                                    s->rent, s->upkeep, s->wages, s->construction});
        y.visitors = mall->visitors;
        y.cash_at_end = mall->cash;
        return y;
    }

    static void print(const char* what, const Year& y) {
        std::printf("%s: cash %d, after building %d, at the year's end %d; %d visitors\n", what,
                    y.cash_at_start, y.cash_after_building, y.cash_at_end, y.visitors);
        for (const Month& m : y.months)
            std::printf("  month %2d: income %5d (rent %3d, sales %5d)  expenses %5d (upkeep %3d, wages %3d, "
                        "construction %5d)\n",
                        m.month, m.income, m.rent, m.sales, m.expenses, m.upkeep, m.wages, m.construction);
    }
};

TEST_F(cFirstYearTest, StockedStoresTurnAProfitWithinTheFirstYear) {
    const Year y = play_first_year(true);
    print("stocked stores", y);
    EXPECT_EQ(y.broken, "");
    ASSERT_EQ(y.months.size(), 12u);
    EXPECT_GE(y.cash_after_building, 0) << "the new game's money builds the mall";
    i32 profitable = 0;
    for (const Month& m : y.months) profitable += m.income > m.expenses;
    EXPECT_GT(profitable, 0) << "no month of the first year shows a profit";
    EXPECT_GT(y.cash_at_end, y.cash_after_building) << "the year's trading does not pay its way";
    EXPECT_GT(y.visitors, 0);
    // Every store and every cell of both floors can be reached: nobody loses the way.
    EXPECT_EQ(lost_ways(), 0);
}

TEST_F(cFirstYearTest, EmptyStoresLoseMoneyEveryMonth) {
    const Year y = play_first_year(false);
    print("empty stores", y);
    EXPECT_EQ(y.broken, "");
    ASSERT_EQ(y.months.size(), 12u);
    for (const Month& m : y.months) EXPECT_GT(m.expenses, m.income) << "month " << m.month;
}

// Goods priced above what any shopper carries would stand on the shelves unsold. A shopper of the
// highest income passes the price draw of a boutique at its rent always, so only the money decides.
TEST_F(cShoppersTest, EveryGoodsIsWithinTheMoneyOfAShopperOfTheHighestIncome) {
    cStore* store = place(STORE_BOUTIQUE, 10, 10);
    Demographic rich;
    rich.income = 2;
    i32 goods_seen = 0;
    for (cListNode* n = g_commod_catalogue; n; n = n->next, ++goods_seen) {
        const auto* c = static_cast<const cCommod*>(n);
        store->add_commod(c, true, false);
        ASSERT_EQ(store->commod_count(), 1);
        auto* shopper = new cShopper(&rich, 0);
        const i32 money = shopper->money;
        shopper->target_store = store;
        EXPECT_TRUE(shopper->buy_at_store()) << c->name << " at " << c->price << " against " << money;
        delete shopper;
        cCommod* sold = store->commod_at_slot(0);
        ASSERT_TRUE(sold && store->remove_commod(sold));
        delete sold;
    }
    EXPECT_GT(goods_seen, 40);
}

} // namespace

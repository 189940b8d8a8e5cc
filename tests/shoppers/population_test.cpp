// The population: members by error diffusion, arrivals at their pace, the store choice and the
// population's record with its shoppers inline.
#include "shoppers_fixture.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/random.h"
#include "sim/monthly_statement.h"

#include <algorithm>

namespace {

// One population to build: how many of the members are to be male, and the figures for the young,
// the adults and the low and middle incomes. The figures for ages are not plain head counts: with
// young 0 and adults 100 the fourth case expects 1024 adults.
struct DistributeCase {
    i32 males, young, adults, low, middle;
    const char* first_sexes; // 'm' or 'f' of members 0..7
    i32 adults_expected;     // -1: not checked
};

class PopulationDistribute : public cShoppersTest, public ::testing::WithParamInterface<DistributeCase> {};

// Checks the spread as well as the totals. The first eight sexes show that the members are mixed
// from the start: 512 males give m and f in turn, not a block of males followed by females.
TEST_P(PopulationDistribute, FollowsTheShares) {
    const DistributeCase& c = GetParam();
    cPopulation p(c.males, c.young, c.adults, c.low, c.middle);
    std::string sexes;
    for (i32 i = 0; i < 8; ++i) sexes += p.members[i].sex ? 'f' : 'm';
    EXPECT_EQ(sexes, c.first_sexes);
    i32 males = 0, adults = 0;
    for (const Demographic& m : p.members) {
        males += m.sex == 0;
        adults += m.age == 1;
        EXPECT_LE(m.age, 2);
        EXPECT_LE(m.income, 2);
        EXPECT_EQ(m.flags, 0);
    }
    // The total must be exact, with nothing lost to rounding: 502 males begin with the same
    // "mfmfmfmf" as 512, and only this count tells the two apart.
    EXPECT_EQ(males, c.males);
    if (c.adults_expected >= 0) {
        EXPECT_EQ(adults, c.adults_expected);
    }
    EXPECT_GE(p.cursor, 0);
    EXPECT_LT(p.cursor, POPULATION_SIZE);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopulationDistribute,
                         ::testing::Values(DistributeCase{1024, 338, 338, 338, 338, "mmmmmmmm", -1},
                                           DistributeCase{0, 338, 338, 338, 338, "ffffffff", -1},
                                           DistributeCase{512, 338, 338, 338, 338, "mfmfmfmf", -1},
                                           DistributeCase{502, 0, 100, 338, 338, "mfmfmfmf", 1024},
                                           DistributeCase{502, 338, 338, 338, 338, "mfmfmfmf", 338}));

// With all members male, the first nine are neighbours within one sex, so the age cycle shows
// without females in between.
TEST_F(cShoppersTest, YoungAdultSeniorRepeatWithinEachSex) {
    cPopulation p(1024, 338, 338, 338, 338);
    std::string ages;
    for (i32 i = 0; i < 9; ++i) ages += static_cast<char>('0' + p.members[i].age);
    EXPECT_EQ(ages, "012012012");
}

TEST_F(cShoppersTest, NoStoresNoArrivals) {
    // The entrance is there so that the lack of stores alone can keep the shoppers out.
    auto* e = new cEntrance();
    e->append_to(&mall->entrances);
    mall->population = new cPopulation(502, 338, 338, 338, 338);
    mall->population->add_arrivals(100000);
    EXPECT_EQ(g_sims, nullptr);
    EXPECT_EQ(mall->visitors, 0);
}

TEST_F(cShoppersTest, ArrivalsNeedAnEntranceAndAnOpenMall) {
    open_mall();
    mall->population = new cPopulation(502, 338, 338, 338, 338);
    // The list is set aside, not deleted, and put back before the next check. Without an entrance
    // that check would pass whatever event0_active did.
    cListNode* entrances = mall->entrances;
    mall->entrances = nullptr;
    mall->population->spawn_shoppers(500);
    EXPECT_EQ(mall->visitors, 0);
    mall->entrances = entrances;
    mall->event0_active = 1;
    mall->population->spawn_shoppers(500);
    EXPECT_EQ(mall->visitors, 0);
    mall->event0_active = 0;
    // Each attempt moves the cursor on by one member and wraps at the end of the array. At 100 ms
    // an attempt, 250 ms make two, and the rest waits in arrivals for the next call.
    const i32 cursor = mall->population->cursor;
    mall->population->add_arrivals(250); // two attempts, 50 ms kept
    EXPECT_EQ(mall->population->cursor, (cursor + 2) % POPULATION_SIZE);
    EXPECT_EQ(mall->population->arrivals, 50);
}

// A new game with the default population and two stores: shoppers arrive, buy, remember the
// stores, leave and are removed, and the sales reach the month's statement.
TEST_F(cShoppersTest, ShoppersArriveBuyLeaveAndTheSalesReachTheStatement) {
    open_mall();
    for (cStore* s : stores)
        for (auto& a : s->appeal)
            for (auto& b : a)
                for (f32& v : b) v = 30; // shoppers come and are tempted often
    const auto d = DEFAULT_POPULATION;
    mall->population = new cPopulation(d.males, d.young, d.adults, d.low, d.middle);
    mall->appeal = 100;
    i32 most = 0, remembered = 0;
    for (i32 i = 0; i < 3000; ++i) {
        run(1);
        most = std::max(most, count_sims<cShopper>());
        // Counts sightings, not shoppers: one who remembers a store is counted again every frame,
        // so only a total above zero means anything.
        for (cListNode* n = g_sims; n; n = n->next)
            if (auto* s = dynamic_cast<cShopper*>(static_cast<cSim*>(n)); s && s->recent_count > 0)
                ++remembered;
        // Three tallies of the same people must agree after every frame: the mall's counter, the
        // live shoppers in g_sims and the population's own count. Stopping at once shows the first
        // frame where they part.
        ASSERT_EQ(mall->shoppers_inside, count_sims<cShopper>());
        ASSERT_EQ(mall->population->count_in_mall(), mall->shoppers_inside);
    }
    EXPECT_GT(mall->visitors, 50);
    EXPECT_GT(most, 5);
    EXPECT_GT(remembered, 0);
    // More visitors came than are inside: the others left and were removed.
    EXPECT_LT(count_sims<cShopper>(), mall->visitors);
    // Taken before end_month(), which sets month_sales back to zero. Each store's part is cut to a
    // whole number before it is added: at a share of 0.5, two stores with sales of 5 give 2 + 2 =
    // 4, not 5.
    i32 income = 0, items = 0;
    for (cStore* s : stores) {
        income += static_cast<i32>(s->share * static_cast<f32>(s->month_sales));
        items += s->month_items;
        EXPECT_GT(s->month_visits, 0);
    }
    EXPECT_GT(items, 0);
    mall->end_month();
    const cMonthlyStatement* st = mall->statements;
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->sales, income);
    EXPECT_GT(st->sales, 0);
    for (cStore* s : stores) EXPECT_EQ(s->month_sales, 0);
}

TEST_F(cShoppersTest, TheThousandthVisitorIsAnnouncedOnce) {
    open_mall();
    mall->population = new cPopulation(502, 338, 338, 338, 338);
    // Starts just short of the mark and runs on past it to 1001, so that a second announcement by
    // a later visitor would be counted too.
    mall->visitors = 998;
    for (i32 i = 0; i < 4000 && mall->visitors < 1001; ++i) run(1);
    ASSERT_GE(mall->visitors, 1001);
    EXPECT_EQ(std::count(s_news.begin(), s_news.end(), 1000), 1);
}

TEST_F(cShoppersTest, PickSkipsRecentStoresAndSpreadsAcceptedDraws) {
    open_mall();
    for (cStore* s : stores)
        for (auto& a : s->appeal)
            for (auto& b : a)
                for (f32& v : b) v = 50;
    Demographic m;
    m.income = 1;
    const u32 recent[1] = {static_cast<u32>(stores[0]->id)};
    for (i32 i = 0; i < 200; ++i) {
        // Total 50 against draws below 4: every draw is accepted and lands on the other store.
        EXPECT_EQ(pick_store_for(&m, 1, recent), stores[1]->id);
    }
}

TEST_F(cShoppersTest, PopulationRecordRoundTripsWithItsShoppers) {
    open_mall();
    mall->population = new cPopulation(502, 338, 338, 338, 338);
    for (i32 i = 0; i < 200; ++i) run(1);
    const i32 inside = mall->shoppers_inside;
    // With nobody inside, the round trip would prove nothing about the shoppers in the record.
    ASSERT_GT(inside, 0);
    const std::string path = scratch("population.bin");
    {
        cBinFile w(path.c_str(), 1);
        EXPECT_EQ(mall->population->save(&w), 0);
    }
    // Empties the mall first, so that the shoppers counted after the load can only have come from
    // the record.
    delete_all_sims();
    EXPECT_EQ(mall->shoppers_inside, 0);
    EXPECT_EQ(mall->population->count_in_mall(), 0);
    cBinFile r(path.c_str(), 0);
    auto* p = new cPopulation(&r, 1540);
    EXPECT_EQ(p->read_failures, 0);
    EXPECT_EQ(r.bytes_left(), 0u);
    // The shoppers read back belong to the new population, so deleting the old one must leave
    // their counts as they are. TearDown() deletes whichever population the mall holds.
    delete mall->population;
    mall->population = p;
    EXPECT_EQ(mall->shoppers_inside, inside);
    EXPECT_EQ(p->count_in_mall(), inside);
    EXPECT_EQ(count_sims<cShopper>(), inside);
}

TEST_F(cShoppersTest, TruncatedPopulationRecordsAreRefused) {
    open_mall();
    mall->population = new cPopulation(502, 338, 338, 338, 338);
    for (i32 i = 0; i < 100; ++i) run(1);
    const std::string path = scratch("population.bin");
    {
        cBinFile w(path.c_str(), 1);
        mall->population->save(&w);
    }
    delete_all_sims();
    for (u32 cut : {0u, 10u, 28u, 100u, 3000u}) {
        cBinFile r(path.c_str(), 0);
        // Lets the reader see only the first cut bytes, from an empty record to one that breaks
        // off after 3000.
        r.set_range(0, cut);
        cPopulation p(&r, 1540);
        EXPECT_GT(p.read_failures, 0) << cut;
        // A cut record may still have created shoppers before the read failed. They refer to
        // members of p, so they must go before p does at the end of this pass.
        delete_all_sims();
    }
}

} // namespace

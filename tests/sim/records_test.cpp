// The simulation's game-state records read back as written, at the version gates.
#include "engine/platform/bin_file.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "sim_fixture.h"
#include "world/mall.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

namespace {

using Records = cSimTest;

TEST_F(Records, StatementRoundTripAndTheRatingFrom1210) {
    cMonthlyStatement s(7, 1952);
    i32* fields[] = {&s.construction,  &s.upkeep, &s.wages, &s.marketing, &s.events, &s.research, &s.other,
                     &s.loan_interest, &s.rent,   &s.sales, &s.cash,      &s.value,  &s.rating,   &s.profit};
    // Every field gets its own multiple of 11, from 11 for construction to 154 for profit, so a
    // value read into the wrong field cannot pass for the right one.
    for (i32 i = 0; i < 14; ++i) *fields[i] = (i + 1) * 11;
    {
        // The block ends the writer's life before the same file is opened for reading.
        cBinFile out(game.file("s.bin").c_str(), 1);
        EXPECT_EQ(s.save(&out), 0u);
    }
    // Both versions read the same bytes. At 1200 the rating stays 0 while profit and value still
    // match, so leaving it out must not shift the other fields.
    for (i32 version : {1540, 1200}) {
        cBinFile in(game.file("s.bin").c_str(), 0);
        cMonthlyStatement r(&in, version);
        EXPECT_FALSE(r.failed());
        EXPECT_EQ(r.month, 7);
        EXPECT_EQ(r.year, 1952);
        EXPECT_EQ(r.profit, s.profit);
        EXPECT_EQ(r.value, s.value);
        EXPECT_EQ(r.rating, version >= 1210 ? s.rating : 0);
    }
    // Ten bytes end inside the record, and the constructor reports this through failed().
    game.write("short.bin", std::string(10, '\1'));
    cBinFile in(game.file("short.bin").c_str(), 0);
    cMonthlyStatement r(&in, 1540);
    EXPECT_TRUE(r.failed());
}

TEST_F(Records, CampaignsAndEventsRoundTripAndOldFilesTakeTheTemplatesName) {
    g_campaign_types = new cMarketingCampaign;
    auto* radio = new cMarketingCampaign;
    radio->name = "Drive-Time Radio";
    radio->medium = MEDIUM_RADIO;
    radio->media_mask = 3;
    // The template that an old record is matched with: such a record has no name or media mask of
    // its own, so both are taken from here.
    g_campaign_types->append(radio);

    cMarketingCampaign c;
    c.name = "Drive-Time Radio";
    c.medium = 1; // stored by old files as the bit's number
    c.cost = 350;
    c.media_mask = 3;
    c.effects[4] = 15;
    c.begin_date = GameDate{5, 31, 1950, 0};
    c.end_date = GameDate{7, 1, 1950, 0};
    cSpecialEvent e;
    e.name = "Kite Festival";
    e.medium = 1;
    e.cost = 4000;
    e.decoration = 60;
    e.set_month(4);
    {
        // The event follows the campaign in one file without a separator, so they must be read
        // back in this order. A save returns 0 on success.
        cBinFile out(game.file("c.bin").c_str(), 1);
        EXPECT_EQ(c.save(&out) + e.save(&out), 0u);
    }
    {
        cBinFile in(game.file("c.bin").c_str(), 0);
        cMarketingCampaign r(&in, 1540, false);
        cSpecialEvent re(&in, 1540);
        EXPECT_FALSE(in.error());
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.effects[4], 15);
        EXPECT_TRUE(same_date(r.end_date, c.end_date));
        EXPECT_EQ(re.decoration, 60);
        // set_month(4) put the beginning on the first day of April.
        EXPECT_TRUE(same_date(re.begin_date, GameDate{4, 1, 1950, 0}));
    }
    // Before 1480 a record holds only the dates, the medium and the cost.
    {
        cBinFile out(game.file("old.bin").c_str(), 1);
        // Eight numbers make a record: month, day and year of the beginning, the same for the end,
        // then medium and cost. The two records differ in the medium, 1 and 9.
        for (i32 v : {5, 31, 1950, 7, 1, 1950, 1, 350}) out.write_dword(v);
        for (i32 v : {5, 31, 1950, 7, 1, 1950, 9, 350}) out.write_dword(v);
    }
    cBinFile in(game.file("old.bin").c_str(), 0);
    cMarketingCampaign old(&in, 1470, false);
    // Name and mask come from the radio template, found by the medium of 1.
    EXPECT_EQ(old.name, "Drive-Time Radio");
    EXPECT_EQ(old.media_mask, 3);
    EXPECT_EQ(old.medium, 1);
    // Reading goes on where the first record stopped. No template has the medium 9, so the name
    // becomes an error text and the mask 0, and the load still yields a campaign.
    cMarketingCampaign unknown(&in, 1470, false);
    EXPECT_EQ(unknown.name, "Error!");
    EXPECT_EQ(unknown.media_mask, 0);
}

TEST_F(Records, LoanAndTechnologyRoundTrip) {
    set_game_date(3, 10, 1950);
    cLoan loan(1000, 0.1f);
    loan.interest_owed = 200;
    cTech t;
    t.id = 3;
    t.category = TECH_EMPLOYEE;
    t.name = "Guard Training I";
    t.text = "Basic training.";
    t.prerequisites[0] = 950;
    t.total_cost = 1500;
    // Work paid beyond the full cost leaves a negative rest, so the sign has to survive the file.
    t.cost_left = -75;
    t.flags = 4 | TECH_UNDER_WAY;
    t.year = 1960;
    {
        cBinFile out(game.file("l.bin").c_str(), 1);
        EXPECT_EQ(loan.save(&out) + t.save(&out), 0u);
    }
    cBinFile in(game.file("l.bin").c_str(), 0);
    cLoan r(&in, 1540);
    EXPECT_EQ(r.amount, 1000);
    EXPECT_FLOAT_EQ(r.rate, 0.1f);
    EXPECT_EQ(r.interest_owed, 200);
    EXPECT_TRUE(same_date(r.begin_date, GameDate{3, 10, 1950, 0}));
    cTech rt;
    EXPECT_EQ(rt.load(&in, 1540), 0u);
    EXPECT_FALSE(in.error());
    EXPECT_EQ(rt.name, t.name);
    EXPECT_EQ(rt.text, t.text);
    // The stored 950 stands for technology 0, and prerequisite() does that translation.
    EXPECT_EQ(rt.prerequisite(0), 0);
    EXPECT_EQ(rt.cost_left, -75);
    EXPECT_EQ(rt.total_cost, 1500);
    EXPECT_EQ(rt.flags, t.flags);
}

} // namespace

namespace {

using WorldQuestions = cSimTest;

TEST_F(WorldQuestions, TheSimulationAnswersTheWorldsQuestions) {
    // The world calls the simulation through these function pointers, which must be filled in
    // before any question is asked.
    ASSERT_NE(g_world_services.count_loans, nullptr);
    mall->add_loan(new cLoan(1000, 0.1f));
    mall->add_loan(new cLoan(1000, 0.1f));
    EXPECT_EQ(g_world_services.count_loans(mall), 2);
    cTech t;
    t.id = 0;
    t.year = 1960;
    t.flags = TECH_RESEARCHED;
    t.total_cost = 1;
    g_techs.push_back(t);
    i32 year = 0;
    bool researched = false;
    EXPECT_TRUE(g_world_services.find_tech(0, &year, &researched));
    EXPECT_EQ(year, 1960);
    EXPECT_TRUE(researched);
    // No technology has the id 5, and the answer says so by returning false.
    EXPECT_FALSE(g_world_services.find_tech(5, &year, &researched));
    set_game_date(7, 4, 1953);
    i32 m = 0, d = 0, y = 0;
    g_world_services.current_date(&m, &d, &y);
    // Packs the date into one number: 7 x 10000 + 4 x 100 + 53 = 70453.
    EXPECT_EQ(m * 10000 + d * 100 + y % 100, 70453);
}

TEST_F(WorldQuestions, ReplacingTheBookedEventsStopsOneNoLongerBooked) {
    auto* e = new cSpecialEvent;
    e->medium = 2;
    e->set_month(3);
    mall->add_event(e);
    // Set by hand as if the events of both bits were running. The new list books just the one with
    // bit 4, so bit 2 has to go while bit 4 stays.
    mall->event_mask = 2 | 4;
    auto* kept = new cSpecialEvent;
    kept->medium = 4;
    kept->set_month(5);
    mall->replace_events(kept);
    EXPECT_EQ(mall->event_mask, 4u);
    ASSERT_NE(mall->events, nullptr);
    EXPECT_EQ(mall->events->medium, 4);
    EXPECT_EQ(mall->events->next, nullptr);
}

} // namespace

// Marketing campaigns: their month, their effect, their end and what the screen may offer.
#include "sim/game_date.h"
#include "sim/marketing.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/tech.h"
#include "sim_fixture.h"
#include "world/mall.h"

#include <gtest/gtest.h>

namespace {

using Campaigns = cSimTest;

// The campaign has no period yet; a test that depends on its end sets one itself. The caller owns
// it until the mall links it.
cMarketingCampaign* campaign(i32 medium, i32 cost, i32 effect0 = 0) {
    auto* c = new cMarketingCampaign;
    c->name = "Test";
    c->medium = medium;
    c->media_mask = medium;
    c->cost = cost;
    c->effects[0] = effect0;
    return c;
}

// The end is the same day number one month on, and days past that month's end run over into the
// next. January 31 becomes February 31, which is March 3 in 1950 and March 2 in the leap year
// 1952. December wraps into January of the next year.
TEST(CampaignPeriod, EndsOnTheSameDayNextMonthBroughtIntoTheCalendar) {
    struct Case {
        GameDate bought, ends;
    } cases[] = {
        {{1, 31, 1950}, {3, 3, 1950}},   {{1, 31, 1952}, {3, 2, 1952}},   {{1, 29, 1952}, {2, 29, 1952}},
        {{1, 29, 1950}, {3, 1, 1950}},   {{3, 31, 1950}, {5, 1, 1950}},   {{5, 31, 1950}, {7, 1, 1950}},
        {{12, 15, 1950}, {1, 15, 1951}}, {{12, 31, 1950}, {1, 31, 1951}}, {{6, 30, 1950}, {7, 30, 1950}},
    };
    for (const Case& c : cases) {
        cMarketingCampaign m;
        m.set_period(&c.bought);
        EXPECT_TRUE(same_date(m.begin_date, c.bought));
        EXPECT_TRUE(same_date(m.end_date, c.ends))
            << c.bought.month << "/" << c.bought.day << " -> " << m.end_date.month << "/" << m.end_date.day;
    }
}

// The match is case-sensitive, and a word that is not a keyword gives MEDIUM_NONE.
TEST(CampaignMedia, KeywordsAreExact) {
    EXPECT_EQ(media_from_keyword("TELEVISION"), MEDIUM_TELEVISION);
    EXPECT_EQ(media_from_keyword("INTERNET"), MEDIUM_INTERNET);
    EXPECT_EQ(media_from_keyword("Radio"), MEDIUM_NONE);
    EXPECT_EQ(media_from_keyword(""), MEDIUM_NONE);
}

TEST_F(Campaigns, AddingMasksTheMediumAndAPlaceholderIsNeitherLinkedNorMasked) {
    auto* none = campaign(MEDIUM_NONE, 10);
    EXPECT_EQ(mall->add_campaign(none), none);
    EXPECT_EQ(mall->campaigns, nullptr);
    // The mall did not link it, so it still belongs to the test, although add_campaign returned
    // it.
    delete none;
    mall->add_campaign(campaign(MEDIUM_RADIO, 10));
    mall->add_campaign(campaign(MEDIUM_MAIL, 10));
    EXPECT_EQ(mall->campaign_mask, static_cast<u32>(MEDIUM_RADIO | MEDIUM_MAIL));
    // New campaigns go in at the head, so the radio one, added first, is now second.
    cMarketingCampaign* radio = mall->campaigns->next;
    mall->remove_campaign(radio);
    // Removing only unlinks the campaign and clears its bit from the mask; freeing it is left to
    // the caller.
    delete radio;
    EXPECT_EQ(mall->campaign_mask, static_cast<u32>(MEDIUM_MAIL));
}

// Effects are percentages that are added before they are applied: 1 + (20 + 30) / 100 = 1.5, where
// multiplying them one by one would give 1.56. The first argument picks the effect, so 1 finds
// nothing and stays at 1.0. The researched employee tech then lifts 1.5 to 7.5, five times as
// much.
TEST_F(Campaigns, TheMultiplierSumsTheRunningEffects) {
    EXPECT_FLOAT_EQ(mall->campaign_multiplier(0, 0), 1.0f);
    mall->add_campaign(campaign(MEDIUM_RADIO, 10, 20));
    mall->add_campaign(campaign(MEDIUM_MAIL, 10, 30));
    EXPECT_FLOAT_EQ(mall->campaign_multiplier(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(mall->campaign_multiplier(1, 0), 1.0f);
    cTech t;
    t.category = TECH_EMPLOYEE;
    t.flags = 16 | TECH_RESEARCHED;
    t.total_cost = 1;
    g_techs.push_back(t);
    EXPECT_FLOAT_EQ(mall->campaign_multiplier(0, 0), 7.5f);
}

// The price is taken on weekly days only, with nothing extra at the start: four weeks at 100 make
// 400. The tick that reaches the end date unlinks the campaign, frees its medium and posts item
// 1029.
TEST_F(Campaigns, ChargedWeeklyAndEndedOnTheirEndDateWithNews) {
    set_game_date(1, 3, 1950);
    mall->add_campaign(campaign(MEDIUM_RADIO, 100));
    mall->campaigns->set_period(g_date);
    days(31); // to 3 February
    EXPECT_EQ(mall->campaigns, nullptr);
    EXPECT_EQ(mall->campaign_mask, 0u);
    EXPECT_EQ(g_recorder.ids(), (std::vector<i32>{1029}));
    // Weeks of 8, 15, 22 and 29 January.
    ASSERT_NE(mall->statements, nullptr);
    EXPECT_EQ(mall->statements->marketing, 400);
}

// The end date has to be compared as reached or passed. A test for the exact day would never match
// a date of 1949 in 1950, and the campaign would run on for good.
TEST_F(Campaigns, ACampaignWhoseEndDateIsAlreadyPastEndsAtOnce) {
    set_game_date(6, 1, 1950);
    cMarketingCampaign* c = campaign(MEDIUM_TELEVISION, 100);
    c->begin_date = GameDate{1, 1, 1949, 0};
    c->end_date = GameDate{2, 1, 1949, 0};
    mall->add_campaign(c);
    mall->new_day();
    EXPECT_EQ(mall->campaigns, nullptr);
}

TEST_F(Campaigns, OfferedTypesSkipUnofferedBusyAndUnresearchedInternet) {
    free_campaign_types();
    // The list begins with a blank node that is not offered itself, so the first real type is at
    // next. Types keep the order in which they are appended.
    g_campaign_types = new cMarketingCampaign;
    g_campaign_types->append(campaign(MEDIUM_RADIO, 10));
    auto* hidden = campaign(MEDIUM_MAIL, 10);
    hidden->media_mask = 0;
    g_campaign_types->append(hidden);
    g_campaign_types->append(campaign(MEDIUM_INTERNET, 10));
    auto names = [&] {
        std::vector<i32> media;
        for (cMarketingCampaign* t : offered_campaign_types(*mall)) media.push_back(t->medium);
        return media;
    };
    EXPECT_EQ(names(), (std::vector<i32>{MEDIUM_RADIO}));
    cTech t;
    t.category = TECH_MARKETING;
    t.flags = TECH_MARKETING_INTERNET | TECH_RESEARCHED;
    t.total_cost = 1;
    g_techs.push_back(t);
    EXPECT_EQ(names(), (std::vector<i32>{MEDIUM_RADIO, MEDIUM_INTERNET}));
    // Buying the radio type makes its medium busy, which takes it off the offer while the campaign
    // runs.
    buy_campaign(*mall, g_campaign_types->next);
    EXPECT_EQ(names(), (std::vector<i32>{MEDIUM_INTERNET}));
}

// The radio bit must go with the old list, so the mask is built anew from the campaigns handed in.
// Each goes in at the head, which is why television, last in the list, comes first afterwards. A
// null list leaves the mall with none.
TEST_F(Campaigns, ReplacingRebuildsTheMaskFromTheNewList) {
    mall->add_campaign(campaign(MEDIUM_RADIO, 10));
    cMarketingCampaign* list = campaign(MEDIUM_MAIL, 10);
    list->next = campaign(MEDIUM_TELEVISION, 10);
    // The list is linked by hand here, so both directions have to be set.
    list->next->prev = list;
    mall->replace_campaigns(list);
    EXPECT_EQ(mall->campaign_mask, static_cast<u32>(MEDIUM_MAIL | MEDIUM_TELEVISION));
    EXPECT_EQ(mall->campaigns->medium, MEDIUM_TELEVISION); // the order reverses
    mall->replace_campaigns(nullptr);
    EXPECT_EQ(mall->campaigns, nullptr);
}

} // namespace

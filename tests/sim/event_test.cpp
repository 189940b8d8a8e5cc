// Special events: their months, their yearly start and end, their cost and the atriums.
#include "sim/game_date.h"
#include "sim/marketing.h"
#include "sim/monthly_statement.h"
#include "sim/special_event.h"
#include "sim_fixture.h"
#include "world/atrium.h"
#include "world/mall.h"

#include <gtest/gtest.h>

namespace {

using Events = cSimTest;

// The event's own bit goes into medium, while media_mask holds the research it requires. Its dates
// run from the first of the given month to the first of the next, and the decoration is an atrium
// catalogue id.
cSpecialEvent* event(i32 bit, i32 cost, i32 month) {
    auto* e = new cSpecialEvent;
    e->name = "Test";
    e->medium = bit;
    e->media_mask = EVENT_NO_REQUIREMENT;
    e->cost = cost;
    e->decoration = 60;
    e->set_month(month);
    return e;
}

// Each keyword must give its bit, and the months are gathered into a list so that one too many
// fails as well as one missing. An unknown word gives -1, which has every bit set: a bare mask
// test would allow it in all twelve months, so it has to be refused by itself.
TEST(EventKinds, KeywordsAndTheirMonths) {
    struct Case {
        const char* word;
        i32 bit;
        std::vector<i32> months;
    } cases[] = {
        {"KITES", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"SNOWMOBILE", 8, {1, 2}},
        {"SLEIGHRIDE", 32, {1, 2, 12}},
        {"THANKSGIVING", 64, {11}},
        {"ST_PATRICKS", 2048, {3}},
        {"JULY_FOURTH", 4096, {7}},
        {"HALLOWEEN", 8192, {10}},
        {"HAY_MAZE", 16384, {8, 9, 10}},
        {"SPRING", 0x10000, {3, 4, 5}},
        {"SUMMER", 0x20000, {6, 7, 8}},
        {"FALL", 0x40000, {9, 10, 11}},
        {"WINTER", 0x80000, {1, 2, 12}},
        {"CHRISTMAS1", 0x100000, {12}},
        {"BAND_PROMO", 32768, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"kites", -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(event_from_keyword(c.word), c.bit) << c.word;
        std::vector<i32> months;
        for (i32 m = 1; m <= 12; ++m)
            if (event_allowed_in_month(c.bit, m)) months.push_back(m);
        EXPECT_EQ(months, c.months) << c.word;
    }
    EXPECT_FALSE(event_allowed_in_month(0x200000, 1));
}

// The start is charged after the old month is closed, the reverse of the weekly campaign charges:
// the tick into 1 March leaves February's statement at 0 and puts the 5000 into March's. The event
// stays in the list when it ends, which is what lets it start again the next year.
TEST_F(Events, ABookedEventStartsAndEndsEveryYearAndIsChargedEachTime) {
    mall->cash = 100000;
    set_game_date(2, 10, 1950);
    mall->add_event(event(2, 5000, 3));
    days(19); // 1 March
    EXPECT_TRUE(same_date(*g_date, GameDate{3, 1, 1950, 0}));
    EXPECT_EQ(mall->event_mask, 2u);
    EXPECT_EQ(mall->events_this_year, 2u);
    EXPECT_EQ(g_recorder.ids(), (std::vector<i32>{1030}));
    days(31); // 1 April
    EXPECT_EQ(mall->event_mask, 0u);
    EXPECT_EQ(g_recorder.ids(), (std::vector<i32>{1030, 1031}));
    ASSERT_NE(mall->events, nullptr); // still booked
    // March's statement exists only once the tick into April has written it.
    EXPECT_EQ(mall->find_statement(3, 1950)->events, 5000);
    set_game_date(2, 28, 1951);
    mall->new_day();
    EXPECT_EQ(mall->event_mask, 2u);
    EXPECT_EQ(mall->events_this_year, 2u);
    EXPECT_EQ(mall->find_statement(2, 1951)->events, 0);
    days(31);
    EXPECT_EQ(mall->find_statement(3, 1951)->events, 5000);
}

// The end date lies in the next year, on 1 January 1951. That one tick has to both end the event
// and clear the year's record of events.
TEST_F(Events, ADecemberEventEndsOnTheFirstOfJanuaryAndTheYearForgetsIt) {
    mall->cash = 100000;
    set_game_date(11, 30, 1950);
    mall->add_event(event(0x100000, 100, 12));
    mall->new_day();
    EXPECT_EQ(mall->event_mask, 0x100000u);
    set_game_date(12, 31, 1950);
    mall->new_day();
    EXPECT_EQ(mall->event_mask, 0u);
    EXPECT_EQ(mall->events_this_year, 0u);
}

// Cash of 999 falls one short of the cost. The daily tick tries a start only on the event's first
// day, so the 5000 that arrives for 2 March is too late, and no news tells of the skipped event.
TEST_F(Events, AnEventTheCashCannotCoverIsSkippedSilentlyForTheYear) {
    mall->cash = 999;
    set_game_date(2, 28, 1950);
    mall->add_event(event(4, 1000, 3));
    mall->new_day();
    EXPECT_EQ(mall->event_mask, 0u);
    EXPECT_TRUE(g_recorder.ids().empty());
    mall->cash = 5000;
    mall->new_day(); // 2 March: not its first day
    EXPECT_EQ(mall->event_mask, 0u);
}

// event_running answers here for events that are booked but have not begun, as no day is run. It
// must compare the event's own bit and not the requirement: the kites have bit 1 and require 2, so
// asking for 2 has to give false.
TEST_F(Events, BookedEventsAreKnownByTheirOwnBits) {
    auto* spring = event(0x10000, 100, 4);
    spring->media_mask = EVENT_NO_REQUIREMENT; // the requirement mask shares the SPRING bit
    mall->add_event(spring);
    EXPECT_TRUE(mall->event_running(0x10000));
    EXPECT_FALSE(mall->event_running(0x20000));
    auto* kites = event(1, 100, 5);
    kites->media_mask = 2; // needs MARKETING research bit 2
    mall->add_event(kites);
    EXPECT_TRUE(mall->event_running(1));
    EXPECT_FALSE(mall->event_running(2));
}

TEST_F(Events, AnAtriumPlacedDuringARunningEventJoinsItAtNoCharge) {
    mall->cash = 10000;
    set_game_date(2, 28, 1950);
    mall->add_event(event(2, 3000, 3));
    mall->new_day();
    ASSERT_EQ(mall->event_mask, 2u);
    // The cash is read after the start, with the 3000 already taken, so a further charge for
    // either atrium would show.
    const i32 cash = mall->cash;
    on_atrium_placed(*mall);
    on_atrium_placed(*mall);
    EXPECT_EQ(mall->cash, cash);
}

// Placing an atrium gives an event of the current month another chance to start, which the daily
// tick does not. With 100 in hand nothing happens; with 5000 the cost leaves 2000 and the mask bit
// is set. That bit is what keeps the next atrium from paying again.
TEST_F(Events, AnAtriumPlacedDuringAnUnaffordableEventStartsItOnlyWhenTheCashCovers) {
    mall->cash = 100;
    set_game_date(2, 28, 1950);
    mall->add_event(event(2, 3000, 3));
    mall->new_day(); // could not start
    on_atrium_placed(*mall);
    EXPECT_EQ(mall->cash, 100);
    EXPECT_EQ(mall->event_mask, 0u);
    mall->cash = 5000;
    on_atrium_placed(*mall);
    EXPECT_EQ(mall->cash, 2000);
    EXPECT_EQ(mall->event_mask, 2u);
    on_atrium_placed(*mall); // a second atrium: already paid
    EXPECT_EQ(mall->cash, 2000);
}

// Booking finds the type by name and takes the month from the caller, so the January type runs
// from 1 July to 1 August. The cost waits until the event starts. An unknown name books nothing
// and returns null.
TEST_F(Events, BookingMovesNoMoneyAndHidesTheBookedType) {
    free_event_types();
    g_event_types = new cSpecialEvent;
    auto* t = event(16, 700, 1);
    t->name = "Dog Show";
    g_event_types->append(t);
    EXPECT_EQ(offered_event_types(*mall).size(), 1u);
    const i32 cash = mall->cash;
    cSpecialEvent* e = book_event(*mall, "Dog Show", 7);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(mall->cash, cash);
    EXPECT_TRUE(same_date(e->begin_date, GameDate{7, 1, 1950, 0}));
    EXPECT_TRUE(same_date(e->end_date, GameDate{8, 1, 1950, 0}));
    EXPECT_TRUE(offered_event_types(*mall).empty());
    EXPECT_EQ(event_month_colour(*mall, 7, nullptr, false), MONTH_BOOKED);
    EXPECT_EQ(event_month_colour(*mall, 8, "Dog Show", true), MONTH_ALLOWED);
    EXPECT_EQ(event_month_colour(*mall, 8, "Dog Show", false), MONTH_CLOSED);
    EXPECT_EQ(book_event(*mall, "No Such Show", 7), nullptr);
}

TEST_F(Events, RunningEventsDecorateEveryAtriumAndTheirEndRestoresTheCentrepieces) {
    // Ids 50 to 52 are the centrepieces an atrium shows between events, and 60 is the decoration
    // of the test event.
    for (i32 id : {50, 51, 52, 60}) {
        auto* t = new cAtrium;
        t->id = id;
        cAtrium::add_to_catalogue(t);
    }
    cAtrium* atriums[2];
    for (cAtrium*& a : atriums) {
        a = new cAtrium;
        a->id = 1;
        a->append_to(&mall->atriums);
    }
    mall->cash = 100000;
    set_game_date(4, 30, 1950);
    mall->add_event(event(1, 1000, 5)); // decoration 60
    mall->new_day();
    for (cAtrium* a : atriums) {
        ASSERT_NE(a->decoration, nullptr);
        EXPECT_EQ(a->decoration->id, 60);
    }
    set_game_date(5, 31, 1950);
    mall->new_day();
    for (cAtrium* a : atriums) {
        ASSERT_NE(a->decoration, nullptr);
        // Any of the three centrepieces may come back, so the range is checked and not one id.
        EXPECT_GE(a->decoration->id, 50); // a centrepiece again
        EXPECT_LE(a->decoration->id, 52);
    }
    // An atrium placed during next year's event joins it without a charge.
    set_game_date(4, 30, 1951);
    mall->new_day();
    auto* late = new cAtrium;
    // The atrium has to be in the mall's list before the call, since on_atrium_placed is given
    // only the mall and finds the atriums through it.
    late->append_to(&mall->atriums);
    const i32 cash = mall->cash;
    on_atrium_placed(*mall);
    EXPECT_EQ(mall->cash, cash);
    ASSERT_NE(late->decoration, nullptr);
    EXPECT_EQ(late->decoration->id, 60);
}

} // namespace

// The marketing screen over the demo mall with the built campaign and event tables: buying and
// stopping (no spending counted before a week is charged), the duration control's months,
// booking clicks on the calendar, the month colours, the atrium notice, and Cancel.
#include "game_fixture.h"
#include "engine/platform/colour.h"
#include "gui/list_box.h"
#include "screens/ads_dialog.h"
#include "screens/dialog_registry.h"
#include "sim/marketing.h"
#include "sim/marketing_campaign.h"
#include "sim/special_event.h"
#include "strings/messages_ids.h"
#include "world/world_globals.h"

#include "dialogs/econ/ads.h"

#include <array>
#include <string>
#include <vector>

namespace {

class AdsDialog : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(load_campaign_types());
        ASSERT_TRUE(load_event_types());
        g_world_log = WorldServiceLog{};
        *g_date = GameDate{1, 31, 1950, 0};
        g_month_marketing = 0;
    }
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        free_ads_state();
        if (g_mall) {
            g_mall->replace_campaigns(nullptr);
            g_mall->replace_events(nullptr);
        }
        free_event_types();
        free_campaign_types();
        cGameTest::TearDown();
    }
    void open() {
        dialog = new_dialog(dialog_row(DIALOG_ADS));
        copy_ads_state();
        g_ads_cancelled = 0;
        ASSERT_TRUE(adsProc(dialog, GWM_INIT, 0, 0));
    }
    bool select(i32 id) { return adsProc(dialog, GWM_SELECT, id, 0); }
    std::vector<std::string> rows(i32 list_id) {
        std::vector<std::string> out;
        cListBox* l = dialog->list(list_id);
        for (i32 i = 0; l && i < l->item_count; ++i) out.push_back(l->item_text(i));
        return out;
    }
    // Chooses the row with that text; false when the list has none.
    bool choose(i32 list_id, const std::string& text) {
        const std::vector<std::string> r = rows(list_id);
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i] == text) return dialog->set_value(list_id, static_cast<i32>(i));
        return false;
    }
    std::vector<std::string> running() const {
        std::vector<std::string> out;
        for (const cMarketingCampaign* c = mall->campaigns; c; c = c->next) out.push_back(c->name);
        return out;
    }
    std::vector<std::string> booked() const {
        std::vector<std::string> out;
        for (const cMarketingCampaign* e = mall->events; e; e = e->next)
            out.push_back(e->name + "@" + std::to_string(e->begin_date.month));
        return out;
    }
    bool click_month(i32 month) {
        const Rect& r = dialog->get_child(ADS_JANUARY_SLOT + month - 1)->screen_rect;
        return adsProc(dialog, GWM_LBUTTONDOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void pick_up(const std::string& name) {
        ASSERT_TRUE(choose(ADS_EVENT_TYPES, name)) << name;
        ASSERT_TRUE(select(ADS_PICK_EVENT));
    }
    Vector3 label_colour(i32 month) { return dialog->get_child(ADS_JANUARY + month - 1)->text_colour; }
    cDialog* dialog = nullptr;
};

bool same(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(AdsDialog, BuyingRunsTheCampaignWithoutCountingSpendingAndHidesItsMedium) {
    set_cash(50000);
    open();
    ASSERT_FALSE(rows(ADS_CAMPAIGN_TYPES).empty());
    EXPECT_TRUE(select(ADS_BUY)); // nothing chosen: nothing bought
    EXPECT_TRUE(running().empty());
    ASSERT_TRUE(choose(ADS_CAMPAIGN_TYPES, "Evening TV Spots"));
    EXPECT_TRUE(select(ADS_BUY));
    EXPECT_EQ(running(), (std::vector<std::string>{"Evening TV Spots"}));
    EXPECT_EQ(g_world_log.news, (std::vector<i32>{MSG_CAMPAIGN_STARTED}));
    // No money moves and no spending is counted until the week charges it.
    EXPECT_EQ(mall->cash, 50000);
    EXPECT_EQ(g_month_marketing, 0);
    // Neither television type is offered while one runs; the running list shows it.
    for (const std::string& t : rows(ADS_CAMPAIGN_TYPES)) {
        EXPECT_NE(t, "Evening TV Spots");
        EXPECT_NE(t, "Saturday Cartoon Breaks");
    }
    EXPECT_EQ(rows(ADS_RUNNING), (std::vector<std::string>{"Evening TV Spots"}));
    const cMarketingCampaign* c = mall->campaigns;
    EXPECT_EQ((std::vector<i32>{c->begin_date.month, c->begin_date.day, c->end_date.month, c->end_date.day}),
              (std::vector<i32>{1, 31, 3, 3}));
    // Stopping offers both types again at once.
    dialog->set_value(ADS_RUNNING, 0);
    EXPECT_TRUE(select(ADS_STOP));
    EXPECT_TRUE(running().empty());
    EXPECT_EQ(g_world_log.news, (std::vector<i32>{MSG_CAMPAIGN_STARTED, MSG_CAMPAIGN_ENDED}));
    EXPECT_TRUE(choose(ADS_CAMPAIGN_TYPES, "Evening TV Spots"));
    EXPECT_TRUE(choose(ADS_CAMPAIGN_TYPES, "Saturday Cartoon Breaks"));
    EXPECT_EQ(mall->campaign_mask, 0u);
    // A type that shares its medium with an earlier one is bought as itself and listed so.
    ASSERT_TRUE(choose(ADS_CAMPAIGN_TYPES, "Saturday Cartoon Breaks"));
    EXPECT_TRUE(select(ADS_BUY));
    EXPECT_EQ(running(), (std::vector<std::string>{"Saturday Cartoon Breaks"}));
    EXPECT_EQ(rows(ADS_RUNNING), (std::vector<std::string>{"Saturday Cartoon Breaks"}));
    EXPECT_EQ(mall->campaigns->cost, 600);
}

TEST_F(AdsDialog, TheDurationControlCountsTheMonthsAfterTheFirst) {
    const struct {
        GameDate bought;
        i32 shown;     // the control's value once the campaign is chosen
        i32 set;       // then set to this
        GameDate ends; // gives this end
    } cases[] = {
        {{1, 31, 1950, 0}, 1, 0, {2, 3, 1950, 0}},   // ends 3 March: 31 February moved on
        {{12, 15, 1950, 0}, 0, 1, {2, 15, 1951, 0}}, // past December: + 11
        {{11, 15, 1950, 0}, 0, 2, {2, 15, 1951, 0}}, // into the next year
        {{3, 31, 1950, 0}, 1, 2, {6, 1, 1950, 0}},   // ends 1 May; the end day stays
        {{6, 10, 1950, 0}, 0, 11, {6, 10, 1951, 0}}, // the longest the control allows
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bought.month) + "/" + std::to_string(c.bought.day));
        mall->replace_campaigns(nullptr);
        *g_date = c.bought;
        fill_marketing_lists(dialog);
        ASSERT_TRUE(choose(ADS_CAMPAIGN_TYPES, "Drive-Time Radio"));
        ASSERT_TRUE(select(ADS_BUY));
        dialog->set_value(ADS_RUNNING, 0);
        EXPECT_TRUE(adsProc(dialog, GWM_CHANGED, ADS_RUNNING, 0));
        EXPECT_EQ(dialog->value(ADS_DURATION), c.shown);
        EXPECT_TRUE(adsProc(dialog, GWM_CHANGED, ADS_DURATION, c.set));
        const GameDate& end = mall->campaigns->end_date;
        EXPECT_EQ((std::vector<i32>{end.month, end.day, end.year}),
                  (std::vector<i32>{c.ends.month, c.ends.day, c.ends.year}));
        EXPECT_TRUE(adsProc(dialog, GWM_CHANGED, ADS_RUNNING, 0));
        EXPECT_EQ(dialog->value(ADS_DURATION), campaign_duration_value(*mall->campaigns));
    }
    // With no running campaign chosen the control reads 0 and a change does nothing.
    mall->replace_campaigns(nullptr);
    fill_marketing_lists(dialog);
    EXPECT_TRUE(adsProc(dialog, GWM_CHANGED, ADS_RUNNING, -1));
    EXPECT_EQ(dialog->value(ADS_DURATION), 0);
    EXPECT_TRUE(adsProc(dialog, GWM_CHANGED, ADS_DURATION, 3));
    EXPECT_FALSE(adsProc(dialog, GWM_CHANGED, ADS_OK, 3));
}

TEST_F(AdsDialog, ClicksOnTheCalendarBookReplaceOrCancelUnlessTheEventRuns) {
    open();
    // Nothing in hand, nothing booked: nothing happens.
    EXPECT_TRUE(click_month(3));
    EXPECT_TRUE(booked().empty());
    // An event in hand on a month it may not be held: nothing, and it stays in hand.
    pick_up("Winter Wonderland");
    EXPECT_TRUE(click_month(7));
    EXPECT_TRUE(booked().empty());
    EXPECT_TRUE(g_ads_hand.held);
    // On an allowed month it is booked and the hand is empty; the list no longer offers it.
    EXPECT_TRUE(click_month(12));
    EXPECT_EQ(booked(), (std::vector<std::string>{"Winter Wonderland@12"}));
    EXPECT_FALSE(g_ads_hand.held);
    for (const std::string& r : rows(ADS_EVENT_TYPES)) EXPECT_NE(r, "Winter Wonderland");
    // Another event allowed there replaces it.
    pick_up("Kite Festival");
    EXPECT_TRUE(click_month(12));
    EXPECT_EQ(booked(), (std::vector<std::string>{"Kite Festival@12"}));
    // With nothing in hand a click cancels the booking.
    EXPECT_TRUE(click_month(12));
    EXPECT_TRUE(booked().empty());
    // An event that runs now stays, with or without an event in hand.
    pick_up("Dog Show");
    EXPECT_TRUE(click_month(1));
    ASSERT_EQ(booked(), (std::vector<std::string>{"Dog Show@1"}));
    mall->event_mask |= static_cast<u32>(mall->events->bit());
    pick_up("Kite Festival");
    EXPECT_TRUE(click_month(1));
    EXPECT_TRUE(g_ads_hand.held);
    EXPECT_TRUE(adsProc(dialog, GWM_CLOSING, 0, 0)); // empties the hand
    EXPECT_FALSE(g_ads_hand.held);
    EXPECT_TRUE(click_month(1));
    EXPECT_EQ(booked(), (std::vector<std::string>{"Dog Show@1"}));
    // A click elsewhere is the dialog's own.
    EXPECT_FALSE(adsProc(dialog, GWM_LBUTTONDOWN, 5, 5));
}

TEST_F(AdsDialog, MonthsShowWhereTheEventInHandMayGoAndTheLabelUnderTheMouse) {
    open();
    pick_up("Dog Show");
    ASSERT_TRUE(click_month(5));
    pick_up("Winter Wonderland");
    for (i32 m = 1; m <= 12; ++m) {
        const Vector3 want = m == 5 ? g_green : (m == 12 || m == 1 || m == 2) ? g_cyan : g_red;
        EXPECT_TRUE(same(label_colour(m), want)) << m;
    }
    const Rect& jan = dialog->get_child(ADS_JANUARY)->screen_rect;
    EXPECT_TRUE(adsProc(dialog, GWM_MOUSEMOVE, jan.left + 3, jan.top + 3));
    Vector3 gold;
    colour_by_id(&gold, 256);
    EXPECT_TRUE(same(label_colour(1), gold));
    EXPECT_NEAR(gold.y, 0.8431f, 0.001f);
    EXPECT_TRUE(same(label_colour(2), g_cyan));
    // The same point again answers at once; moving off the label puts its colour back.
    EXPECT_TRUE(adsProc(dialog, GWM_MOUSEMOVE, jan.left + 3, jan.top + 3));
    EXPECT_FALSE(adsProc(dialog, GWM_MOUSEMOVE, 5, 5));
    EXPECT_TRUE(same(label_colour(1), g_cyan));
}

TEST_F(AdsDialog, EventsNeedAnAtrium) {
    cListNode* atriums = mall->atriums;
    ASSERT_NE(atriums, nullptr);
    open();
    mall->atriums = nullptr;
    ASSERT_TRUE(choose(ADS_EVENT_TYPES, "Kite Festival"));
    EXPECT_TRUE(select(ADS_PICK_EVENT));
    mall->atriums = atriums;
    EXPECT_FALSE(g_ads_hand.held);
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0], "Special events need an atrium. Build one first.");
}

TEST_F(AdsDialog, CancelPutsCampaignsAndEventsBackInTheirOrderAndKeepsTheNews) {
    open();
    for (const char* name : {"Drive-Time Radio", "Evening TV Spots"}) {
        ASSERT_TRUE(choose(ADS_CAMPAIGN_TYPES, name));
        ASSERT_TRUE(select(ADS_BUY));
    }
    pick_up("Dog Show");
    ASSERT_TRUE(click_month(4));
    pick_up("Kite Festival");
    ASSERT_TRUE(click_month(6));
    delete dialog;
    dialog = nullptr;
    const std::vector<std::string> campaigns = running(), events = booked();
    ASSERT_EQ(campaigns.size(), 2u);
    // A second visit changes both lists, then cancels.
    open();
    dialog->set_value(ADS_RUNNING, 1);
    ASSERT_TRUE(select(ADS_STOP));
    ASSERT_TRUE(choose(ADS_CAMPAIGN_TYPES, "Golden Oldies Hour"));
    ASSERT_TRUE(select(ADS_BUY));
    ASSERT_TRUE(click_month(4)); // cancels the dog show
    pick_up("Boat Show");
    ASSERT_TRUE(click_month(9));
    ASSERT_NE(booked(), events);
    const size_t news = g_world_log.news.size();
    EXPECT_TRUE(adsProc(dialog, GWM_KEYDOWN, 27, 27));
    EXPECT_EQ(g_ads_cancelled, 1);
    EXPECT_EQ(running(), campaigns);
    EXPECT_EQ(booked(), events);
    EXPECT_EQ(mall->campaign_mask, static_cast<u32>(MEDIUM_TELEVISION | MEDIUM_RADIO));
    EXPECT_EQ(g_world_log.news.size(), news); // the news items stay
    EXPECT_EQ(g_ads_saved_campaigns, nullptr);
    EXPECT_EQ(g_ads_saved_events, nullptr);
}

TEST_F(AdsDialog, TheCalendarShowsEachBookedEventsPictureUnderItsMonth) {
    open();
    pick_up("Dog Show");
    ASSERT_TRUE(click_month(4));
    const cSpecialEvent* dog = find_event_by_name("Dog Show", true, nullptr);
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(dog->icon, nullptr);
    ASSERT_TRUE(choose(ADS_EVENT_TYPES, "Kite Festival"));
    display().reset_log();
    EXPECT_TRUE(adsProc(dialog, GWM_PAINT_OVER, 0, 0));
    const Rect& april = dialog->get_child(ADS_JANUARY + 3)->screen_rect;
    std::vector<std::array<i32, 4>> at;
    bool cost_written = false;
    for (const auto& sp : display().sprites) {
        if (sp.texture == dog->icon) at.push_back({sp.x, sp.y, sp.w, sp.h});
        cost_written |= sp.y >= 139 && sp.y < 160 && sp.x >= 378 && sp.x < 460;
    }
    EXPECT_EQ(at, (std::vector<std::array<i32, 4>>{{april.left + 7, april.top + 30, 64, 64}}));
    EXPECT_TRUE(cost_written) << "the chosen event's cost at (378, 139)";
}

} // namespace

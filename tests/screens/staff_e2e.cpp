// The staff, research, marketing and demographics screens in the real program with real input:
// on a new game the hire buttons wait for research and a research is started and dropped; on the
// game stand-in's demo mall after a year of play staff are hired up to the limit and dismissed,
// campaigns bought, lengthened and stopped, events booked on the calendar and taken off, each
// screen's Cancel puts things back, and the demographics are drawn.
#include "stand_in_game.h"
#include "support/game_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

const Mode SMALL{800, 600}, LARGE{1024, 768};

bool light(int r, int g, int b) {
    return r > 150 || g > 150 || b > 150;
}
bool cyan_text(int r, int g, int b) {
    return g > 170 && b > 170 && r < 120;
}
int marks(const std::string& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), '#'));
}

// The hire dialog at (0, 115): a button pair and a row of figures for each trade.
struct Trade {
    const char* name;
    int hire_y, dismiss_y, row_y; // logical
};
const Trade GUARDS{"guards", 147, 195, 128}, JANITORS{"janitors", 257, 305, 238},
    GREETERS{"greeters", 367, 415, 348};
constexpr int HIRE_X = 77, HIRE_OK_X = 469, HIRE_CANCEL_X = 586, HIRE_BUTTONS_Y = 464;

std::vector<int> figures(const cGameWindow& game, const Screenshot& s, const Trade& t) {
    return colour_sample(game, s, 156, t.row_y + 2, 600, t.row_y + 92, 2);
}

// The research picker at (94, 86).
constexpr int MERCHANDISE_X = 155, TABS_Y = 110, FIRST_TECH_X = 206, FIRST_TECH_Y = 146, RESEARCH_X = 384,
              PICKER_BUTTONS_Y = 484, PICKER_CLOSE_X = 499;

TEST(StaffE2e, ANewGameWaitsForResearchAndAResearchIsStartedAndDropped) {
    auto game = open_stand_in(SMALL, 0, "qv_staff_e2e_");
    ASSERT_TRUE(game);
    Screenshot s;
    // Nothing researched: the hire buttons are greyed, a click on one hires no one, and its
    // letter says why.
    game->click(694, 308);
    ASSERT_TRUE(dialog_opened(*game, "Hire"));
    game->point(400, 520);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "staff_hire_locked"));
    for (const Trade& t : {GUARDS, JANITORS, GREETERS}) {
        SCOPED_TRACE(t.name);
        EXPECT_LT(marks(pixel_mask(*game, s, 20, t.hire_y - 8, 134, t.hire_y + 8,
                                   [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; })),
                  5)
            << "no white caption on a greyed button";
        EXPECT_GT(marks(pixel_mask(*game, s, 20, t.hire_y - 8, 134, t.hire_y + 8,
                                   [](int r, int g, int b) { return r > 90 && g > 90 && b > 90; })),
                  20)
            << "a grey one";
    }
    const std::vector<int> empty = figures(*game, s, GUARDS);
    game->click(HIRE_X, GUARDS.hire_y);
    game->point(400, 520);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_hire_locked"));
    EXPECT_LT(changed(empty, figures(*game, s, GUARDS)), 0.001);
    const struct {
        const char* letter;
        const char* text;
    } locked[] = {{"g", "Research security guards before you can hire them."},
                  {"m", "Research janitors before you can hire them."},
                  {"r", "Research greeters before you can hire them."}};
    for (const auto& l : locked) {
        SCOPED_TRACE(l.text);
        game->key(l.letter);
        ASSERT_TRUE(game->wait_note(std::string("box ") + l.text));
        wait_ms(400);
        ASSERT_TRUE(game->shot(&s, "staff_hire_notice"));
        game->key("y");
        wait_ms(400);
    }
    game->click(HIRE_CANCEL_X, HIRE_BUTTONS_Y);
    wait_ms(500);
    // The E key opens it too; Esc closes it.
    game->point(320, 300);
    game->key("e");
    ASSERT_TRUE(dialog_opened(*game, "Hire", 2));
    game->key("Escape");
    wait_ms(500);

    // The research picker from the panel: the first merchandise technology chosen shows its
    // description, and Research starts it and closes the picker.
    game->click(694, 254);
    ASSERT_TRUE(dialog_opened(*game, "PickTech"));
    game->click(MERCHANDISE_X, TABS_Y);
    wait_ms(400);
    game->click(FIRST_TECH_X, FIRST_TECH_Y);
    game->point(400, 560);
    wait_ms(500);
    ASSERT_TRUE(game->shot(&s, "staff_research"));
    EXPECT_GT(s.count(game->sx(110), game->sy(140), game->sx(310), game->sy(156),
                      [](int r, int g, int b) { return r < 80 && g > 170 && b > 170; }),
              200)
        << "the chosen row's cyan band";
    EXPECT_GT(marks(pixel_mask(*game, s, 334, 142, 548, 290, light)), 100) << "the description";
    game->click(RESEARCH_X, PICKER_BUTTONS_Y);
    wait_ms(600);
    // With a research under way the T key asks first: No keeps it and opens nothing.
    game->point(320, 300);
    game->key("t");
    ASSERT_TRUE(game->wait_note("box Stop researching Retail Basics? What it has cost so far stays spent."));
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_research_drop"));
    game->key("n");
    wait_ms(600);
    EXPECT_EQ(game->count("dialog PickTech"), 1);
    // Yes drops it: the picker opens with the technology on offer again.
    game->key("t");
    ASSERT_TRUE(
        game->wait_note("box Stop researching Retail Basics? What it has cost so far stays spent.", 2));
    wait_ms(400);
    game->key("y");
    ASSERT_TRUE(dialog_opened(*game, "PickTech", 2));
    game->click(MERCHANDISE_X, TABS_Y);
    game->point(400, 560);
    wait_ms(500);
    ASSERT_TRUE(game->shot(&s, "staff_research_again"));
    EXPECT_GT(marks(pixel_mask(*game, s, 110, 140, 310, 156, cyan_text)), 50) << "Retail Basics on offer";
    game->click(PICKER_CLOSE_X, PICKER_BUTTONS_Y);
    wait_ms(500);
    leave_stand_in(*game);
}

TEST(StaffE2e, StaffAreHiredUpToTheLimitDismissedAndCancelled) {
    auto game = open_stand_in(LARGE, 365, "qv_staff_e2e_");
    ASSERT_TRUE(game);
    Screenshot s;
    game->key("e");
    ASSERT_TRUE(dialog_opened(*game, "Hire"));
    game->point(400, 560);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "staff_hire"));
    const std::vector<int> guards = figures(*game, s, GUARDS), janitors = figures(*game, s, JANITORS);
    const std::string cost = pixel_mask(*game, s, 607, 164, 651, 184, light);
    // The stand-in's mall has one guard: 42 more make 43, the 44th fills the row, and more
    // clicks hire no one.
    for (int i = 0; i < 42; ++i) {
        game->click(HIRE_X, GUARDS.hire_y);
        wait_ms(40);
    }
    game->point(400, 560);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_hire_43"));
    const std::vector<int> forty_three = figures(*game, s, GUARDS);
    EXPECT_GT(changed(guards, forty_three), 0.05);
    EXPECT_TRUE(pixel_mask(*game, s, 607, 164, 651, 184, light) != cost) << "the hiring cost";
    game->click(HIRE_X, GUARDS.hire_y);
    game->point(400, 560);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_hire_44"));
    const std::vector<int> full = figures(*game, s, GUARDS);
    EXPECT_GT(changed(forty_three, full), 0.002) << "the 44th guard";
    for (int i = 0; i < 4; ++i) {
        game->click(HIRE_X, GUARDS.hire_y);
        wait_ms(60);
    }
    game->point(400, 560);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_hire_full"));
    EXPECT_LT(changed(full, figures(*game, s, GUARDS)), 0.001) << "no guard past the limit";
    // Dismiss takes the last one off again.
    game->click(HIRE_X, GUARDS.dismiss_y);
    game->point(400, 560);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_hire_dismissed"));
    EXPECT_LT(changed(forty_three, figures(*game, s, GUARDS)), 0.001) << "43 again";
    // Cancel: the staff as they were.
    game->click(HIRE_CANCEL_X, HIRE_BUTTONS_Y);
    wait_ms(500);
    game->click(694, 308);
    ASSERT_TRUE(dialog_opened(*game, "Hire", 2));
    game->point(400, 560);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "staff_hire"));
    EXPECT_LT(changed(guards, figures(*game, s, GUARDS)), 0.001) << "Cancel dismissed the new guards";
    // Two janitors kept by OK; the mall information counts them.
    game->click(HIRE_X, JANITORS.hire_y);
    wait_ms(100);
    game->click(HIRE_X, JANITORS.hire_y);
    game->point(400, 560);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_hire_janitors"));
    const std::vector<int> three = figures(*game, s, JANITORS);
    EXPECT_GT(changed(janitors, three), 0.002);
    game->click(HIRE_OK_X, HIRE_BUTTONS_Y);
    wait_ms(500);
    game->key("e");
    ASSERT_TRUE(dialog_opened(*game, "Hire", 3));
    game->point(400, 560);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "staff_hire"));
    EXPECT_LT(changed(three, figures(*game, s, JANITORS)), 0.001) << "OK kept the janitors";
    game->key("Escape");
    wait_ms(500);
    leave_stand_in(*game);
}

// The marketing screen (full screen): the campaigns' lists and buttons, the duration slider, the
// events' list and Pick up, and the calendar's twelve months (label rows at 350 and 460, slots
// below them, 116 wide from x 22 in steps of 128).
constexpr int OFFER_X = 100, OFFER_Y = 44, BUY_X = 75, BUY_Y = 171, RUNNING_X = 100, RUNNING_Y = 224,
              STOP_X = 75, STOP_Y = 299, PICK_UP_X = 411, PICK_UP_Y = 209, ADS_OK_X = 614, ADS_CANCEL_X = 730,
              ADS_BUTTONS_Y = 579;

int running_rows(const cGameWindow& game, const Screenshot& s) {
    int rows = 0;
    for (int top = 217; top < 275; top += 16)
        rows += s.count(game.sx(22), game.sy(top), game.sx(200), game.sy(top + 14), cyan_text) > 20;
    return rows;
}
std::string duration(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 150, 298, 340, 314, light);
}
int month_x(int m) {
    return 22 + 128 * ((m - 1) % 6);
}
int label_y(int m) {
    return m <= 6 ? 350 : 460;
}
std::vector<int> slot(const cGameWindow& game, const Screenshot& s, int m) {
    return colour_sample(game, s, month_x(m) + 4, label_y(m) + 26, month_x(m) + 76, label_y(m) + 98, 3);
}
// A month's label in cyan: the event in hand may be booked there (red: it may not).
bool lit_label(int r, int g, int) {
    return g > 150 && r < 100;
}
// The first month whose label is lit cyan or 0.
int green_month(const cGameWindow& game, const Screenshot& s) {
    for (int m = 1; m <= 12; ++m)
        if (s.count(game.sx(month_x(m)), game.sy(label_y(m)), game.sx(month_x(m) + 116),
                    game.sy(label_y(m) + 18), lit_label) > 15)
            return m;
    return 0;
}

TEST(StaffE2e, CampaignsAndEventsAreBoughtStoppedBookedAndCancelledAndTheDemographicsDrawn) {
    auto game = open_stand_in(SMALL, 365, "qv_staff_e2e_");
    ASSERT_TRUE(game);
    Screenshot s;
    game->click(762, 194);
    ASSERT_TRUE(dialog_opened(*game, "ads"));
    game->point(400, 596);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "staff_ads"));
    EXPECT_EQ(running_rows(*game, s), 0);
    const std::vector<int> empty_january = slot(*game, s, 1);

    // A campaign bought, lengthened by the slider, and stopped.
    game->click(OFFER_X, OFFER_Y);
    wait_ms(200);
    game->click(BUY_X, BUY_Y);
    ASSERT_TRUE(game->wait_note("dialog ads")); // still open
    game->point(400, 596);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_ads_bought"));
    EXPECT_EQ(running_rows(*game, s), 1);
    game->click(RUNNING_X, RUNNING_Y);
    wait_ms(200);
    const std::string months_before = duration(*game, s);
    game->click(320, 306);
    wait_ms(200);
    game->click(320, 306);
    game->point(400, 596);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_ads_longer"));
    EXPECT_TRUE(duration(*game, s) != months_before) << "the slider moved";
    game->click(RUNNING_X, RUNNING_Y);
    wait_ms(200);
    game->click(STOP_X, STOP_Y);
    game->point(400, 596);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_ads_stopped"));
    EXPECT_EQ(running_rows(*game, s), 0);

    // An event picked up lights the months it may run in; two booked, the first taken off again.
    game->click(600, 60);
    wait_ms(200);
    game->click(PICK_UP_X, PICK_UP_Y);
    game->point(400, 596);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_ads_picked"));
    const int first = green_month(*game, s);
    ASSERT_GT(first, 0) << "a month lit for the event";
    const std::vector<int> first_empty = slot(*game, s, first);
    game->click(month_x(first) + 58, label_y(first) + 60);
    game->point(400, 596);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_ads_booked"));
    EXPECT_GT(changed(first_empty, slot(*game, s, first)), 0.2) << "the event's picture in month " << first;
    game->click(600, 140);
    wait_ms(200);
    game->click(PICK_UP_X, PICK_UP_Y);
    game->point(400, 596);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_ads_picked"));
    int second = 0;
    for (int m = 1; m <= 12 && !second; ++m) {
        if (m == first) continue;
        if (s.count(game->sx(month_x(m)), game->sy(label_y(m)), game->sx(month_x(m) + 116),
                    game->sy(label_y(m) + 18), lit_label) > 15)
            second = m;
    }
    ASSERT_GT(second, 0);
    const std::vector<int> second_empty = slot(*game, s, second);
    game->click(month_x(second) + 58, label_y(second) + 60);
    wait_ms(300);
    game->click(month_x(first) + 58, label_y(first) + 60); // nothing in hand: taken off
    game->point(400, 596);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_ads_calendar"));
    EXPECT_GT(changed(second_empty, slot(*game, s, second)), 0.2) << "booked in month " << second;
    EXPECT_LT(changed(first_empty, slot(*game, s, first)), 0.05) << "month " << first << " free again";
    const std::vector<int> booked = slot(*game, s, second);
    // OK keeps the booking; a campaign bought and the booking taken off, then Cancel.
    game->click(ADS_OK_X, ADS_BUTTONS_Y);
    wait_ms(500);
    game->point(320, 300);
    game->key("m");
    ASSERT_TRUE(dialog_opened(*game, "ads", 2));
    game->point(400, 596);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "staff_ads"));
    EXPECT_LT(changed(booked, slot(*game, s, second)), 0.05) << "OK kept the event";
    game->click(OFFER_X, OFFER_Y);
    wait_ms(200);
    game->click(BUY_X, BUY_Y);
    wait_ms(200);
    game->click(month_x(second) + 58, label_y(second) + 60);
    game->point(400, 596);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "staff_ads_before_cancel"));
    EXPECT_EQ(running_rows(*game, s), 1);
    EXPECT_LT(changed(second_empty, slot(*game, s, second)), 0.05);
    game->click(ADS_CANCEL_X, ADS_BUTTONS_Y);
    wait_ms(500);
    game->click(762, 194);
    ASSERT_TRUE(dialog_opened(*game, "ads", 3));
    game->point(400, 596);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "staff_ads"));
    EXPECT_EQ(running_rows(*game, s), 0) << "Cancel took the campaign back";
    EXPECT_LT(changed(booked, slot(*game, s, second)), 0.05) << "and put the event back";
    EXPECT_LT(changed(empty_january, slot(*game, s, 1)), 0.05);
    game->key("Escape");
    wait_ms(500);

    // The demographics from the panel and their letter: a bar of figures for each group.
    game->click(762, 308);
    ASSERT_TRUE(dialog_opened(*game, "demoinfo"));
    game->point(400, 596);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "staff_demographics"));
    for (int top : {72, 128, 188, 244, 304, 362}) {
        SCOPED_TRACE(top);
        // The bar's light face, and dark figures standing on it.
        EXPECT_GT(s.count(game->sx(310), game->sy(top), game->sx(475), game->sy(top + 30),
                          [](int r, int g, int b) { return r > 180 && g > 170 && b > 150; }),
                  game->sx(80) * game->sy(10));
    }
    EXPECT_GT(s.count(game->sx(310), game->sy(60), game->sx(475), game->sy(520),
                      [](int r, int g, int b) { return r + g + b < 200; }),
              300)
        << "the shopper figures";
    game->key("Escape");
    wait_ms(500);
    game->point(320, 300);
    game->key("s");
    ASSERT_TRUE(dialog_opened(*game, "demoinfo", 2));
    game->click(543, 535); // Close
    wait_ms(500);
    leave_stand_in(*game);
}

} // namespace

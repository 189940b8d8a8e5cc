// The long play: the real program driven with real input only, with the game's invariant check
// on every day. From the menu a new game; a mall built with the bars (floor, walls, an entrance,
// an atrium, three boutiques with goods, stairs to a second floor, scenery); research picked,
// janitors hired once it is done, a campaign bought; a game year at the fast speed with its news;
// the finance screens read; the game saved and the program quit; a second start loads it with
// the date, cash and stores it was saved with, and ends cleanly. A screenshot is kept at each
// mark in $QV_LONG_PLAY_SHOTS (or the build folder's long_play). QV_LONG_PLAY_DAYS shortens the
// year while the test is worked on; without QV_LONG_PLAY=1 (set by scripts/long-play) it is skipped.
#include "mall_builder.h"
#include "stand_in_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* SAVE_NAME = "longplay";

int play_days() {
    const char* days = std::getenv("QV_LONG_PLAY_DAYS");
    const int n = days ? std::atoi(days) : 365;
    return n > 0 ? n : 365;
}

// The days since 1 January 1950 of a yyyymmdd date.
long day_number(long yyyymmdd) {
    const long y = yyyymmdd / 10000, m = yyyymmdd / 100 % 100, d = yyyymmdd % 100;
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long n = (y - 1950) * 365 + before[(m - 1) % 12] + d - 1;
    for (long leap = 1952; leap < y || (leap == y && m > 2); leap += 4)
        n += leap % 100 != 0 || leap % 400 == 0;
    return n;
}

// The program's environment: the game checks on, and under the sanitizers the library that must
// stay loaded for the leak check (QV_LONG_PLAY_PRELOAD, from the build).
std::vector<std::string> program_env() {
    std::vector<std::string> env = {"QV_CHECK_GAME=1"};
    if (const char* preload = std::getenv("QV_LONG_PLAY_PRELOAD"))
        env.push_back(std::string("LD_PRELOAD=") + preload);
    return env;
}

// The screenshots' folder, made, and named to the harness that keeps them.
std::string shots_folder() {
    const char* chosen = std::getenv("QV_LONG_PLAY_SHOTS");
    const char* fallback = std::getenv("QV_LONG_PLAY_DEFAULT_SHOTS");
    const std::string dir = chosen ? chosen : fallback ? fallback : "long_play";
    std::filesystem::create_directories(dir);
    setenv("QV_E2E_KEEP", dir.c_str(), 1);
    return dir;
}

// The first note that starts with the text and holds the name (the autosave writes notes of its
// own), waiting up to 20 s for it; empty when none came.
std::string wait_note_starting(const cGameWindow& game, const std::string& start, const std::string& name) {
    std::string found;
    wait_until(
        [&] {
            for (const std::string& l : game.notes())
                if (l.starts_with(start) && l.find(name) != std::string::npos) {
                    found = l;
                    return true;
                }
            return false;
        },
        400, 50);
    return found;
}

// Numbered screenshots, the pointer moved off what they show.
class Marks {
  public:
    // `after`: the marks of an earlier run, which the numbers follow.
    explicit Marks(cGameWindow& game, int after = 0) : game_(&game), count_(after) {}
    void operator()(const char* name, int x = 320, int y = 590) {
        game_->point(x, y);
        wait_ms(400);
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d_", ++count_);
        Screenshot s;
        EXPECT_TRUE(game_->shot(&s, prefix + std::string(name))) << name;
    }
    int count() const { return count_; }

  private:
    cGameWindow* game_;
    int count_;
};

// Panel buttons and the dialogs' controls (logical screen).
constexpr At PAUSE{679, 20}, FAST{778, 20}, SCENERY{762, 74}, FINANCE{762, 134}, MARKETING{762, 194},
    RESEARCH{694, 254}, FLOOR_DOWN{762, 269}, HIRE{694, 308}, OPTIONS{694, 338};
constexpr At SCENERY_ROW{722, 334}, BENCHES{728, 19}, LAMPS{774, 81};
constexpr At MERCHANDISE_TAB{155, 110}, EMPLOYEES_TAB{385, 110}, FIRST_TECH{206, 146},
    START_RESEARCH{384, 484};
constexpr At CAMPAIGN_OFFER{100, 44}, BUY_CAMPAIGN{75, 171}, ADS_OK{614, 579};
constexpr int HIRE_X = 77, HIRE_OK_X = 469, HIRE_BUTTONS_Y = 464;
constexpr int HIRE_YS[] = {147, 257, 367}; // guards, janitors, greeters
constexpr int FINANCE_TAB_Y = 132, FINANCE_CLOSE_X = 595, FINANCE_CLOSE_Y = 493;
constexpr int FINANCE_TABS[] = {328, 452, 576}; // cash flow, value, income
constexpr At SAVE_GAME{400, 209}, NEW_GAME{400, 267}, LOAD_GAME{400, 431};

// The game running fast again after a dialog.
void run_fast(Builder& b) {
    if (b.field("speed") != 3) b.click(FAST, 500);
}

// Starts the research of the technology in the first row of a tab of the picker.
void start_research(Builder& b, Marks& mark, At tab, int times, const char* shot) {
    b.click(RESEARCH);
    ASSERT_TRUE(dialog_opened(b.game, "PickTech", times));
    b.click(tab, 400);
    b.click(FIRST_TECH, 400);
    mark(shot, 400, 560);
    const int started = b.game.count_prefix("news Research has started on ");
    b.click(START_RESEARCH, 600);
    EXPECT_TRUE(
        wait_until([&] { return b.game.count_prefix("news Research has started on ") > started; }, 60, 100))
        << shot;
}

TEST(LongPlay, AMallBuiltAndPlayedForAYearIsSavedAndLoadedAfterARestart) {
    // A quarter of an hour of real time: not part of a plain test run, which selects by label
    // "all but e2e".
    if (!std::getenv("QV_LONG_PLAY")) GTEST_SKIP() << "the long play runs from scripts/long-play";
    const std::string shots = shots_folder();
    const int days = play_days();
    std::printf("long play: %d game days, screenshots in %s\n", days, shots.c_str());
    std::string saved_note, bytes;
    int marks = 0;
    long saved_stores = 0, saved_goods = 0, saved_objects = 0;
    {
        SCOPED_TRACE("the first run");
        Builder b({800, 600}, program_env(), "qv_long_play_e2e_");
        Marks mark(b.game);
        b.start([&](const char* name) { mark(name, 790, 590); });
        if (HasFatalFailure()) return;
        mark("game");

        // The ground floor, its walls and an entrance on the near edge.
        b.run_and_open_build_bar();
        ASSERT_FALSE(HasFailure());
        b.click(FLOORS);
        ASSERT_TRUE(b.wait_text("held", "Floor tool"));
        b.drag(60, 150, 600, 500, [] {});
        ASSERT_GT(b.changed("walkway", 0), 300);
        b.click(WALLS);
        ASSERT_TRUE(b.wait_text("held", "Wall tool"));
        b.click(AUTOWALL, 600);
        ASSERT_GT(b.changed("walls", 0), 0);
        b.click(ENTRANCES);
        b.click(LIST_ROW);
        ASSERT_TRUE(b.wait_text("held", "Entrance"));
        ASSERT_EQ(b.place_where_green("entrances", {120, 496}, {560, 512}, {40, 8}, 30, nullptr), 1);
        mark("floor_walls_entrance");

        // An atrium at the far right, not advertised yet.
        b.click(STRUCTURES);
        b.click(LIST_ROW);
        ASSERT_TRUE(b.wait_text("held", "Atrium"));
        ASSERT_EQ(b.place_atrium_unadvertised(), 1);

        // Three boutiques, each stocked from the Apparel panel.
        b.click(STORE_BAR);
        ASSERT_TRUE(b.wait_text("side", "store"));
        At doors[3]{};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            b.click(BOUTIQUE);
            ASSERT_TRUE(b.wait_text("held", "Store"));
            ASSERT_EQ(b.place_where_green("stores", {80, 170}, {560, 460}, {40, 40}, 90, &doors[i]), i + 1);
        }
        b.click(APPAREL);
        ASSERT_TRUE(b.wait_text("side", "store+goods"));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            b.click(FIRST_GOODS);
            ASSERT_TRUE(b.wait_text("held", "Goods"));
            b.click(doors[i]);
            EXPECT_EQ(b.changed("goods", i), i + 1);
        }
        mark("stores_with_goods");
        b.click(BACK);
        ASSERT_TRUE(b.wait_text("side", "store"));
        b.click(BACK);
        ASSERT_TRUE(b.wait_text("side", "build"));

        // Stairs, and the second floor they ask for.
        b.click(LIFTS);
        b.click(LIST_ROW);
        ASSERT_TRUE(b.wait_text("held", "Stairs"));
        ASSERT_TRUE(b.click_where_green(
            {80, 300}, {560, 480}, {35, 25}, 40, [&] { return b.game.count(FLOOR_QUESTION) > 0; }, nullptr));
        wait_ms(400);
        b.click(YES_NEW_FLOOR);
        ASSERT_EQ(b.changed("lifts", 0), 1);
        EXPECT_EQ(b.field("floors"), 2);
        b.click(FLOOR_UP, 800);
        EXPECT_EQ(b.changed("floor", 1), 2);
        mark("second_floor");
        b.game.key("Escape");
        ASSERT_TRUE(b.wait_text("side", "panel"));
        b.click(FLOOR_DOWN, 800);
        EXPECT_EQ(b.changed("floor", 2), 1);

        // Scenery: a bench and a lamp where their previews show green.
        b.click(SCENERY, 1000);
        ASSERT_TRUE(b.game.wait_note("scenery open category 0"));
        const struct { At category, spot; } pieces[] = {{BENCHES, {280, 290}}, {LAMPS, {370, 300}}};
        for (const auto& p : pieces) {
            b.click(p.category);
            b.click(SCENERY_ROW);
            const long objects = b.field("objects");
            b.move(p.spot.x - 10, p.spot.y);
            wait_ms(200);
            b.click(p.spot, 600);
            EXPECT_EQ(b.changed("objects", objects), objects + 1);
        }
        b.move(720, 300);
        b.game.key("Escape");
        ASSERT_TRUE(b.wait_text("side", "panel"));
        // Closer, as a player looks at the shops: scenery shows from near (a wheel notch is about
        // 12.6 of the camera's distance, scenery is drawn from under 125).
        b.move(320, 300);
        for (int i = 0; i < 6; ++i) {
            b.game.process().click(4);
            wait_ms(60);
        }
        mark("scenery");

        // Research of the retail basics, and a campaign bought.
        start_research(b, mark, MERCHANDISE_TAB, 1, "research_picked");
        b.click(MARKETING);
        ASSERT_TRUE(dialog_opened(b.game, "ads"));
        b.click(CAMPAIGN_OFFER, 200);
        b.click(BUY_CAMPAIGN, 400);
        mark("campaign_bought", 400, 590);
        b.click(ADS_OK, 600);

        // The year at the fast speed: the staff's research follows the basics, and staff are
        // hired once it is done; a screenshot every quarter.
        run_fast(b);
        const long first_day = day_number(b.field("date"));
        const int news_before = b.game.count_prefix("news ");
        int quarter = 1;
        bool staff_research = false, hired = false;
        const int limit_s = days * 6 + 120;
        const bool reached = wait_until(
            [&] {
                if (!staff_research && b.game.count("news Research complete: Retail Basics.") > 0) {
                    staff_research = true;
                    start_research(b, mark, EMPLOYEES_TAB, 2, "staff_research");
                    run_fast(b);
                }
                if (staff_research && !hired && b.game.count_prefix("news Research complete: ") >= 2) {
                    hired = true;
                    b.click(HIRE);
                    EXPECT_TRUE(dialog_opened(b.game, "Hire"));
                    for (int y : HIRE_YS)
                        for (int i = 0; i < 2; ++i) b.click({HIRE_X, y}, 200);
                    mark("staff_hired", 400, 560);
                    b.click({HIRE_OK_X, HIRE_BUTTONS_Y}, 600);
                    EXPECT_EQ(b.field("guards") + b.field("janitors") + b.field("greeters"), 2);
                    run_fast(b);
                }
                const long passed = day_number(b.field("date")) - first_day;
                if (quarter < 4 && passed >= days * quarter / 4) {
                    mark(("year_" + std::to_string(quarter) + "_of_4").c_str());
                    ++quarter;
                }
                return passed >= days;
            },
            limit_s * 5, 200);
        ASSERT_TRUE(reached) << "the date after " << limit_s << " s: " << b.field("date");
        b.click(PAUSE, 500);
        mark("year_played");
        EXPECT_TRUE(hired) << "staff hired after their research";
        EXPECT_GT(b.game.count_prefix("news ") - news_before, days / 30) << "news through the year";
        EXPECT_GT(b.field("shoppers"), 0) << "shoppers in the mall";

        // The finance screens, each tab in turn.
        b.click(FINANCE);
        ASSERT_TRUE(dialog_opened(b.game, "FinBalance"));
        mark("finance_balance", 400, 560);
        const char* const tabs[] = {"finance_cash", "finance_value", "finance_income"};
        for (int i = 0; i < 3; ++i) {
            b.click({FINANCE_TABS[i], FINANCE_TAB_Y}, 600);
            mark(tabs[i], 400, 560);
        }
        b.click({FINANCE_CLOSE_X, FINANCE_CLOSE_Y}, 600);

        // Saved through the options and the file dialog, then the program quit.
        b.click(OPTIONS, 800);
        b.click(SAVE_GAME, 800);
        b.game.type(SAVE_NAME);
        wait_ms(300);
        mark("save_dialog", 400, 560);
        b.game.key("Return");
        saved_note = wait_note_starting(b.game, "game saved ", SAVE_NAME);
        ASSERT_FALSE(saved_note.empty());
        wait_ms(300);
        b.game.key("Escape");
        wait_ms(600);
        saved_stores = b.field("stores");
        saved_goods = b.field("goods");
        saved_objects = b.field("objects");
        leave_game_and_quit(b.game);
        const std::string log = b.game.log();
        EXPECT_EQ(log.find("Game check failed"), std::string::npos) << log;
        EXPECT_NE(log.find("Game checks ran on "), std::string::npos) << log;
        bytes = b.game.process().read(std::string(SAVE_NAME) + ".sav");
        marks = mark.count();
        ASSERT_GT(bytes.size(), 1000u);
    }
    EXPECT_NE(saved_note.find(" stores 3"), std::string::npos) << saved_note;

    // A second start: New game, Load game..., the name typed; the game as it was saved.
    SCOPED_TRACE("the run after the restart");
    Builder b({800, 600}, program_env(), "qv_long_play_e2e_", {{std::string(SAVE_NAME) + ".sav", bytes}});
    Marks mark(b.game, marks);
    ASSERT_FALSE(b.game.process().window().empty());
    skip_rating(b.game);
    ASSERT_TRUE(b.game.wait_note("menu open"));
    wait_ms(300);
    b.click(NEW_GAME, 800);
    ASSERT_TRUE(b.game.wait_note("menu 504"));
    b.click(LOAD_GAME, 800);
    b.game.type(SAVE_NAME);
    b.game.key("Return");
    const std::string loaded_note = wait_note_starting(b.game, "game loaded ", SAVE_NAME);
    ASSERT_FALSE(loaded_note.empty());
    EXPECT_EQ(game_of(loaded_note), game_of(saved_note)) << loaded_note << " / " << saved_note;
    ASSERT_TRUE(b.game.wait_note("game open"));
    wait_ms(1500);
    ASSERT_TRUE(b.wait_text("side", "panel"));
    EXPECT_EQ(b.field("stores"), saved_stores);
    EXPECT_EQ(b.field("goods"), saved_goods);
    EXPECT_EQ(b.field("objects"), saved_objects);
    mark("loaded");
    leave_game_and_quit(b.game);
    const std::string log = b.game.log();
    EXPECT_EQ(log.find("Game check failed"), std::string::npos) << log;
}

} // namespace

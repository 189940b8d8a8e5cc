// The game screen: the runner's start and teardown, the game clock, the main panel's commands,
// read-outs and tips, and the game view's keys.
#include "game_fixture.h"
#include "screen_fixture.h"

#include "engine/platform/keys.h"
#include "engine/platform/string_table.h"
#include "gui/cursor.h"
#include "gui/tooltip.h"
#include "engine/render/texture.h"
#include "screens/format_thousands.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/message.h"
#include "screens/master_panel.h"
#include "screens/place_object_bar.h"
#include "sim/marketing_campaign.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "strings/editorstr_ids.h"
#include "strings/messages_ids.h"
#include "world/entrance.h"
#include "world/map_input.h"
#include "world/scenario.h"
#include "world/store.h"
#include "world/wall_tool.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// ---- Numbers of the panel ----------------------------------------------------------------

TEST(GamePanelNumbers, RatingBarWidths) {
    // The widths fit nine tenths of the rating cut to a whole number, with an exact product
    // falling one short: 99 gives 89.1 and so 89, 2 gives 1.8 and so 1, but 50 gives 44 and 100
    // gives 89. Ratings above 100 stay at the full 89, and zero or less gives no bar.
    const struct {
        i32 rating, width;
    } cases[] = {{100, 89}, {50, 44}, {1, 0}, {150, 89}, {0, 0}, {-20, 0}, {99, 89}, {2, 1}};
    for (const auto& c : cases) EXPECT_EQ(rating_bar_width(c.rating), c.width) << c.rating;
}

// The first four rows are 37 pixels tall with one dead pixel between neighbours: 404 to 440, 442
// to 478 and so on, with 441, 479, 517 and 555 giving -1, no tip. The rating row is shorter, 556
// to 578. The rows begin at x 656, so 655 misses even at a good height.
TEST(GamePanelNumbers, ReadoutRowsByYWithInclusiveBounds) {
    const struct {
        i32 x, y, tip;
    } cases[] = {
        {700, 403, -1},
        {700, 404, EDITOR_DATE_ROW},
        {700, 440, EDITOR_DATE_ROW},
        {700, 441, -1},
        {700, 442, EDITOR_CASH_ROW},
        {700, 478, EDITOR_CASH_ROW},
        {700, 479, -1},
        {700, 480, EDITOR_FLOOR_ROW},
        {700, 516, EDITOR_FLOOR_ROW},
        {700, 517, -1},
        {700, 518, EDITOR_SHOPPERS_ROW},
        {700, 530, EDITOR_SHOPPERS_ROW},
        {700, 554, EDITOR_SHOPPERS_ROW},
        {700, 555, -1},
        {700, 556, EDITOR_RATING_ROW},
        {700, 578, EDITOR_RATING_ROW},
        {700, 579, -1},
        {600, 530, -1},
        {655, 420, -1},
        {656, 420, EDITOR_DATE_ROW},
    };
    for (const auto& c : cases) EXPECT_EQ(readout_row_tip(c.x, c.y), c.tip) << c.x << ", " << c.y;
}

TEST(GamePanelNumbers, ThousandsSeparators) {
    // The width is a least width, filled with blanks on the left: 1000 at width 8 is five
    // characters after three blanks, while width 1 cuts nothing off. -999 guards against a comma
    // right after the minus sign, and INT_MIN is here because its positive counterpart does not
    // fit in an i32.
    const struct {
        i32 value, width;
        const char* text;
    } cases[] = {
        {0, 0, "0"},           {999, 0, "999"},    {1000, 0, "1,000"},        {1200000, 0, "1,200,000"},
        {-1000, 0, "-1,000"},  {-999, 0, "-999"},  {1000005, 0, "1,000,005"}, {INT_MIN, 0, "-2,147,483,648"},
        {1000, 8, "   1,000"}, {1000, 1, "1,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_thousands(c.value, c.width), c.text) << c.value;
}

// ---- The game screen as run_game builds it -------------------------------------------------

// A new game's screen on the root window, with the game's tables and the world's recording fakes
// of the boxes and the news.
class cGameScreenTest : public cConstructionTest {
  protected:
    void SetUp() override {
        cConstructionTest::SetUp();
        // A failed ASSERT in the base's SetUp returns from that function only, so without this
        // check the set-up would go on over a half-built world.
        if (HasFatalFailure()) return;
        create_root_window();
        Rect full{0, 0, 800, 600};
        g_root_window->set_rect(&full);
        ASSERT_NE(load_gui_font(), nullptr);
        g_messages = new cStringTable("strings.res", "Messages");
        install_game_services();
        old_sound = g_sound;
        g_sound = &sound;
        // These three are globals that outlive a test, so each test sets them before its screen
        // opens; otherwise a speed or a started flag left by the test before would carry over.
        g_pause_saved_speed = 0;
        g_game_speed = SPEED_PAUSED;
        g_game_started = 0;
    }
    void TearDown() override {
        // The screen closes first, while the sounds, strings, font and archives it was opened with
        // still exist. Tests that closed it themselves, or whose run_game is already back, come
        // through here too, so closing must also work with no screen open.
        close_game_screen();
        sound.stop_all();
        // The sound manager is a member of the fixture and goes with it, so the global must point
        // elsewhere before the next test.
        g_sound = old_sound;
        g_app->modifiers = 0;
        delete g_messages;
        g_messages = nullptr;
        free_image_lists();
        free_gui_font();
        close_all_archives();
    }
    // A failed ASSERT here leaves only this helper: the test itself runs on to its next line.
    void open() { ASSERT_TRUE(open_game_screen(nullptr, nullptr, false)); }
    // Frames of the game's loop without input.
    void frames(i32 n, u32 ms) {
        for (i32 i = 0; i < n; ++i) {
            // The fake clock moves by the same time the windows are told of, so code that reads
            // the clock and code that takes the milliseconds agree.
            game.clock.now += ms;
            g_root_window->update(ms);
            g_root_window->draw();
        }
    }
    bool played(const std::string& file) const { return played_by(sound, file); }
    // Static and given its manager, so that a test which swaps in a manager of its own for each
    // case can ask that one instead of the fixture's.
    static bool played_by(const cHeldSoundManager& by, const std::string& file) {
        for (const auto& [name, flags] : by.listed())
            if (name == file) return true;
        return false;
    }
    // Goes straight to the view's message handler, past the focus and the key queue, so the result
    // is the view's own answer: 1 for a key it took, 0 for one it did not. The scan code is the
    // first parameter and the character the second.
    intptr_t key(u32 scan, u32 ch = 0) { return g_game_view->handle_message(GWM_KEYDOWN, scan, ch); }
    // Needs the panel to be up: while a bar stands in its place g_master_dialog is null.
    intptr_t select(i32 id) { return g_master_dialog->handle_message(GWM_SELECT, id, 0); }

    cHeldSoundManager sound;
    cSoundManager* old_sound = nullptr;
};

// Days passed since 1 January of the start year (the first months only).
i32 days_run() {
    i32 days = 0;
    // Adds the whole months before the current one, so 3 February gives 31 + 3 - 1 = 33 and any
    // January day just its number less one. Years are not counted: the result falls back to 0 at
    // the next 1 January.
    for (i32 m = 1; m < g_date->month; ++m) days += month_length(m, g_date->year);
    return days + g_date->day - 1;
}

TEST_F(cGameScreenTest, ANewGameStartsOnTheFirstOfJanuary1950WithTheStartingCashAndPaused) {
    // Set before the screen opens, since opening is what gives the new mall its cash.
    g_starting_money = 50000;
    open();
    EXPECT_EQ(g_date->day, 1);
    EXPECT_EQ(g_date->month, 1);
    EXPECT_EQ(g_date->year, 1950);
    EXPECT_EQ(g_mall->cash, 50000);
    EXPECT_EQ(g_map->rows, 50);
    EXPECT_EQ(g_map->floor_count, 1);
    ASSERT_NE(g_master_dialog, nullptr);
    EXPECT_EQ(g_master_dialog->parent, g_game_view);
    EXPECT_EQ(g_master_dialog->value(MASTER_SPEED_PAUSE), 1);
    EXPECT_EQ(g_master_dialog->value(MASTER_SPEED_NORMAL), 0);
    // The view covers the logical screen, whatever the mode.
    EXPECT_EQ(g_game_view->get_width(), 800);
    EXPECT_EQ(g_game_view->get_height(), 600);
    EXPECT_EQ(date_text(), "1/1/50");
    EXPECT_EQ(cash_text(), "$50,000");
    EXPECT_EQ(floor_text(), "Floor 1");
}

TEST_F(cGameScreenTest, TheClockRunsDaysByTheSpeedAtMostOneAFrame) {
    // A day takes 6000 ms at slow, 4000 at normal and 2000 at fast, hence 240, 160 and 80 frames
    // of 25 ms; one frame fewer leaves the whole sum on the clock, as 239 x 25 = 5975. The long
    // frame of 9000 ms pays for one day and keeps 7000, which the empty frames after it use up
    // 2000 at a time. After four days 1000 is left, too little for a fifth.
    const struct {
        i8 speed;
        std::vector<u32> frames; // milliseconds
        i32 days, clock_left;
    } cases[] = {
        {SPEED_SLOW, std::vector<u32>(240, 25), 1, 0},
        {SPEED_SLOW, std::vector<u32>(239, 25), 0, 5975},
        {SPEED_NORMAL, std::vector<u32>(160, 25), 1, 0},
        {SPEED_FAST, std::vector<u32>(80, 25), 1, 0},
        {SPEED_FAST, std::vector<u32>(79, 25), 0, 1975},
        // One long frame passes one day; the rest follow one a frame.
        {SPEED_FAST, {9000}, 1, 7000},
        {SPEED_FAST, {9000, 0}, 2, 5000},
        {SPEED_FAST, {9000, 0, 0, 0}, 4, 1000},
        {SPEED_FAST, {9000, 0, 0, 0, 0}, 4, 1000},
        {SPEED_PAUSED, {9000}, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case has a game of its own, so the date and the day clock start from nothing and
        // the expected values need no carry-over.
        open();
        g_game_speed = c.speed;
        // One call for each entry, as the limit of one day holds for a frame and not for the time
        // passed in all.
        for (u32 ms : c.frames) frames(1, ms);
        EXPECT_EQ(days_run(), c.days) << int(c.speed) << " x " << c.frames.size();
        EXPECT_EQ(g_date->day_clock, c.clock_left) << int(c.speed) << " x " << c.frames.size();
        close_game_screen();
    }
}

TEST_F(cGameScreenTest, APauseStartsTheDayOver) {
    open();
    g_game_speed = SPEED_NORMAL;
    frames(140, 25); // 3500 ms into the day
    EXPECT_EQ(g_date->day_clock, 3500);
    key(SCAN_SPACE, ' ');
    // The clock is read after one paused frame, so this fixes the outcome of a pause and not
    // whether the key or the frame clears the clock.
    frames(1, 25);
    EXPECT_EQ(g_date->day_clock, 0);
    key(SCAN_SPACE, ' ');
    EXPECT_EQ(g_game_speed, SPEED_NORMAL);
    // 159 x 25 = 3975 ms, just short of the 4000 of a day at normal speed. Had the 3500 ms from
    // before the pause been kept, the day would have ended after 20 frames.
    frames(159, 25);
    EXPECT_EQ(days_run(), 0);
    frames(1, 25);
    EXPECT_EQ(days_run(), 1);
}

TEST_F(cGameScreenTest, TheDateShowsTheYearOfItsCentury) {
    open();
    // Only the year is padded to two digits: 2001 shows as 01 and 2000 as 00, while month and day
    // keep a single digit.
    const struct {
        i32 month, day, year;
        const char* text;
    } cases[] = {
        {1, 1, 1950, "1/1/50"}, {3, 7, 2001, "3/7/01"}, {12, 31, 1999, "12/31/99"}, {6, 2, 2000, "6/2/00"}};
    for (const auto& c : cases) {
        set_game_date(c.month, c.day, c.year);
        EXPECT_EQ(date_text(), c.text);
    }
}

TEST_F(cGameScreenTest, TheRatingBarAndTheBackdropAreDrawnWhereThePanelSits) {
    open();
    // Forgets whatever opening drew, so that the counts below are those of a single frame.
    game.display->reset_log();
    frames(1, 25);
    const i32 width = rating_bar_width(g_mall->compute_rating());
    i32 bars = 0, tiles = 0;
    for (const auto& s : game.display->sprites) {
        // The cast holds because the headless display hands out recording textures, which remember
        // their file; sprites without a texture count as having an empty name.
        const std::string file = s.texture ? static_cast<cRecordingTexture*>(s.texture)->file : "";
        if (file == "tex/success.tex") {
            ++bars;
            EXPECT_EQ(s.x, RATING_BAR_X);
            EXPECT_EQ(s.y, RATING_BAR_Y);
            EXPECT_EQ(s.w, width);
            EXPECT_EQ(s.h, RATING_BAR_H);
        }
        if (file.starts_with("tex/main/sidebar")) {
            ++tiles;
            EXPECT_EQ(s.x, PANEL_X);
            EXPECT_EQ(s.w, 144);
        }
    }
    // A rating whose bar has no width must draw no sprite at all, not one of width 0.
    EXPECT_EQ(bars, width > 0 ? 1 : 0);
    EXPECT_EQ(tiles, 3);
}

TEST_F(cGameScreenTest, EveryCommandPlaysItsSoundPausesOrNotAndEndsTheTool) {
    open();
    // What the game speed was while each screen's notice was up.
    static i32 speed_seen;
    // The functions put into g_world_services capture nothing, so what they see is recorded in
    // statics. Statics outlast the test body, hence the values set again before use; -1 stands for
    // a speed not seen yet.
    static i32 boxes;
    speed_seen = -1;
    // Answers with the default for the kind of box, so a command that shows a notice can run on to
    // its end without a user.
    g_world_services.message_box = [](i32 kind, i32, const char*) {
        speed_seen = g_game_speed;
        ++boxes;
        return message_box_default_answer(kind);
    };
    static i32 reroutes;
    g_world_services.reroute_all_sims = [] { ++reroutes; };
    const struct {
        i32 id;
        const char* sound;
        bool pauses;
        bool notice;         // a screen not built yet
        bool screen = false; // a modal screen, closed by Esc
    } cases[] = {
        {MASTER_DISK_OPTIONS, "s\\zq_scen.wav", false, false, true},
        {MASTER_FINANCES, "s\\zq_cash.wav", false, false, true},
        {MASTER_MALL_INFO, "s\\zq_scen.wav", true, false, true},
        {MASTER_MARKETING, "s\\zq_scen.wav", true, false, true},
        {MASTER_DEMOGRAPHICS, nullptr, true, false, true},
        {MASTER_HIRE, "s\\zq_scen.wav", false, false, true},
        // Without the technology table (this fixture reads none) the picker has nothing to show.
        {MASTER_RESEARCH, "s\\zq_scen.wav", false, false, false},
        {MASTER_NEW_SCENARIO, nullptr, true, false, true},
        {MASTER_FLOOR_DOWN, nullptr, false, false},
    };
    for (const auto& c : cases) {
        // A new manager for each row, so that a sound played by an earlier command cannot pass for
        // this one's.
        cHeldSoundManager fresh;
        g_sound = &fresh;
        g_game_speed = SPEED_FAST;
        // Every row starts with the wall tool in hand and the game at fast speed. That makes two
        // effects visible for each command: the tool is dropped, with one re-routing of the sims,
        // and the speed is back at fast afterwards even when the command paused the game.
        g_tool_mode = TOOL_WALL;
        reroutes = boxes = 0;
        speed_seen = -1;
        if (c.screen)
            game.app->script_key(1, 27, [] {
                speed_seen = g_game_speed;
                return true;
            });
        EXPECT_TRUE(select(c.id)) << c.id;
        EXPECT_EQ(g_tool_mode, TOOL_NONE) << c.id;
        EXPECT_EQ(reroutes, 1) << c.id << ": leaving the wall tool re-routes the sims once";
        EXPECT_EQ(g_game_speed, SPEED_FAST) << c.id;
        EXPECT_EQ(boxes, c.notice ? 1 : 0) << c.id;
        if (c.notice || c.screen) {
            EXPECT_EQ(speed_seen, c.pauses ? SPEED_PAUSED : SPEED_FAST) << c.id;
        }
        if (c.sound) {
            EXPECT_TRUE(played_by(fresh, c.sound)) << c.id << " plays " << c.sound;
        } else if (!c.screen) { // a screen plays its own closing sound

            EXPECT_TRUE(fresh.listed().empty()) << c.id;
        }
        // The local manager is about to go out of scope, so the global is moved off it first, and
        // also ahead of the ASSERT below, which could leave the test early.
        fresh.stop_all();
        g_sound = &sound;
        const MasterCommand* row = master_command(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->pauses, c.pauses);
    }
    // The demolish button chooses its tool after ending the one in hand.
    g_tool_mode = TOOL_FLOOR;
    EXPECT_TRUE(select(MASTER_DEMOLISH));
    EXPECT_EQ(g_tool_mode, TOOL_DEMOLISH);
    // Ids that are no command: not handled, and the log says so.
    for (i32 id : {1012, 1016, 1025, 4242}) {
        EXPECT_EQ(master_command(id), nullptr) << id;
        EXPECT_EQ(g_master_dialog->get_child(id), nullptr) << id << ": no such button on the panel";
        // Calls the procedure itself, as there is no button to press. The 7 means nothing to it
        // and is there to be found again as param2 in the log line checked below.
        EXPECT_FALSE(MasterProc(g_master_dialog, GWM_SELECT, id, 7)) << id;
    }
    const std::string log = read_text(game.file("log.txt"));
    EXPECT_NE(log.find("invalid param1 in GWM_SELECT in MasterProc()\r\nmsg: 1028, param1: 1016, param2: 7"),
              std::string::npos)
        << log;
}

TEST_F(cGameScreenTest, SpeedButtonsSetTheSpeedAndTheFirstUnpauseStartsTheGame) {
    open();
    select(MASTER_SPEED_PAUSE);
    EXPECT_EQ(g_game_started, 0) << "pause first leaves the game unstarted";
    select(MASTER_SPEED_SLOW);
    EXPECT_EQ(g_game_speed, SPEED_SLOW);
    EXPECT_EQ(g_game_started, 1);
    EXPECT_EQ(g_master_dialog->value(MASTER_SPEED_SLOW), 1);
    EXPECT_EQ(g_master_dialog->value(MASTER_SPEED_PAUSE), 0);
    EXPECT_FALSE(played("s\\voice_19.wav")) << "an empty mall opens in silence";
    // A store and an entrance built after the start bring no voice either.
    g_mall->entrances = find_entrance_template(1)->clone();
    g_mall->stores = new_store(STORE_BOUTIQUE, 10, 10, 1, 0);
    // The game has counted as started since the slow button, so this is no first unpause: the
    // voice stays away although the mall now has both an entrance and a store.
    select(MASTER_SPEED_FAST);
    EXPECT_EQ(g_game_speed, SPEED_FAST);
    EXPECT_FALSE(played("s\\voice_19.wav"));
}

TEST_F(cGameScreenTest, TheFirstUnpauseOfAMallWithAnEntranceAndAStoreSpeaksOnce) {
    open();
    g_mall->entrances = find_entrance_template(1)->clone();
    // Pressing pause does not use up the first unpause, so the store added after it still counts
    // when the normal speed button starts the game.
    select(MASTER_SPEED_PAUSE);
    g_mall->stores = new_store(STORE_BOUTIQUE, 10, 10, 1, 0);
    select(MASTER_SPEED_NORMAL);
    EXPECT_TRUE(played("s\\voice_19.wav"));
    size_t voices = 0;
    select(MASTER_SPEED_FAST);
    select(MASTER_SPEED_SLOW);
    // Counts the entries of that name, a match adding 1 and any other 0, so two later speed
    // changes must not have added a second one.
    for (const auto& [name, flags] : sound.listed()) voices += name == "s\\voice_19.wav";
    EXPECT_EQ(voices, 1u);
}

TEST_F(cGameScreenTest, CameraKeys) {
    open();
    cMap* m = g_map;
    g_app->modifiers = MOD_LCTRL;
    // A turn is 0.15 radians and the yaw wraps at two pi: 0.1 - 0.15 = -0.05 becomes 6.2331853. To
    // the right, 6.2 + 0.15 = 6.35 comes back round to about 0.067.
    m->camera_yaw = 0.1f;
    EXPECT_EQ(key(SCAN_LEFT), 1);
    EXPECT_FLOAT_EQ(m->camera_yaw, 6.2331853f);
    m->camera_yaw = 6.2f;
    key(SCAN_RIGHT);
    EXPECT_NEAR(m->camera_yaw, 6.35f - 6.2831855f, 1e-5f);
    m->set_camera_distance(100);
    key(SCAN_UP);
    EXPECT_FLOAT_EQ(m->camera_distance, 100 - 3.14159265f);
    key(SCAN_DOWN);
    EXPECT_FLOAT_EQ(m->camera_distance, 100);
    g_app->modifiers = MOD_LALT;
    // Alt with up or down tilts by one degree, 0.017453292 radians, between 10 degrees
    // (0.17453294) and 89 (1.553343). From 0.18 a step up would reach 0.1625 and is held at the
    // lower limit; from 1.55 a step down would reach 1.5675 and is held at the upper. A tilt of 0
    // is left alone by the down key, not raised to the limit.
    const struct {
        f32 tilt;
        u32 scan;
        f32 after;
    } tilts[] = {
        {0.5f, SCAN_UP, 0.5f - 0.017453292f}, {0.18f, SCAN_UP, 0.17453294f},
        {0.17453294f, SCAN_UP, 0.17453294f},  {1.0f, SCAN_DOWN, 1.0f + 0.017453292f},
        {1.55f, SCAN_DOWN, 1.553343f},        {0.0f, SCAN_DOWN, 0.0f},
    };
    for (const auto& t : tilts) {
        m->camera_tilt = t.tilt;
        key(t.scan);
        EXPECT_FLOAT_EQ(m->camera_tilt, t.after) << t.tilt;
    }
    g_app->modifiers = 0;
    m->set_camera_distance(100);
    key(SCAN_PAGE_UP);
    EXPECT_FLOAT_EQ(m->camera_distance, 100 - 3.14159265f);
    key(SCAN_PAGE_DOWN);
    EXPECT_FLOAT_EQ(m->camera_distance, 100);
    // The wheel zooms by a thirtieth of pi per unit, inwards for positive turns.
    g_game_view->handle_message(GWM_MOUSEWHEEL, 3, 0);
    // Three units make 3 x pi / 30, about 0.314, so the distance goes from 100 to about 99.686.
    EXPECT_NEAR(m->camera_distance, 100 - 3 * 0.033333335f * 3.14159265f, 1e-4f);
}

TEST_F(cGameScreenTest, EdgeScrollingAndTheViewUseTheLogicalScreenAtEveryMode) {
    // A larger display mode: the pointer and the windows stay on the logical 800 x 600.
    game.display->mode_width = 1280;
    game.display->mode_height = 1024;
    open();
    EXPECT_EQ(g_game_view->get_width(), 800);
    EXPECT_EQ(g_game_view->get_height(), 600);
    cMap* m = g_map;
    // The edges start at x 796 on the right, where 795 is still, and at y 4 at the top, where 5 is
    // still. In a corner each axis gets 0.7071, so the diagonal is no faster than a straight
    // scroll.
    const struct {
        i32 x, y;
        f32 dx, dz; // the focus's move in units of distance x frame time
    } cases[] = {
        {799, 300, 1, 0}, {796, 300, 1, 0}, {795, 300, 0, 0},
        {0, 300, -1, 0},  {400, 599, 0, 1}, {400, 4, 0, -1},
        {400, 5, 0, 0},   {400, 300, 0, 0}, {799, 599, 0.70710677f, 0.70710677f},
    };
    for (const auto& c : cases) {
        m->camera_yaw = 0;
        m->set_camera_distance(50);
        m->camera_focus = Vector3(100, 0, 100);
        // A value no scroll can give, as the focus is kept on the map: if it is still there
        // afterwards, the pointer asked for no move.
        m->camera_target = Vector3(-1, -1, -1);
        g_game_view->frame_time = 0.5f;
        g_game_view->edge_scroll(c.x, c.y);
        if (c.dx == 0 && c.dz == 0) {
            EXPECT_FLOAT_EQ(m->camera_target.x, -1) << c.x << ", " << c.y << " scrolls nowhere";
            continue;
        }
        // Distance 50 times frame time 0.5 is 25 units: the right edge takes x from 100 to 125,
        // and the corner takes both axes to about 117.7.
        EXPECT_NEAR(m->camera_target.x, 100 + c.dx * 25, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(m->camera_target.z, 100 + c.dz * 25, 1e-3f) << c.x << ", " << c.y;
    }
    // The focus stays on the map.
    m->camera_focus = Vector3(199, 0, 1);
    g_game_view->frame_time = 1;
    g_game_view->edge_scroll(799, 0);
    EXPECT_FLOAT_EQ(m->camera_target.x, 200);
    EXPECT_FLOAT_EQ(m->camera_target.z, 0);
}

TEST_F(cGameScreenTest, SpeedKeysAndSpaceKeepThePanelInStep) {
    open();
    // The steps build on one another from the paused start, each going on from the speed the last
    // one left. They reach both ends, where a further press changes nothing: 3 stays 3 and 0 stays
    // 0. The characters of the shifted and the unshifted key do the same, so Shift does not
    // matter.
    const struct {
        u32 scan, ch;
        i32 speed;
    } steps[] = {
        {0x4e, 0, 1}, {0x4e, 0, 2}, {0, '+', 3}, {0, '=', 3}, {0x4a, 0, 2},
        {0, '-', 1},  {0, '_', 0},  {0, '-', 0}, {0, '=', 1},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(key(s.scan, s.ch), 1);
        EXPECT_EQ(g_game_speed, s.speed) << s.scan << " " << s.ch;
        // Relies on the ids of the four speed buttons following each other in the order of the
        // speeds, from pause at 0 to fast at 3.
        EXPECT_EQ(g_master_dialog->value(MASTER_SPEED_PAUSE + s.speed), 1);
    }
    // Raises the speed from the 1 of the last step to 2, so that the value saved by the space bar
    // differs from the 1 a new start would give.
    key(0x4e);
    key(SCAN_SPACE, ' ');
    EXPECT_EQ(g_game_speed, SPEED_PAUSED);
    EXPECT_EQ(g_pause_saved_speed, 2);
    key(SCAN_SPACE, ' ');
    EXPECT_EQ(g_game_speed, 2);
}

TEST_F(cGameScreenTest, BookmarksUseSlotEightMinusTheDigit) {
    open();
    cMap* m = g_map;
    for (i32 digit = 1; digit <= 8; ++digit) {
        m->camera_focus = Vector3(static_cast<f32>(digit * 10), 0, 5);
        m->camera_yaw = 0.25f * digit;
        g_app->modifiers = MOD_RCTRL;
        EXPECT_EQ(key(0, static_cast<u32>('0' + digit)), 1);
        // Digit 1 goes to slot 7 and digit 8 to slot 0. Every slot gets a place and a yaw of its
        // own, so a wrong slot shows up when one is recalled.
        EXPECT_FLOAT_EQ(m->bookmark_targets[8 - digit].x, digit * 10.0f) << digit;
    }
    g_app->modifiers = 0;
    // Cleared so that the yaw read below can only come from the bookmark: digit 3 stored x 30 and
    // 3 x 0.25 = 0.75. The recall sets the yaw at once but the place as the camera's target.
    m->camera_yaw = 0;
    key(0, '3');
    EXPECT_FLOAT_EQ(m->camera_target.x, 30.0f);
    EXPECT_FLOAT_EQ(m->camera_yaw, 0.75f);
    // Ctrl let go before the view takes the key from the ring: the key's own bits still store.
    m->camera_focus = Vector3(77, 0, 5);
    EXPECT_EQ(key(0x04 | MOD_LCTRL, '3'), 1);
    EXPECT_FLOAT_EQ(m->bookmark_targets[5].x, 77.0f);
}

TEST_F(cGameScreenTest, LettersInEitherCase) {
    open();
    cMap* m = g_map;
    for (u32 ch : {'g', 'G'}) {
        // Compared with the value just before the key and not with a fixed one, since the second
        // letter switches back what the first switched.
        const u8 grid = m->grid_lines_on;
        EXPECT_EQ(key(0x22, ch), 1);
        EXPECT_NE(m->grid_lines_on, grid);
    }
    for (u32 ch : {'d', 'D'}) {
        const u8 walls = g_one_sided_walls;
        key(0x20, ch);
        EXPECT_NE(g_one_sided_walls, walls);
    }
    for (u32 ch : {'x', 'X'}) {
        m->camera_target = Vector3(-1, -1, -1);
        key(0x2d, ch);
        // The middle of the map: a row is 4 units, so half of 50 rows lies at 100.
        EXPECT_FLOAT_EQ(m->camera_target.x, m->rows * 2.0f);
    }
    // The scenery bar's letter takes the panel's place with the bar; its Esc brings the panel back.
    for (u32 ch : {'p', 'P'}) {
        g_world_log.box_texts.clear();
        EXPECT_EQ(key(0, ch), 1) << char(ch);
        EXPECT_TRUE(g_world_log.box_texts.empty()) << char(ch);
        EXPECT_EQ(g_master_dialog, nullptr) << char(ch) << " reaches the panel";
        // A bar that ends inside its own message is taken down at its next draw, so a frame is run
        // after opening and again after Esc, before looking at what is on the view.
        frames(1, 10);
        cDialog* bar = nullptr;
        // Dialogs that are hidden are passed over, so the one found is the bar on the screen and
        // not one that is only still in the list of children.
        for (cWindow* w = g_game_view->first_child; w; w = w->next_sibling)
            if (auto* d = dynamic_cast<cDialog*>(w);
                d && d->proc == PlaceObjectProc && !(d->style & GWS_HIDDEN))
                bar = d;
        ASSERT_NE(bar, nullptr) << char(ch);
        EXPECT_TRUE(bar->handle_message(GWM_KEYDOWN, 1, 27));
        frames(1, 10);
        EXPECT_NE(g_master_dialog, nullptr) << char(ch);
    }
    // The letters of the screens that exist open them: each runs until the Esc it takes.
    for (u32 ch : {'f', 'F', 'i', 'I', 'v', 'V', 'e', 'E', 's', 'S', 'o', 'O', 'm', 'M'}) {
        g_world_log.box_texts.clear();
        // The Esc waits in the script before the letter is sent, because the screen runs inside
        // the key's handling. An empty script afterwards proves that a screen opened and took it;
        // had none opened, the Esc would still be there.
        game.app->script_key(1, 27);
        EXPECT_EQ(key(0, ch), 1) << char(ch);
        EXPECT_TRUE(game.app->script.empty()) << char(ch) << " opened a screen that took the Esc";
        EXPECT_TRUE(g_world_log.box_texts.empty()) << char(ch);
        // Keeps an Esc that was not taken from closing the next letter's screen and hiding that
        // failure too.
        game.app->script.clear();
    }
    EXPECT_EQ(key(0x2c, 'z'), 0);
    EXPECT_EQ(key(0, '`'), 0);
}

TEST_F(cGameScreenTest, FloorKeysAndTheScenarioDescription) {
    open();
    cMap* m = g_map;
    ASSERT_TRUE(m->add_floor());
    // Set by hand, so the steps below do not depend on which floor add_floor leaves current.
    m->current_floor = 1;
    EXPECT_EQ(key(0x1b, ']'), 1);
    EXPECT_EQ(m->current_floor, 2);
    EXPECT_EQ(key(0x1a, '['), 1);
    EXPECT_EQ(m->current_floor, 1);
    g_world_log.box_texts.clear();
    EXPECT_EQ(key(0x13, 'r'), 1);
    EXPECT_TRUE(g_world_log.box_texts.empty()) << "no scenario, nothing to tell";
    g_scenario = new cScenario;
    g_scenario->set_description("Open ten stores by 1955.");
    EXPECT_EQ(key(0x13, 'R'), 1);
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0], "Open ten stores by 1955.");
    delete g_scenario;
    g_scenario = nullptr;
}

TEST_F(cGameScreenTest, PanelKeysDoNothingWhileABarReplacesThePanel) {
    open();
    cDialog* panel = g_master_dialog;
    // Only the global is cleared, as when a bar has taken over; the panel itself stays among the
    // view's children. The key is still answered with 1, but opens nothing.
    g_master_dialog = nullptr;
    g_world_log.box_texts.clear();
    EXPECT_EQ(key(0x12, 'E'), 1);
    EXPECT_TRUE(g_world_log.box_texts.empty());
    // Put back before the teardown, which closes the screen with its panel.
    g_master_dialog = panel;
}

TEST_F(cGameScreenTest, EscCancelsTheHeldObjectElseAsksToQuit) {
    open();
    // The map holds a copy, so cancelling it leaves the template as it was.
    g_map->set_tool(TOOL_NONE, find_entrance_template(1)->clone());
    g_world_log.boxes.clear();
    key(SCAN_ESCAPE, 27);
    EXPECT_EQ(g_map->held_entrance, nullptr);
    EXPECT_TRUE(g_world_log.boxes.empty());
    g_game_result = GUI_LOOP_RUNNING;
    g_world_log.answer = 0;
    key(SCAN_ESCAPE, 27);
    ASSERT_EQ(g_world_log.boxes.size(), 1u);
    EXPECT_EQ(g_world_log.boxes[0], MSG_QUIT_QUESTION);
    EXPECT_EQ(g_game_result, GUI_LOOP_RUNNING) << "no goes on playing";
    g_world_log.answer = 1;
    // A yes must end the scenario along with the game, which is why the test does not delete this
    // one itself.
    g_scenario = new cScenario;
    key(SCAN_ESCAPE, 27);
    EXPECT_EQ(g_game_result, -1);
    EXPECT_EQ(g_scenario, nullptr);
}

TEST_F(cGameScreenTest, MouseGesturesTurnAndZoomAndTheMinuteTimerPostsATip) {
    open();
    cMap* m = g_map;
    m->camera_yaw = 1;
    m->set_camera_distance(100);
    EXPECT_EQ(g_game_view->handle_message(GWM_RBUTTONDOWN, 300, 200), 1);
    EXPECT_EQ(g_capture_window, g_game_view);
    // 10 pixels to the right turn the camera by 10 x 0.005 = 0.05 radians, from 1 to 0.95, and 5
    // pixels down move it out by one unit, 0.2 for each pixel.
    EXPECT_EQ(g_game_view->handle_message(GWM_MOUSEMOVE, 310, 205), 1);
    EXPECT_FLOAT_EQ(m->camera_yaw, 1 - 10 * 0.005f);
    EXPECT_FLOAT_EQ(m->camera_distance, 101);
    EXPECT_EQ(g_game_view->handle_message(GWM_RBUTTONUP, 310, 205), 1);
    EXPECT_NE(g_capture_window, g_game_view);
    EXPECT_EQ(g_game_view->handle_message(GWM_MOUSEMOVE, 400, 300), 0) << "no drag without the button";
    EXPECT_FLOAT_EQ(m->camera_yaw, 1 - 10 * 0.005f);

    // The tip timer posts the next tip on the ticker, wrapping after the last.
    g_next_tip = MSG_TIP_12;
    EXPECT_EQ(g_game_view->handle_message(GWM_TIMER, 60000, TIP_PERIOD_MS), 1);
    EXPECT_EQ(g_game_view->handle_message(GWM_TIMER, 5000, 5000), 0) << "another timer's period";
    EXPECT_EQ(g_game_view->handle_message(GWM_TIMER, 60000, TIP_PERIOD_MS), 1);
    ASSERT_NE(g_message_queue, nullptr);
    ASSERT_NE(g_message_queue->next, nullptr);
    // New messages go in at the head, so the later tip comes first and the earlier one behind it.
    // A queue of just two shows that the timer with the other period posted nothing.
    EXPECT_STREQ(g_message_queue->get_text(), g_messages->get(MSG_TIP_1));
    EXPECT_STREQ(g_message_queue->next->get_text(), g_messages->get(MSG_TIP_12));
    EXPECT_EQ(g_message_queue->next->next, nullptr);
    free_message_queue();
}

TEST_F(cGameScreenTest, TheMarketingTipListsTheRunningCampaignsAndThisMonthsEvents) {
    open();
    ASSERT_NE(g_editor_strings, nullptr) << "the panel opens its tips";
    set_game_date(3, 2, 1950);
    auto* radio = new cMarketingCampaign;
    radio->set_name("Radio spots");
    const GameDate end{4, 2, 1950, 0};
    radio->set_end_date(&end);
    g_mall->campaigns = radio;
    auto* kites = new cSpecialEvent;
    kites->set_name("Kites");
    // An event carries only its month, so the tip gives the first day of the next one as its end:
    // month 3 reads until 4/1/1950. The one set for December is left out while the date is in
    // March.
    kites->set_month(3);
    auto* snow = new cSpecialEvent;
    snow->set_name("Snow");
    snow->set_month(12);
    kites->append(snow);
    g_mall->events = kites;
    EXPECT_EQ(marketing_tip(), "Marketing (M) - Radio spots until 4/2/1950 - Kites until 4/1/1950 ");
    EXPECT_EQ(research_tip(), "Research (T) ") << "no research under way";
}

TEST_F(cGameScreenTest, TooltipsByControlAndByRow) {
    open();
    ASSERT_NE(g_editor_strings, nullptr) << "the panel opens its tips";
    // Takes down the old tooltip first, so that a place without a tip gives an empty text and not
    // the one shown before.
    auto tip = [](i32 x, i32 y) -> std::string {
        remove_tooltip();
        MasterProc(g_master_dialog, GWM_TOOLTIP, x, y);
        return g_app->tooltip && g_app->tooltip->text ? g_app->tooltip->text : "";
    };
    cWindow* build = g_master_dialog->get_child(MASTER_BUILD_BAR);
    ASSERT_NE(build, nullptr);
    const Rect& r = build->screen_rect;
    EXPECT_EQ(tip(r.left + 5, r.top + 5), g_editor_strings->get(MASTER_BUILD_BAR));
    EXPECT_EQ(tip(700, 530), g_editor_strings->get(EDITOR_SHOPPERS_ROW));
    EXPECT_EQ(tip(700, 460), g_editor_strings->get(EDITOR_CASH_ROW));
    char rating[64];
    // The rating row's tip is made from the current rating and not read from the string table, so
    // the expected text is built the same way here.
    std::snprintf(rating, sizeof rating, "Mall rating: %d of 100", g_mall->compute_rating());
    EXPECT_EQ(tip(700, 566), rating);
    EXPECT_EQ(tip(700, 441), "") << "between the rows";
    // A modal screen over the game holds the input: the panel keeps its tips to itself.
    cWindow* other = new cWindow(nullptr, 0, 0, 0, 10, 10, GWS_NOFRAME, g_no_colour, g_no_colour);
    set_focus_window(other);
    EXPECT_EQ(tip(700, 530), "");
    // The focus goes back to the view before the other window is deleted, so that it does not
    // point at a window that is gone.
    set_focus_window(g_game_view);
    delete other;
}

// Every pointer of a game is null once run_game is back.
void expect_no_game_left() {
    EXPECT_EQ(g_mall, nullptr);
    EXPECT_EQ(g_map, nullptr);
    EXPECT_EQ(g_game_view, nullptr);
    EXPECT_EQ(g_master_dialog, nullptr);
    EXPECT_EQ(g_editor_strings, nullptr);
    EXPECT_EQ(g_success_texture, nullptr);
    for (cTexture* t : g_sidebar_textures) EXPECT_EQ(t, nullptr);
}

TEST_F(cGameScreenTest, EscAndYesEndTheGameAndASecondGameStartsClean) {
    for (i32 run = 0; run < 2; ++run) {
        g_world_log.answer = 1;
        g_world_log.boxes.clear();
        // The second game must not see the first one's day.
        bool checked = false;
        // The checks run from inside the game's loop, as everything they read has been freed once
        // run_game returns. The flag shows that they ran at all.
        game.app->script_key(SCAN_ESCAPE, 27, [&] {
            checked = true;
            EXPECT_EQ(g_date->year, 1950);
            EXPECT_EQ(g_date->day, 1);
            EXPECT_EQ(g_mall->cash, g_starting_money);
            EXPECT_EQ(g_map->floor_count, 1);
            EXPECT_NE(g_master_dialog, nullptr);
            return true;
        });
        EXPECT_EQ(run_game(nullptr, nullptr, false), -1);
        EXPECT_TRUE(checked);
        ASSERT_EQ(g_world_log.boxes.size(), 1u);
        EXPECT_EQ(g_world_log.boxes[0], MSG_QUIT_QUESTION);
        expect_no_game_left();
        // A day into the first game, so that the second has something to start over from.
        g_game_speed = SPEED_FAST;
    }
}

TEST_F(cGameScreenTest, AScenarioThatDoesNotLoadLeavesNoGame) {
    g_world_log.boxes.clear();
    // Should the game start anyway, the quit question ends it.
    game.app->script_key(SCAN_ESCAPE, 27);
    // The 0 sets a game that never began apart from the -1 of one the player quit.
    EXPECT_EQ(run_game(nullptr, game.file("missing.scn").c_str(), false), 0);
    ASSERT_FALSE(g_world_log.boxes.empty());
    EXPECT_EQ(g_world_log.boxes[0], MSG_SCENARIO_FAILED);
    EXPECT_EQ(g_scenario, nullptr);
    expect_no_game_left();
}

// ---- Sim cycling on the demo mall's walkers -------------------------------------------------

class cSimCyclingTest : public cGameTest {};

TEST_F(cSimCyclingTest, TheSelectionWalksTheSimsOfItsKindAndWraps) {
    g_selected_sim = nullptr;
    cSim* first = static_cast<cSim*>(g_sims);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cycle_selected_sim(true), first);
    cSim* second = cycle_selected_sim(true);
    // Takes the first two sims to be of one kind, as the selection passes over sims of other
    // kinds.
    EXPECT_EQ(second, static_cast<cSim*>(first->next));
    EXPECT_EQ(cycle_selected_sim(false), first);
    EXPECT_EQ(cycle_selected_sim(false), last_sim()) << "backwards past the start: the last sim";
    EXPECT_EQ(cycle_selected_sim(true), first) << "forwards past the end: the first sim";
    // The camera looks at the selected sim's floor from behind it.
    const Vector3 p = first->position;
    const f32 d = map->camera_distance, a = map->camera_yaw;
    EXPECT_NEAR(map->camera_target.x, p.x - 0.2f * d * std::sin(a), 1e-3f);
    // Behind means against the direction of the yaw by a fifth of the camera's distance: at yaw 0
    // and distance 50 the target lies 10 units short of the sim in z, and level with it in x.
    EXPECT_NEAR(map->camera_target.z, p.z - 0.2f * d * std::cos(a), 1e-3f);
    // Floors are 4 units high, and the whole-number division drops the height within one: a sim at
    // y 5.3 gives 5 / 4 = 1 and so 4.
    EXPECT_FLOAT_EQ(map->camera_target.y, static_cast<f32>((static_cast<i32>(p.y) / 4) * 4));
    g_selected_sim = nullptr;
}

TEST_F(cSimCyclingTest, ASimOfAKindOfItsOwnStaysSelected) {
    cSim* first = static_cast<cSim*>(g_sims);
    ASSERT_NE(first, nullptr);
    const u8 kind = first->kind;
    // Makes this sim the only one of its kind, so the search has to come all the way round to it
    // in both directions instead of ending with none. The kind is put back at the end.
    first->kind = SIM_KIND_EVENT;
    g_selected_sim = first;
    EXPECT_EQ(cycle_selected_sim(true), first);
    EXPECT_EQ(cycle_selected_sim(false), first);
    first->kind = kind;
    g_selected_sim = nullptr;
}

} // namespace

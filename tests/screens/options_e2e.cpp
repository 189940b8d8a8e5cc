// The sound and video settings in the real program, with real input: changed from the menu's
// options and kept with OK, the program quit and started again on the options file it left, and
// the dialogs then show the kept values; Cancel after a change keeps the old ones.
#include "front_end_game.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// The full options screen's buttons (logical centres).
constexpr int SOUND_X = 400, SOUND_Y = 303, VIDEO_X = 400, VIDEO_Y = 347, CLOSE_X = 400, CLOSE_Y = 411;
// The sound settings' box at (200, 150): the three sliders' tracks (168 x 16, 16-pixel arrows at
// both ends) and the buttons.
constexpr int SLIDER_LEFT = 328, SLIDER_W = 168, WAV_Y = 216, AMBIENT_Y = 270, MUSIC_Y = 324;
constexpr int SOUND_OK_X = 335, SOUND_CANCEL_X = 465, SOUND_BUTTONS_Y = 414;
// The video settings' box at (200, 232): its four switches and its buttons.
constexpr int FLOORS_X = 306, GRID_X = 494, SWITCH_ROW1_Y = 261, SHADOWS_X = 306, SWITCH_ROW2_Y = 295;
constexpr int VIDEO_OK_X = 335, VIDEO_CANCEL_X = 465, VIDEO_BUTTONS_Y = 342;

// "[Section]" and "key=value" lines as "Section/key" -> value.
std::map<std::string, std::string> ini_values(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq != std::string::npos) out[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// The settings of the dialogs, without the colour depth: closing the video settings with Cancel
// writes the depth of the display in use, which here is 32 bits.
std::map<std::string, std::string> settings(const std::string& text) {
    std::map<std::string, std::string> out = ini_values(text);
    const auto depth = out.find("VidOptions/Depth");
    if (depth != out.end()) {
        EXPECT_EQ(depth->second, "4");
        out.erase(depth);
    }
    return out;
}

void open_menu_options(Game& game, int times = 1) {
    game.click(400, BUTTONS[2].y + 17);
    ASSERT_TRUE(game.wait_note("menu 503", times));
    wait_ms(800);
}

// The pointer parked in a corner, away from the dialogs (no tip, no pointer in the samples).
void shot_clear(Game& game, Screenshot* s, const std::string& name) {
    game.point(790, 590);
    wait_ms(500);
    ASSERT_TRUE(game.shot(s, name));
}

// The knob's centre on a slider (logical x): the mean of the bright pixels along the middle of
// its track between the arrows; -1 without any.
double knob_x(const Game& game, const Screenshot& s, int track_y) {
    long sum = 0, n = 0;
    const int py = game.sy(track_y + 8);
    for (int px = game.sx(SLIDER_LEFT + 17); px < game.sx(SLIDER_LEFT + SLIDER_W - 17); ++px) {
        const unsigned char* p = s.at(px, py);
        if (p[0] + p[1] + p[2] > 250) {
            sum += px;
            ++n;
        }
    }
    return n ? static_cast<double>(sum) / n * 800 / game.mode().w : -1;
}
// The white caption pixels of a switch button (180 x 26 round the centre).
std::string caption(const Game& game, const Screenshot& s, int cx, int cy) {
    return pixel_mask(game, s, cx - 86, cy - 10, cx + 86, cy + 10,
                      [](int r, int g, int b) { return r + g + b > 600; });
}

void quit_from_menu(Game& game) {
    game.click(400, BUTTONS[4].y + 17);
    EXPECT_EQ(game.wait_exit(), 0);
    expect_clean_end(game);
}

TEST(OptionsE2e, SoundAndVideoSettingsKeptAcrossARestartAndCancelKeepsThem) {
    const Mode mode{800, 600};
    std::string kept_ini, floors_off, grid_off, shadows_on;
    double wav_knob = 0, music_knob = 0, ambient_knob = 0;
    {
        Game game(mode, {"fast"}, {}, "qv_options_e2e_");
        ASSERT_FALSE(game.process().window().empty());
        skip_rating(game);
        ASSERT_TRUE(game.wait_note("menu open"));
        wait_ms(300);
        open_menu_options(game);
        Screenshot s;
        game.click(SOUND_X, SOUND_Y);
        shot_clear(game, &s, "options_sound_before");
        // No options file yet: Effects 9000 (position 10), Ambient 9500 (5), Music 8500 (15),
        // 1.16 pixels a position.
        const double wav_before = knob_x(game, s, WAV_Y), ambient_before = knob_x(game, s, AMBIENT_Y),
                     music_before = knob_x(game, s, MUSIC_Y);
        EXPECT_GT(wav_before, 340);
        EXPECT_LT(ambient_before, wav_before);
        EXPECT_LT(wav_before, music_before);
        // Effects: the knob dragged right, to position 60.
        game.point(364, WAV_Y + 8);
        wait_ms(150);
        game.process().button_down();
        wait_ms(150);
        for (int x = 370; x <= 424; x += 6) {
            game.point(x, WAV_Y + 8);
            wait_ms(30);
        }
        wait_ms(150);
        game.process().button_up();
        wait_ms(150);
        // Music: three clicks on the track right of the knob, a page of 10 each: position 45.
        for (int i = 0; i < 3; ++i) {
            game.click(460, MUSIC_Y + 8);
            wait_ms(250);
        }
        shot_clear(game, &s, "options_sound_changed");
        wav_knob = knob_x(game, s, WAV_Y);
        ambient_knob = knob_x(game, s, AMBIENT_Y);
        music_knob = knob_x(game, s, MUSIC_Y);
        EXPECT_NEAR(wav_knob - wav_before, 50 * 1.16, 8) << "the mean shifts with the focused look";
        EXPECT_NEAR(music_knob - music_before, 30 * 1.16, 8);
        EXPECT_NEAR(ambient_knob, ambient_before, 1);
        game.click(SOUND_OK_X, SOUND_BUTTONS_Y);
        wait_ms(600);
        std::map<std::string, std::string> ini = ini_values(game.process().read("options.ini"));
        EXPECT_EQ(ini["Sound/Wav"], "4000");
        EXPECT_EQ(ini["Sound/Music"], "5500");
        EXPECT_EQ(ini["Sound/Ambient"], "9500");

        game.click(VIDEO_X, VIDEO_Y);
        shot_clear(game, &s, "options_video_before");
        const std::string floors_on = caption(game, s, FLOORS_X, SWITCH_ROW1_Y);
        const std::string grid_on = caption(game, s, GRID_X, SWITCH_ROW1_Y);
        shadows_on = caption(game, s, SHADOWS_X, SWITCH_ROW2_Y);
        game.click(FLOORS_X, SWITCH_ROW1_Y);
        wait_ms(300);
        game.click(GRID_X, SWITCH_ROW1_Y);
        shot_clear(game, &s, "options_video_changed");
        floors_off = caption(game, s, FLOORS_X, SWITCH_ROW1_Y);
        grid_off = caption(game, s, GRID_X, SWITCH_ROW1_Y);
        EXPECT_NE(floors_off, floors_on);
        EXPECT_NE(grid_off, grid_on);
        EXPECT_EQ(caption(game, s, SHADOWS_X, SWITCH_ROW2_Y), shadows_on);
        game.click(VIDEO_OK_X, VIDEO_BUTTONS_Y);
        wait_ms(600);
        game.click(CLOSE_X, CLOSE_Y);
        wait_ms(600);
        quit_from_menu(game);
        kept_ini = game.process().read("options.ini");
        ini = ini_values(kept_ini);
        EXPECT_EQ(ini["Sound/Wav"], "4000");
        EXPECT_EQ(ini["Sound/Music"], "5500");
        EXPECT_EQ(ini["Sound/Ambient"], "9500");
        EXPECT_EQ(ini["Options/MultiFloorRender"], "0");
        EXPECT_EQ(ini["Options/Grid On/Off"], "0");
        EXPECT_EQ(ini["Options/Shadows On/Off"], "1");
    }
    ASSERT_FALSE(kept_ini.empty());

    // The second start, on the options file the first one left.
    Game game(mode, {"fast"}, {}, "qv_options_e2e_", {{"options.ini", kept_ini}});
    ASSERT_FALSE(game.process().window().empty());
    skip_rating(game);
    ASSERT_TRUE(game.wait_note("menu open"));
    wait_ms(300);
    open_menu_options(game);
    Screenshot s;
    game.click(SOUND_X, SOUND_Y);
    shot_clear(game, &s, "options_sound_restarted");
    EXPECT_NEAR(knob_x(game, s, WAV_Y), wav_knob, 1.5);
    EXPECT_NEAR(knob_x(game, s, AMBIENT_Y), ambient_knob, 1.5);
    EXPECT_NEAR(knob_x(game, s, MUSIC_Y), music_knob, 1.5);
    // A change and Cancel: the knob back where it was, the file as it was.
    game.click(370, WAV_Y + 8);
    shot_clear(game, &s, "options_sound_moved");
    EXPECT_NEAR(knob_x(game, s, WAV_Y), wav_knob - 10 * 1.16, 8) << "a page left";
    game.click(SOUND_CANCEL_X, SOUND_BUTTONS_Y);
    wait_ms(600);
    EXPECT_EQ(settings(game.process().read("options.ini")), settings(kept_ini));
    game.click(SOUND_X, SOUND_Y);
    shot_clear(game, &s, "options_sound_cancelled");
    EXPECT_NEAR(knob_x(game, s, WAV_Y), wav_knob, 1.5);
    game.click(SOUND_OK_X, SOUND_BUTTONS_Y);
    wait_ms(600);

    game.click(VIDEO_X, VIDEO_Y);
    shot_clear(game, &s, "options_video_restarted");
    EXPECT_EQ(caption(game, s, FLOORS_X, SWITCH_ROW1_Y), floors_off);
    EXPECT_EQ(caption(game, s, GRID_X, SWITCH_ROW1_Y), grid_off);
    EXPECT_EQ(caption(game, s, SHADOWS_X, SWITCH_ROW2_Y), shadows_on);
    // Two switches turned and Cancel: the file and the switches as they were.
    game.click(SHADOWS_X, SWITCH_ROW2_Y);
    wait_ms(300);
    game.click(GRID_X, SWITCH_ROW1_Y);
    shot_clear(game, &s, "options_video_moved");
    EXPECT_NE(caption(game, s, SHADOWS_X, SWITCH_ROW2_Y), shadows_on);
    EXPECT_NE(caption(game, s, GRID_X, SWITCH_ROW1_Y), grid_off);
    game.click(VIDEO_CANCEL_X, VIDEO_BUTTONS_Y);
    wait_ms(600);
    EXPECT_EQ(settings(game.process().read("options.ini")), settings(kept_ini));
    game.click(VIDEO_X, VIDEO_Y);
    shot_clear(game, &s, "options_video_cancelled");
    EXPECT_EQ(caption(game, s, FLOORS_X, SWITCH_ROW1_Y), floors_off);
    EXPECT_EQ(caption(game, s, GRID_X, SWITCH_ROW1_Y), grid_off);
    EXPECT_EQ(caption(game, s, SHADOWS_X, SWITCH_ROW2_Y), shadows_on);
    game.click(VIDEO_OK_X, VIDEO_BUTTONS_Y);
    wait_ms(600);
    game.click(CLOSE_X, CLOSE_Y);
    wait_ms(600);
    quit_from_menu(game);
    EXPECT_EQ(settings(game.process().read("options.ini")), settings(kept_ini));
}

} // namespace

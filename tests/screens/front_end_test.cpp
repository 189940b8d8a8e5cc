// Start-up and the front end headless: the timed splash picture's closing, the loading steps in
// their order, the missing table's fatal end, options.ini, and the shutdown run twice.
#include "screen_fixture.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/application.h"
#include "engine/platform/string_table.h"
#include "engine/render/vertex_buffer.h"
#include "gui/loading_screen.h"
#include "gui/dialog.h"
#include "gui/dispatch.h"
#include "screens/main_menu.h"
#include "screens/options_ini.h"
#include "screens/splash_tiles.h"
#include "screens/start_up.h"
#include "screens/store_bar_textures.h"
#include "sim/game_clock.h"
#include "sim/people_texture_set.h"
#include "sim/tech.h"
#include "world/atrium.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Opened in binary so the text compares byte for byte with what the program wrote. A file that
// can't be opened gives an empty string and no error, so a test that looks for a key in a missing
// options.ini fails at its find.
std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ties each test to a scratch folder and to a shutdown of the game's globals. The tests share
// those globals (options, catalogues, textures, the progress hook), so whatever a test loads has
// to be released before the next one starts.
class FrontEndTest : public ScreenTest {
  protected:
    // The hook goes first so that nothing reported during the shutdown reaches a test's recorder,
    // and the base class is torn down last because game_shutdown still writes options.ini. Tests
    // that shut down themselves get a further call here, so game_shutdown has to bear being
    // repeated.
    void TearDown() override {
        g_loading_progress_hook = nullptr;
        game_shutdown();
        ScreenTest::TearDown();
    }
    // The built data folder's entries as links in the scratch folder; the Excel tables one by one
    // so that a test can leave one out.
    void link_data(const char* without_table = nullptr) {
        // The tests that load real data need QV_DATA_DIR in the environment. The assertion returns
        // from this helper only, not from the test that called it.
        const char* data = std::getenv("QV_DATA_DIR");
        ASSERT_NE(data, nullptr);
        for (const auto& e : std::filesystem::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            // The program writes these two files itself. Through a link it would write into the
            // shared data folder, and an options.ini found there would replace the defaults that
            // the loading test expects.
            if (name == "options.ini" || name == "log.txt") continue;
            // Everything but Excel is linked whole, folders included. create_symlink throws when
            // the name already exists, so link_data can run only once in a scratch folder.
            if (name != "Excel") {
                std::filesystem::create_symlink(e.path(), dir.path / name);
                continue;
            }
            std::filesystem::create_directories(dir.path / "Excel");
            for (const auto& t : std::filesystem::directory_iterator(e.path())) {
                // Compared without regard to case, so "lifts.csv" also leaves out a table stored
                // as "Lifts.csv".
                if (without_table && strcasecmp(t.path().filename().c_str(), without_table) == 0) continue;
                std::filesystem::create_symlink(t.path(), dir.path / "Excel" / t.path().filename());
            }
        }
    }
};

// What the picture does with each message: closes (ends its dialog with 1) or not, and whether it
// answers the message.
TEST_F(FrontEndTest, SplashPictureClosesOnItsTimerAndTheDismissingInputOnly) {
    // p1 and p2 are the message's two parameters. For a key they are the scan code and the
    // character, and the character decides: 27, 32 and 13 close the picture while 'a' and 0 do
    // not. For the timer p2 decides, as 5000 closes and 4000 does not. Closing and answering are
    // separate results: a paint is answered without closing, a button release does neither.
    struct Case {
        const char* name;
        u32 msg;
        intptr_t p1, p2;
        bool closes, handled;
    } cases[] = {
        {"its 5000 ms timer", GWM_TIMER, 5000, 5000, true, true},
        {"another timer's period", GWM_TIMER, 5000, 4000, false, true},
        {"Esc", GWM_KEYDOWN, 1, 27, true, true},
        {"Space", GWM_KEYDOWN, 57, 32, true, true},
        {"Enter", GWM_KEYDOWN, 28, 13, true, true},
        {"another key is swallowed", GWM_KEYDOWN, 30, 'a', false, true},
        {"a key without character", GWM_KEYDOWN, 59, 0, false, true},
        {"left press", GWM_LBUTTONDOWN, 10, 10, true, true},
        {"right press", GWM_RBUTTONDOWN, 10, 10, true, true},
        {"a release", GWM_LBUTTONUP, 10, 10, false, false},
        {"GWM_SELECT", GWM_SELECT, SPLASH_BUTTON_ID, 0, true, true},
        {"GWM_DISABLED_HIT", GWM_DISABLED_HIT, SPLASH_BUTTON_ID, 0, true, true},
        {"GWM_PAINT draws and answers", GWM_PAINT, 0, 0, false, true},
        {"anything else", GWM_MOUSEMOVE, 10, 10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own dialog, because a result of 1 left by one case would hide that
        // the next message did not close it. The procedure is called directly with no message
        // loop, so the result can be read straight after the call.
        cDialog d(nullptr, SPLASH_DIALOG_ID, 0, 0, 800, 600, GWS_NOFRAME, g_no_colour, g_no_colour);
        EXPECT_EQ(SplashTilesProc(&d, c.msg, c.p1, c.p2), c.handled);
        EXPECT_EQ(d.result, c.closes ? 1 : GUI_LOOP_RUNNING);
    }
}

// Runs the picture's own loop on the fake clock, so the five seconds are counted and not waited
// for. Scripted input comes due 300 ms after the start, and the upper bounds leave 100 ms for the
// loop to notice it.
TEST_F(FrontEndTest, SplashPictureShowsItsTwelveTilesUntilDismissedOrFiveSecondsPass) {
    // input: 0 none, 1 a key, 2 a left click, 3 a right click.
    struct Case {
        const char* name;
        int input;
        u32 scan, character;
        u32 min_ms, max_ms;
    } cases[] = {
        {"nothing: the timer", 0, 0, 0, 5000, 5100},
        {"Esc", 1, 1, 27, 300, 400},
        {"Space", 1, 57, 32, 300, 400},
        {"Enter", 1, 28, 13, 300, 400},
        {"left click", 2, 0, 0, 300, 400},
        {"right click", 3, 0, 0, 300, 400},
        {"another key: the timer", 1, 30, 'a', 5000, 5100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const u32 start = FakeClock::now;
        // Holds the start by value and serves as the condition for the scripted input, which is
        // held back until 300 ms of fake time have gone by.
        auto later = [start] { return FakeClock::now - start >= 300; };
        if (c.input == 1) app->script_key(c.scan, c.character, later);
        if (c.input == 2) app->script_click(400, 300, later);
        if (c.input == 3) {
            // A right click is scripted as two events. Only the press carries the condition, and
            // the release follows it in the script's order.
            app->script_input(GWM_RBUTTONDOWN, 400, 300, later);
            app->script_input(GWM_RBUTTONUP, 400, 300);
        }
        display->reset_log();
        // The tiles drawn in the last frame.
        int drawn = 0;
        // The sprite log grows over all frames of a case, so this marks where the current frame
        // begins. With twelve tiles and a cursor in each frame, the second frame is entries 13 to
        // 25 and counts 12 again.
        size_t frame_start = 0;
        display->on_present = [&] {
            drawn = 0;
            // A sprite is left out only when both its sides are 32. The tiles of the last column
            // are 32 wide but 256 or 88 high, so they still count.
            for (size_t i = frame_start; i < display->sprites.size(); ++i)
                drawn += display->sprites[i].w != 32 || display->sprites[i].h != 32; // not the cursor
            frame_start = display->sprites.size();
        };
        show_splash_tiles("splash/esrb");
        // The callback refers to this iteration's local counters and must not outlive them.
        display->on_present = nullptr;
        const u32 took = FakeClock::now - start;
        EXPECT_GE(took, c.min_ms);
        EXPECT_LE(took, c.max_ms);
        EXPECT_EQ(drawn, PICTURE_TILES);
        for (cTexture* t : g_splash_tiles) EXPECT_EQ(t, nullptr);
        // The press may close the picture before the release after it is used. Anything left in
        // the script would otherwise be delivered to the next case.
        app->script.clear();
    }
}

TEST_F(FrontEndTest, PictureTilesCoverTheScreenInTheirGrid) {
    // Tiles are numbered row by row, four to a row, in steps of 256, and the last column and row
    // take what remains of 800 x 600: 800 - 768 = 32 and 600 - 512 = 88. Tile 7 is column 3 of row
    // 1, which gives 768, 256, 32, 256.
    const i32 want[12][4] = {{0, 0, 256, 256},     {256, 0, 256, 256},  {512, 0, 256, 256},
                             {768, 0, 32, 256},    {0, 256, 256, 256},  {256, 256, 256, 256},
                             {512, 256, 256, 256}, {768, 256, 32, 256}, {0, 512, 256, 88},
                             {256, 512, 256, 88},  {512, 512, 256, 88}, {768, 512, 32, 88}};
    for (i32 k = 0; k < PICTURE_TILES; ++k) {
        i32 x, y, w, h;
        picture_tile_rect(k, &x, &y, &w, &h);
        EXPECT_EQ((std::vector<i32>{x, y, w, h}),
                  (std::vector<i32>{want[k][0], want[k][1], want[k][2], want[k][3]}))
            << k;
    }
}

// Kept outside the test because the lambda that fills it captures nothing.
std::vector<std::pair<i32, std::string>> g_steps;

TEST_F(FrontEndTest, LoadingStepsRunInTheirOrderWithTheirCaptions) {
    link_data();
    init_base_dirs(nullptr);
    ASSERT_TRUE(loading_screen_open(g_root_window, "Initializing...", LOADING_STEPS, 0, 1, 1));
    g_steps.clear();
    // Set after the screen is open and the list is cleared, so only what run_loading_steps reports
    // is recorded.
    g_loading_progress_hook = [](i32 step, const char* caption) { g_steps.emplace_back(step, caption); };
    run_loading_steps();
    const std::vector<std::pair<i32, std::string>> want = {
        {10, "Initializing globals"},
        {20, "Reading default options"},
        {30, "Loading scenery objects"},
        {40, "Loading goods and services"},
        {50, "Loading lifts"},
        {60, "Loading atriums"},
        {70, "Loading economic data"},
        {80, "Loading entrances"},
        {100, "Loading technology tree"},
        {110, "Loading scenery objects"},
        {120, "Loading stringtables"},
        {130, "Initializing personality matrix"},
        {140, "Caching wall/floor textures"},
        {170, "Caching store textures"},
        {190, "Reticulating splines..."},
        {200, "Finished!"},
    };
    // Compares numbers, captions, order and length at once, so a step added, dropped, renamed or
    // moved has to be changed in the list too. The numbers are not evenly spaced: 80 is followed
    // by 100, and 140 by 170.
    EXPECT_EQ(g_steps, want);
    // What the steps made.
    EXPECT_NE(g_lift_catalogue, nullptr);
    EXPECT_NE(g_atrium_catalogue, nullptr);
    EXPECT_FALSE(g_techs.empty());
    EXPECT_NE(g_messages, nullptr);
    EXPECT_NE(g_store_strings, nullptr);
    EXPECT_NE(g_tech_strings, nullptr);
    EXPECT_NE(g_marketing_strings, nullptr);
    for (cPeopleTextureSet* s : g_people_sets) EXPECT_NE(s, nullptr);
    EXPECT_NE(g_janitor_set, nullptr);
    EXPECT_NE(g_blank_texture, nullptr);
    for (cTexture* t : g_store_bar_textures) EXPECT_NE(t, nullptr);
    // Options with no keys in the file: the defaults.
    EXPECT_EQ(g_volume_wav, 9000);
    EXPECT_EQ(g_autosave, 1);
}

TEST_F(FrontEndTest, SimMarkerIsAnAdditiveQuadFromHeightFourToFive) {
    // The texture has to be loaded before the marker is made, since create_sim_marker binds this
    // global to the quad's material, as checked below.
    g_sim_marker_texture = get_texture("tex/cursors/showchr.tex", 1);
    create_sim_marker();
    auto* vb = dynamic_cast<cRecordingVertexBuffer*>(g_sim_marker);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->primitive, PRIM_TRIANGLE_STRIP);
    EXPECT_EQ(vb->format, VB_DIFFUSE | 1u);
    EXPECT_EQ(vb->flags, VB_UNLIT);
    // Strip order: the upper then the lower corner at x = 0.5, then the same at x = -0.5. Indices
    // 0 to 3 thus give two triangles, 0 1 2 and 1 2 3, that fill a quad one unit wide and one
    // high. The texture's v is 0 at height 5, so its first row is at the top.
    const f32 pos[4][3] = {{0.5f, 5, 0}, {0.5f, 4, 0}, {-0.5f, 5, 0}, {-0.5f, 4, 0}};
    const f32 uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    ASSERT_EQ(vb->positions.size(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Rgb serves here only as a triple of floats that can be compared; the values are x, y and
        // z.
        EXPECT_EQ(vb->positions[i], (Rgb{pos[i][0], pos[i][1], pos[i][2]}));
        EXPECT_EQ(vb->uvs[i][0], uv[i][0]);
        EXPECT_EQ(vb->uvs[i][1], uv[i][1]);
        EXPECT_EQ(vb->colours[i], (std::array<f32, 4>{1, 1, 1, 1}));
    }
    EXPECT_EQ(vb->indices, (std::vector<u16>{0, 1, 2, 3}));
    auto* m = dynamic_cast<cRecordingMaterial*>(vb->get_material());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->textures[0], g_sim_marker_texture);
    // Made once.
    create_sim_marker();
    EXPECT_EQ(g_sim_marker, vb);
}

TEST_F(FrontEndTest, OptionsIniRoundTripWithTheLowByteAndTheDefaults) {
    // These starting values differ from the defaults used for missing keys: Ambient is 10000 here
    // but 9500 after reading an empty folder. The cases below can therefore tell a default filled
    // in by read_options_ini from a value merely left alone.
    set_options_before_reading();
    EXPECT_EQ((std::vector<i32>{g_volume_wav, g_volume_ambient, g_volume_music, g_autosave, g_grid_lines,
                                g_shadows, g_random_events, g_multi_floor_render}),
              (std::vector<i32>{8500, 10000, 7500, 0, 1, 1, 1, 1}));

    // The switches are cut to eight bits: 256 and 512 become 0, and 257 becomes 1. Shadows are
    // also reduced to 0 or 1, so 2 is stored as 1. The volumes are not cut, as 9500 and 5600 come
    // through whole.
    struct Case {
        const char* name;
        const char* file;
        // Autosave, MultiFloorRender, grid, shadows, random events, Ambient, Wav, Music.
        std::vector<i32> values;
    } cases[] = {
        {"no file: the defaults", nullptr, {1, 1, 1, 1, 1, 9500, 9000, 8500}},
        {"every key",
         "[Options]\nAutosave=0\nMultiFloorRender=0\nGrid On/Off=0\nShadows On/Off=0\nRandom Events "
         "On/Off=0\n"
         "[Sound]\nAmbient=1200\nWav=3400\nMusic=5600\n",
         {0, 0, 0, 0, 0, 1200, 3400, 5600}},
        {"shadows 256 is off by its low byte",
         "[Options]\nShadows On/Off=256\n",
         {1, 1, 1, 0, 1, 9500, 9000, 8500}},
        {"shadows 2 is on and stored as 1",
         "[Options]\nShadows On/Off=2\n",
         {1, 1, 1, 1, 1, 9500, 9000, 8500}},
        {"switches keep their low byte",
         "[Options]\nAutosave=257\nGrid On/Off=512\n",
         {1, 1, 0, 1, 1, 9500, 9000, 8500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case wrote a complete options.ini, which would supply keys that this case
        // means to leave out.
        std::filesystem::remove(dir.path / "options.ini");
        if (c.file) write("options.ini", c.file);
        set_options_before_reading();
        read_options_ini();
        EXPECT_EQ((std::vector<i32>{g_autosave, g_multi_floor_render, g_grid_lines, g_shadows,
                                    g_random_events, g_volume_ambient, g_volume_wav, g_volume_music}),
                  c.values);
        // Written back and read again: the same values, every key a decimal integer.
        ASSERT_TRUE(write_options_ini());
        // Puts the globals back to other values first, so that the second comparison proves what
        // the file holds and not what was still in memory.
        set_options_before_reading();
        read_options_ini();
        EXPECT_EQ((std::vector<i32>{g_autosave, g_multi_floor_render, g_grid_lines, g_shadows,
                                    g_random_events, g_volume_ambient, g_volume_wav, g_volume_music}),
                  c.values);
    }
    // The file is the one written by the last case, which named neither Shadows nor Wav, so both
    // lines show that defaults are written out as well.
    const std::string text = read_text(dir.path / "options.ini");
    EXPECT_NE(text.find("Shadows On/Off=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Wav=9000\n"), std::string::npos) << text;
}

TEST_F(FrontEndTest, ShutdownTwiceFreesOnceAndWritesTheSameFile) {
    link_data();
    init_base_dirs(nullptr);
    ASSERT_TRUE(loading_screen_open(g_root_window, "Initializing...", LOADING_STEPS, 0, 1, 1));
    run_loading_steps();
    load_cursor_textures();
    g_game_font = load_gui_font("font.fnt");
    // 4200 is neither the starting value nor the default, so finding it in the file shows that
    // shutdown saves the current setting.
    g_volume_wav = 4200;
    game_shutdown();
    const std::string first = read_text(dir.path / "options.ini");
    EXPECT_NE(first.find("Wav=4200\n"), std::string::npos) << first;
    EXPECT_EQ(g_game_font, nullptr);
    EXPECT_EQ(g_gui_font, nullptr);
    // Freeing is not enough: each global must also be null, because the shutdown runs again below
    // and once more in TearDown. The casts let pointers of different types share one list.
    for (void* p : {static_cast<void*>(g_cursor_build), static_cast<void*>(g_cursor_goods),
                    static_cast<void*>(g_cursor_normal), static_cast<void*>(g_cursor_demolish),
                    static_cast<void*>(g_messages), static_cast<void*>(g_store_strings),
                    static_cast<void*>(g_tech_strings), static_cast<void*>(g_marketing_strings),
                    static_cast<void*>(g_sim_marker), static_cast<void*>(g_sim_marker_texture),
                    static_cast<void*>(g_blank_texture), static_cast<void*>(g_lift_catalogue),
                    static_cast<void*>(g_atrium_catalogue), static_cast<void*>(g_tile_texture_cache),
                    static_cast<void*>(g_janitor_set)})
        EXPECT_EQ(p, nullptr);
    for (cPeopleTextureSet* s : g_people_sets) EXPECT_EQ(s, nullptr);
    for (cTexture* t : g_store_bar_textures) EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(g_techs.empty());
    // Again, as the exit callback does after game_main: nothing left to free, the same file.
    write("options.ini", "[Options]\nSound=0\n");
    game_shutdown();
    // The file was overwritten in between, so equality shows that the second call writes it anew
    // and in full. It also means that the option globals keep their values through the first
    // shutdown.
    EXPECT_EQ(read_text(dir.path / "options.ini"), first);
}

TEST_F(FrontEndTest, AMissingTableEndsTheProgramWithItsNameAndOptionsIniWritten) {
    link_data("lifts.csv");
    init_base_dirs(nullptr);
    // Registered before the fatal end so that the dying process still runs the shutdown, which is
    // what writes the options.ini checked at the end.
    g_app->add_exit_callback(game_shutdown);
    const std::string log = dir.file("log.txt");
    // The block runs in a child process and must end with a status other than 0; the empty pattern
    // accepts whatever it prints. Nothing the child changes in memory is seen here, so the checks
    // read the files it left in the scratch folder. They come before TearDown, whose own shutdown
    // writes options.ini again.
    EXPECT_DEATH(
        {
            loading_screen_open(g_root_window, "Initializing...", LOADING_STEPS, 0, 1, 1);
            run_loading_steps();
        },
        "");
    const std::string text = read_text(log);
    EXPECT_NE(text.find("Dump Exited: Failed to open lifts.csv"), std::string::npos) << text;
    EXPECT_EQ(text.find("Failed to open mapobjects.csv"), std::string::npos) << text;
    EXPECT_NE(read_text(dir.path / "options.ini").find("[Sound]"), std::string::npos);
}

std::vector<std::string> g_boxes;

// The menu's choices clicked in turn: New game, Scenario and Options open their screens (Esc
// there comes back); each clears the game flags; Quit leaves.
TEST_F(FrontEndTest, FrontEndCarriesOutEachChoiceUntilQuit) {
    copy_data("quorvane.res");
    copy_data("options.res");
    cServicesGuard<WorldServices> guard(g_world_services);
    g_boxes.clear();
    // Answers at once with the kind it was given, so no box waits for input, and keeps the text
    // for the check that none was shown. A null text is recorded as an empty string.
    g_world_services.message_box = [](i32 kind, i32, const char* text) {
        g_boxes.push_back(text ? text : "");
        return kind;
    };
    // All three start at values other than 0, so the zeros checked at the end must have been set
    // by the front end.
    g_game_speed = 2;
    g_tutorial_mode = 1;
    g_game_started = 1;
    static bool new_game_seen, options_seen, picker_seen;
    // Being static, the flags would keep their values if the test were run again in the same
    // process. They are static so that the scripted conditions can set them without capturing
    // anything.
    new_game_seen = options_seen = picker_seen = false;
    // Which screen holds the focus, by a control only it has.
    static const auto showing = [](i32 control) {
        // Goes from the focused window to the dialog that owns it and looks for the control there.
        // With no focus it answers false, so input waits while one screen gives way to the next.
        auto* d = g_focus_window ? static_cast<cDialog*>(cDialog::owner_dialog(g_focus_window)) : nullptr;
        return d && d->get_child(control);
    };
    const auto menu_up = [] { return showing(504); };
    // The script is used in order, each entry held until its condition is true. The clicks fall on
    // the middle of 34-high buttons: 250 + 17 = 267 for New game, 298 + 17 = 315 for Scenario. The
    // Esc conditions also note that their screen was reached.
    app->script_click(400, 267, menu_up); // New game
    app->script_key(1, 27, [] {
        if (!showing(9654)) return false; // the new-game screen's difficulty button
        new_game_seen = true;
        return true;
    });
    app->script_click(400, 315, menu_up); // Scenario
    app->script_key(1, 27, [] {
        if (!showing(9800)) return false; // the picker's list of names
        picker_seen = true;
        return true;
    });
    app->script_click(400, 363, menu_up); // Options
    app->script_key(1, 27, [] {
        // The menu must be gone as well, so that Esc goes to the options screen and not to the
        // menu.
        if (!showing(1103) || showing(504)) return false; // the options' autosave button
        options_seen = true;
        return true;
    });
    app->script_click(400, 459, menu_up); // Quit
    run_front_end();
    EXPECT_TRUE(new_game_seen);
    EXPECT_TRUE(options_seen);
    EXPECT_TRUE(picker_seen);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(g_mall, nullptr) << "a cancelled new game starts none";
    EXPECT_EQ(g_game_speed, 0);
    EXPECT_EQ(g_tutorial_mode, 0);
    EXPECT_EQ(g_game_started, 0);
    // An empty script means that every click and key came due, so each screen was opened and left
    // in turn.
    EXPECT_TRUE(app->script.empty());
    for (cTexture* t : g_menu_tiles) EXPECT_EQ(t, nullptr);
}

// A quit request (the window's close, Alt+F4, a signal) ends the menu as its Quit, and ends the
// front end without another menu.
TEST_F(FrontEndTest, AQuitRequestEndsTheMenuAsItsQuit) {
    copy_data("quorvane.res");
    const u32 start = FakeClock::now;
    // Raises the request from inside the message pump, 300 ms into the menu, with no input
    // scripted. The lambda refers to a local, so it is removed before the test ends.
    app->on_pump = [&] {
        if (FakeClock::now - start >= 300) app->quit_requested = true;
    };
    run_front_end();
    EXPECT_GE(FakeClock::now - start, 300u);
    EXPECT_LE(FakeClock::now - start, 400u);
    // The request has not been withdrawn, so a menu opened now must also come back with Quit
    // instead of waiting for a choice.
    EXPECT_EQ(run_main_menu(), MENU_QUIT);
    app->on_pump = nullptr;
    app->quit_requested = false;
}

} // namespace

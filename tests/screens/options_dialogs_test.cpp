// The options screens: the slider and volume rule, the colour depth that the video settings may
// write, the sound and video settings kept or put back and the file written, the autosave switch,
// Save and Load opening the file dialog, and the close ids.
#include "game_fixture.h"
#include "screen_fixture.h"
#include "engine/platform/host/profile.h"
#include "engine/render/display.h"
#include "engine/render/display_mode.h"
#include "engine/render/line_list_node.h"
#include "screens/dialog_registry.h"
#include "screens/options_dialogs.h"
#include "screens/options_ini.h"
#include "gui/dispatch.h"
#include "screens/file_dialog.h"
#include "screens/saved_games.h"
#include "sim/game_clock.h"
#include "sim/people_texture_set.h"
#include "support/services_guard.h"
#include "support/world_fixture.h"
#include "world/world_globals.h"

#include "dialogs/options/DiskOptions.h"
#include "dialogs/options/SoundOptions.h"
#include "dialogs/options/VideoOptions.h"

#include <fstream>
#include <sstream>

namespace {

// The volume's hundreds are cut off first and then taken from 100: 7550 and 7599 both give 75 and
// so position 25, where rounding 24.5 or 24.01 down would give 24. A position goes back as 10000
// minus 100 times itself, so an odd volume does not survive the round trip. Input outside either
// range is clamped, as 12000 to position 0 and 130 to volume 0.
TEST(OptionsRules, SliderPositionsAndVolumes) {
    const struct {
        i32 volume, position;
    } to_slider[] = {{10000, 0}, {9000, 10}, {7500, 25}, {7550, 25}, {7599, 25},
                     {50, 100},  {0, 100},   {12000, 0}, {-300, 100}};
    for (const auto& c : to_slider) EXPECT_EQ(volume_slider_position(c.volume), c.position) << c.volume;
    const struct {
        i32 position, volume;
    } to_volume[] = {{0, 10000}, {25, 7500}, {100, 0}, {-4, 10000}, {130, 0}};
    for (const auto& c : to_volume) EXPECT_EQ(slider_volume(c.position), c.volume) << c.position;
}

// State 1 asks for 16 bits and state 0 for 32; the answer is bytes a pixel, 2 or 4, and 0 when
// there is nothing to write. Size and format have to match in the same entry: only32 holds a
// 16-bit mode, but at 1024x768, so state 1 gives 0 there. An empty list, even a null one with
// count 0, gives 0 too.
TEST(OptionsRules, DepthIsWrittenOnlyForAnOfferedEightHundredBySixHundredMode) {
    auto mode = [](u32 w, u32 h, u32 format) {
        DisplayModeInfo m;
        m.width = w;
        m.height = h;
        m.pixel_format = format;
        return m;
    };
    const DisplayModeInfo both[] = {mode(640, 480, PIXEL_FORMAT_16), mode(800, 600, PIXEL_FORMAT_16),
                                    mode(800, 600, PIXEL_FORMAT_32)};
    const DisplayModeInfo only32[] = {mode(1024, 768, PIXEL_FORMAT_16), mode(800, 600, PIXEL_FORMAT_32)};
    const DisplayModeInfo none[] = {mode(1024, 768, PIXEL_FORMAT_16), mode(1024, 768, PIXEL_FORMAT_32)};
    const struct {
        const DisplayModeInfo* modes;
        i32 count, state, depth;
    } cases[] = {{both, 3, 1, 2}, {both, 3, 0, 4}, {only32, 2, 1, 0}, {only32, 2, 0, 4},
                 {none, 2, 0, 0}, {none, 2, 1, 0}, {nullptr, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(video_depth_for_state(c.state, c.modes, c.count), c.depth) << c.count << " " << c.state;
}

// Drives the dialog procedures directly, without the modal run: open() sends GWM_INIT, send()
// passes single messages, and close() has to be called by the test, since the settling of kept or
// cancelled settings is checked only after it.
class OptionsDialogTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        copy_data("options.res");
        copy_data("strings.res");
        // The guard has to exist before the fakes go in, because it is what TearDown relies on to
        // end their use.
        guard = std::make_unique<cServicesGuard<WorldServices>>(g_world_services);
        install_world_fakes();
        g_world_log = WorldServiceLog{};
        set_options_before_reading();
        modes_before = g_display_mode_count;
        // With no modes listed, a test that wants a depth offered has to fill the list itself.
        g_display_mode_count = 0;
    }
    // Undoes SetUp in reverse order, starting with the dialog. A test that has already deleted its
    // dialog sets the pointer to null, so the delete here does nothing.
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        free_options_textures();
        g_display_mode_count = modes_before;
        guard.reset();
        ScreenTest::TearDown();
    }
    // Overwrites the dialog pointer without freeing the old one, so a test that opens twice
    // deletes the first dialog before the second call. A failed assertion in here returns from
    // this helper only; the test itself runs on.
    void open(DialogId id) {
        const DialogRow& row = dialog_row(id);
        dialog = new_dialog(row);
        proc = row.proc;
        ASSERT_TRUE(proc(dialog, GWM_INIT, 0, 0));
    }
    // The result tells whether the procedure took the message: an id it does not know gives false.
    bool send(u32 msg, intptr_t p1 = 0, intptr_t p2 = 0) { return proc(dialog, msg, p1, p2); }
    // Because the procedure is called by hand, the control is moved first and the change then
    // reported with the same id and position.
    void slide(i32 id, i32 position) {
        ASSERT_TRUE(dialog->set_value(id, position));
        send(GWM_CHANGED, id, position);
    }
    // Closing as the run does: the procedure's closing step.
    void close() { send(GWM_CLOSING); }
    std::string ini() {
        std::ifstream in(dir.path / "options.ini", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The default is a value no test expects, so a key that was never written fails the comparison
    // instead of passing for a setting of 0.
    i32 ini_int(const char* section, const char* key) {
        return profile_get_int(section, key, -12345, options_ini_path().c_str());
    }

    std::unique_ptr<cServicesGuard<WorldServices>> guard;
    // Owned by the fixture; TearDown frees whatever the test leaves open.
    cDialog* dialog = nullptr;
    DialogProc proc = nullptr;
    // Covers the count only. A test that changes an entry of g_display_modes puts that entry back
    // itself.
    i32 modes_before = 0;
};

// Ambient starts at 7550 on purpose: its slider stands at 25, which means 7500, so getting 7550
// back proves that Cancel restores the remembered numbers and does not read the sliders.
TEST_F(OptionsDialogTest, SoundSlidersApplyAtOnceAndCancelPutsTheVolumesBack) {
    g_volume_wav = 9000;
    g_volume_ambient = 7550; // between multiples of 100
    g_volume_music = 8500;
    open(DIALOG_SOUND_OPTIONS);
    EXPECT_EQ(dialog->value(SOUNDOPTIONS_WAV), 10);
    EXPECT_EQ(dialog->value(SOUNDOPTIONS_AMBIENT), 25);
    EXPECT_EQ(dialog->value(SOUNDOPTIONS_MUSIC), 15);
    slide(SOUNDOPTIONS_WAV, 25);
    EXPECT_EQ(g_volume_wav, 7500) << "at once, before the screen closes";
    slide(SOUNDOPTIONS_MUSIC, 100);
    EXPECT_EQ(g_volume_music, 0);
    // Esc acts as Cancel: the three volumes as they were, and written.
    EXPECT_TRUE(send(GWM_KEYDOWN, 1, 27));
    // OK ends with result 1 as well, so the result does not tell the two apart; the volumes after
    // close() do.
    EXPECT_EQ(dialog->result, 1);
    close();
    EXPECT_EQ(g_volume_wav, 9000);
    EXPECT_EQ(g_volume_ambient, 7550);
    EXPECT_EQ(g_volume_music, 8500);
    EXPECT_EQ(ini_int("Sound", "Wav"), 9000);
    EXPECT_EQ(ini_int("Sound", "Music"), 8500);
}

// OK takes the volumes from the sliders, moved or not: ambient 7550 shows as 25 and comes back as
// 7500, while music 8500 shows as 15 and comes back unchanged.
TEST_F(OptionsDialogTest, SoundOkKeepsTheSlidersAndAnUnmovedOddVolumeRoundsDown) {
    g_volume_wav = 9000;
    g_volume_ambient = 7550;
    g_volume_music = 8500;
    open(DIALOG_SOUND_OPTIONS);
    slide(SOUNDOPTIONS_WAV, 25);
    EXPECT_TRUE(send(GWM_SELECT, SOUNDOPTIONS_OK));
    EXPECT_EQ(dialog->result, 1);
    close();
    EXPECT_EQ(g_volume_wav, 7500);
    EXPECT_EQ(g_volume_ambient, 7500) << "the slider's multiple of 100";
    EXPECT_EQ(g_volume_music, 8500);
    EXPECT_EQ(ini_int("Sound", "Wav"), 7500);
    EXPECT_EQ(ini_int("Sound", "Ambient"), 7500);
}

TEST_F(OptionsDialogTest, SoundTestsPlayAtTheirRowsVolumes) {
    write_sound("s/zq_boo.wav");
    write_sound("s/zq_cash.wav");
    write_sound("s/zq_bravo.wav");
    g_volume_wav = 9000;
    g_volume_ambient = 8000;
    g_volume_music = 7000;
    open(DIALOG_SOUND_OPTIONS);
    const struct {
        i32 id;
        const char* name;
    } cases[] = {{SOUNDOPTIONS_TEST_AMBIENT, "zq_boo"},
                 {SOUNDOPTIONS_TEST_MUSIC, "zq_cash"},
                 {SOUNDOPTIONS_TEST_WAV, "zq_bravo"}};
    for (const auto& c : cases) {
        // Emptied before each click, so the single sound listed afterwards can only come from this
        // button.
        sound.stop_all();
        EXPECT_TRUE(send(GWM_SELECT, c.id)) << c.id;
        const auto listed = sound.listed();
        ASSERT_EQ(listed.size(), 1u) << c.id;
        EXPECT_NE(listed[0].first.find(c.name), std::string::npos) << listed[0].first;
    }
    EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING) << "a test sound leaves the screen open";
}

// A switch's state is the reverse of its setting. Floors start at 0 with the button at 1; one
// click makes the setting 1, the button 0 and the file's value 1.
TEST_F(OptionsDialogTest, VideoSwitchesApplyAtOnceAndCancelPutsThemBack) {
    g_shadows = 1;
    g_grid_lines = 1;
    g_multi_floor_render = 0;
    open(DIALOG_VIDEO_OPTIONS);
    EXPECT_EQ(dialog->value(VIDEOOPTIONS_FLOORS), 1) << "state 1 is off";
    EXPECT_EQ(dialog->value(VIDEOOPTIONS_GRID), 0);
    EXPECT_EQ(dialog->value(VIDEOOPTIONS_SHADOWS), 0);
    EXPECT_EQ(dialog->value(VIDEOOPTIONS_DEPTH), 0) << "the display in use is 32-bit";
    const struct {
        i32 id;
        u8* setting;
        const char* key;
    } cases[] = {{VIDEOOPTIONS_FLOORS, &g_multi_floor_render, "MultiFloorRender"},
                 {VIDEOOPTIONS_GRID, &g_grid_lines, "Grid On/Off"},
                 {VIDEOOPTIONS_SHADOWS, &g_shadows, "Shadows On/Off"}};
    for (const auto& c : cases) {
        // Read before the click because the rows start from different settings: floors go on while
        // grid and shadows go off.
        const u8 before = *c.setting;
        EXPECT_TRUE(send(GWM_SELECT, c.id)) << c.key;
        EXPECT_EQ(*c.setting, before ? 0 : 1) << c.key;
        EXPECT_EQ(dialog->value(c.id), *c.setting == 0 ? 1 : 0) << c.key;
        EXPECT_EQ(ini_int("Options", c.key), *c.setting) << c.key << ": written at once";
    }
    EXPECT_TRUE(send(GWM_KEYDOWN, 1, 27));
    EXPECT_EQ(dialog->result, 1);
    close();
    EXPECT_EQ(g_shadows, 1);
    EXPECT_EQ(g_grid_lines, 1);
    EXPECT_EQ(g_multi_floor_render, 0);
    // The click had already written 0 here, so Cancel must write the file again as well as put the
    // variable back.
    EXPECT_EQ(ini_int("Options", "Shadows On/Off"), 1);
    EXPECT_EQ(ini_int("VidOptions", "Depth"), 4) << "the copy's depth: the display in use is not 16-bit";
}

TEST_F(OptionsDialogTest, DepthIsWrittenOnlyWhenTheModeListOffersIt) {
    DisplayModeInfo m;
    m.width = 800;
    m.height = 600;
    m.pixel_format = PIXEL_FORMAT_32;
    // Entry 0 is saved by hand, as TearDown restores only the mode count.
    const DisplayModeInfo saved = g_display_modes[0];
    g_display_modes[0] = m;
    g_display_mode_count = 1;
    // A known depth is put in the file first, so that a refused change can be told from a key that
    // was never there.
    ASSERT_TRUE(write_video_depth(4));
    open(DIALOG_VIDEO_OPTIONS);
    // The click has turned the button to 16 bits: no 800x600 16-bit mode, so Depth stays.
    dialog->set_value(VIDEOOPTIONS_DEPTH, 1);
    EXPECT_TRUE(send(GWM_SELECT, VIDEOOPTIONS_DEPTH));
    EXPECT_EQ(ini_int("VidOptions", "Depth"), 4);
    // The list changes under the open dialog and the button stays at state 1; the same click now
    // writes 2, so the list is looked up at each click and not once at opening.
    g_display_modes[0].pixel_format = PIXEL_FORMAT_16;
    EXPECT_TRUE(send(GWM_SELECT, VIDEOOPTIONS_DEPTH));
    EXPECT_EQ(ini_int("VidOptions", "Depth"), 2);
    EXPECT_TRUE(send(GWM_SELECT, VIDEOOPTIONS_OK));
    close();
    EXPECT_EQ(ini_int("VidOptions", "Depth"), 2) << "kept";
    g_display_modes[0] = saved;
}

// The file's depth and the display in use differ here: the file says 2 while the display stays
// 32-bit. The switch has to follow the file, and Cancel must put back the 2 found at opening, not
// the display's 4.
TEST_F(OptionsDialogTest, AKeptDepthForTheNextStartShowsAgainAndOutlivesACancel) {
    DisplayModeInfo m;
    m.width = 800;
    m.height = 600;
    m.pixel_format = PIXEL_FORMAT_16;
    const DisplayModeInfo saved = g_display_modes[0];
    g_display_modes[0] = m;
    g_display_mode_count = 1;
    // 16 bits chosen and kept with OK; the display in use stays 32-bit until the next start.
    open(DIALOG_VIDEO_OPTIONS);
    dialog->set_value(VIDEOOPTIONS_DEPTH, 1);
    EXPECT_TRUE(send(GWM_SELECT, VIDEOOPTIONS_DEPTH));
    EXPECT_TRUE(send(GWM_SELECT, VIDEOOPTIONS_OK));
    close();
    ASSERT_EQ(ini_int("VidOptions", "Depth"), 2);
    delete dialog;
    dialog = nullptr;
    // Opened again: the switch shows the depth the next start takes, and Cancel leaves it.
    open(DIALOG_VIDEO_OPTIONS);
    EXPECT_EQ(dialog->value(VIDEOOPTIONS_DEPTH), 1);
    EXPECT_TRUE(send(GWM_KEYDOWN, 1, 27));
    close();
    EXPECT_EQ(ini_int("VidOptions", "Depth"), 2);
    g_display_modes[0] = saved;
}

// Unlike the video switches, this button's state equals its setting. Three clicks from 0 give 1,
// 0, 1, so both directions are written.
TEST_F(OptionsDialogTest, AutosaveSwitchesAndIsWritten) {
    g_autosave = 0;
    open(DIALOG_DISK_OPTIONS);
    EXPECT_EQ(dialog->value(DISKOPTIONS_AUTOSAVE), 0);
    for (u8 expected : {1, 0, 1}) {
        EXPECT_TRUE(send(GWM_SELECT, DISKOPTIONS_AUTOSAVE));
        EXPECT_EQ(g_autosave, expected);
        EXPECT_EQ(dialog->value(DISKOPTIONS_AUTOSAVE), expected);
        EXPECT_EQ(ini_int("Options", "Autosave"), expected);
    }
}

// Save and Load open the file dialog; cancelling it (Esc) writes and loads nothing, shows no
// notice, and the screen stays. The saved games themselves: saved_games_test.cpp.
TEST_F(OptionsDialogTest, SaveAndLoadOpenTheFileDialogAndItsCancelKeepsTheScreen) {
    copy_data("win.res");
    free_window_messages();
    load_window_messages();
    // Both screens share the Save and Load ids, so one loop serves them.
    for (DialogId id : {DIALOG_DISK_OPTIONS, DIALOG_FULL_OPTIONS}) {
        open(id);
        for (i32 button : {DISKOPTIONS_SAVE, DISKOPTIONS_LOAD}) {
            if (id == DIALOG_FULL_OPTIONS && button == DISKOPTIONS_SAVE) continue; // none there
            ASSERT_NE(dialog->get_child(button), nullptr) << button;
            g_world_log = WorldServiceLog{};
            bool file_dialog_seen = false;
            // The callback runs inside the send() below, while the file dialog has the focus, so
            // it can capture the loop's locals by reference. The name field is what identifies the
            // dialog as the file dialog.
            app->script_key(1, 27, [&] {
                auto* d =
                    g_focus_window ? static_cast<cDialog*>(cDialog::owner_dialog(g_focus_window)) : nullptr;
                file_dialog_seen = d && d->get_child(FILE_DIALOG_NAME);
                return true;
            });
            EXPECT_TRUE(send(GWM_SELECT, button)) << button;
            EXPECT_TRUE(file_dialog_seen) << button;
            // An empty script means the Esc was used up by the file dialog and did not stay behind
            // for the next button.
            EXPECT_TRUE(app->script.empty()) << button;
            EXPECT_TRUE(g_world_log.box_texts.empty()) << button;
            EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING) << button << ": no load to start";
            EXPECT_FALSE(game_load_pending()) << button;
        }
        delete dialog;
        dialog = nullptr;
    }
    free_window_messages();
}

// Id 500 also ends with DISKOPTIONS_CLOSE rather than with its own number. An unknown id such as
// 4242 returns false and leaves the screen running.
TEST_F(OptionsDialogTest, CloseIdsEndWith1199AndOtherIdsAreLogged) {
    for (i32 id : {DISKOPTIONS_CLOSE, 500}) {
        open(DIALOG_DISK_OPTIONS);
        EXPECT_TRUE(send(GWM_SELECT, id));
        EXPECT_EQ(dialog->result, DISKOPTIONS_CLOSE) << id;
        delete dialog;
        dialog = nullptr;
    }
    open(DIALOG_DISK_OPTIONS);
    EXPECT_FALSE(send(GWM_SELECT, 4242, 7));
    EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING);
}

// During a game the map holds the grid-lines switch: the video settings take it from there,
// rebuild the lines when it is turned on, and put it back on Cancel.
class VideoOptionsInGameTest : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        old_base = g_base_dir;
    }
    // Restored here and not at the end of the test, so that a failed assertion cannot leave the
    // base directory empty, and before the parent's TearDown runs.
    void TearDown() override {
        g_base_dir = old_base;
        cGameTest::TearDown();
    }
    const char* old_base = nullptr;
};

// Map and global start out different, 0 and 1, to show which one wins at opening. The value Cancel
// returns to is therefore the map's 0, not the 1 the global held before.
TEST_F(VideoOptionsInGameTest, TheGridSwitchRebuildsTheMapsLinesAndCancelPutsTheFlagBack) {
    map->grid_lines_on = 0;
    g_grid_lines = 1;
    cDialog* dialog = new_dialog(dialog_row(DIALOG_VIDEO_OPTIONS));
    // No base directory from here on: the settings file of the build's data folder stays as it is.
    g_base_dir = "";
    ASSERT_TRUE(VideoOptionsProc(dialog, GWM_INIT, 0, 0));
    EXPECT_EQ(g_grid_lines, 0) << "taken from the map";
    EXPECT_EQ(dialog->value(VIDEOOPTIONS_GRID), 1);
    // Removed and set to null first, so a node found after the click must have been built by it.
    delete map->grid_node;
    map->grid_node = nullptr;
    EXPECT_TRUE(VideoOptionsProc(dialog, GWM_SELECT, VIDEOOPTIONS_GRID, 0));
    EXPECT_EQ(map->grid_lines_on, 1);
    EXPECT_NE(map->grid_node, nullptr) << "the lines are built again";
    EXPECT_TRUE(VideoOptionsProc(dialog, GWM_SELECT, VIDEOOPTIONS_CANCEL, 0));
    VideoOptionsProc(dialog, GWM_CLOSING, 0, 0);
    EXPECT_EQ(g_grid_lines, 0);
    EXPECT_EQ(map->grid_lines_on, 0);
    delete dialog;
}

} // namespace
